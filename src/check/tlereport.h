#pragma once

#include "check/orbitreport.h"
#include "check/tlescanner.h"
#include "rules/tlemodel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What orvanta-check prints about the sets it has scanned.
//
// Text: one line per fault in the compiler convention "FILE:LINE:COLUMN: error: TEXT", so
// editors can jump to it, optionally followed by the set drawn as the debug grid; then a
// summary line. JSON: one object per set (and per line outside sets) and a summary object
// at the end, one per line.

struct STotals {
    std::uint64_t sets = 0;
    std::uint64_t valid = 0;
    std::uint64_t noted = 0; // valid sets with a note or a warning
    std::uint64_t orphans = 0;
    std::uint64_t strays = 0; // too long lines included
    std::uint64_t tooLong = 0;
    std::uint64_t noSets = 0; // files in which no set was found

    std::uint64_t Invalid() const { return sets - valid; }
    void Add(const SScanResult& r) {
        sets += r.sets;
        valid += r.valid;
        noted += r.noted;
        orphans += r.orphans;
        strays += r.strays;
        tooLong += r.tooLong;
    }
    void Add(const STotals& t) {
        sets += t.sets;
        valid += t.valid;
        noted += t.noted;
        orphans += t.orphans;
        strays += t.strays;
        tooLong += t.tooLong;
        noSets += t.noSets;
    }
};

namespace tlereport {

// The two lines drawn as the debug grid: a row of tens and a row of units over the 69
// columns, then line 1 and line 2, each cell marked as the model marks it. With colour,
// every marked cell takes the grid's colour pair (ANSI colours); without, a row of '^'
// under each line marks them. A line longer than 69 ends in '»'.
void AppendGrid(std::string& out, const CTleModel& model, std::string_view line1,
                std::string_view line2, bool colour);

} // namespace tlereport

class CTleReport {
public:
    enum class EFormat { Text, Json };

    // source: each text diagnostic is followed by its line and a caret under its column.
    CTleReport(EFormat format, bool grid, bool colour, bool quiet, bool source = false)
        : m_format(format), m_bGrid(grid), m_bColour(colour), m_bQuiet(quiet), m_bSource(source) {}

    // Appends what the entries of one scanned block say. data is the block's text,
    // firstLine the file's line number (from 1) of the block's first line. False when a
    // flush failed.
    bool AddBlock(std::string& out, std::string_view source, const char* data,
                  std::uint64_t firstLine, const SScanResult& result, CTleScanner& scanner) const;
    // Called with the text so far after each entry, as COrbitReport::SetFlush.
    void SetFlush(std::function<bool(std::string&)> flush) { m_flush = std::move(flush); }

    void AddSummary(std::string& out, const STotals& totals) const;

    // Each set's orbit (--ephemeris) follows its own report; none when null.
    void SetOrbitReport(COrbitReport* orbit) { m_pOrbit = orbit; }

    // A file (or standard input) in which no set was found: an error of its own.
    void AddNoSets(std::string& out, std::string_view source) const;

private:
    void AddTextEntry(std::string& out, std::string_view source, const char* data,
                      std::uint64_t firstLine, const SScanEntry& entry, CTleScanner& scanner) const;
    void AddJsonEntry(std::string& out, std::string_view source, const char* data,
                      std::uint64_t firstLine, const SScanEntry& entry, CTleScanner& scanner) const;

    EFormat m_format;
    bool m_bGrid;
    bool m_bColour;
    bool m_bQuiet;
    bool m_bSource;
    COrbitReport* m_pOrbit = nullptr;
    std::function<bool(std::string&)> m_flush;
};
