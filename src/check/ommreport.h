#pragma once

#include "check/orbitreport.h"
#include "check/tlereport.h"
#include "omm/ommread.h"

#include <functional>
#include <string>
#include <string_view>

// What orvanta-check prints about an OMM file, in the forms the TLE's report has.
//
// Text: one line per diagnostic, "FILE:LINE:COLUMN: error: KEYWORD words" (for JSON, the
// line and column of the value), then the source line with a caret; a set's diagnostics in
// the order of their lines, the faults of the file itself (a document that does not
// parse) where they fall. JSON: one "set" record per set with "format", "norad_cat_id" and
// its faults, each with its "keyword"; a fault of the file is a "file-fault" record. The
// file's faults count as lines outside sets: an error makes the exit status 1, a note or
// a warning only with --strict. A set without an error gets its orbit (--orbit,
// --ephemeris), as a TLE does.
class COmmReport {
public:
    COmmReport(bool json, bool quiet, bool source)
        : m_bJson(json), m_bQuiet(quiet), m_bSource(source) {}

    void SetOrbitReport(COrbitReport* orbit) { m_pOrbit = orbit; }
    // Called with the text so far after each set, as COrbitReport::SetFlush.
    void SetFlush(std::function<bool(std::string&)> flush) { m_flush = std::move(flush); }

    // Appends the report of one file read whole (text is its bytes) and adds its counts.
    // False when a flush failed.
    bool Add(std::string& out, std::string_view source, std::string_view text, const SOmmFile& file,
             STotals& totals);

    // The same set by set, as a reader hands them over (SOmmFile::onSet): Begin, AddSet for
    // each set with the file as read so far, End once the file is read. source and text
    // must outlive the report of the file.
    void Begin(std::string_view source, std::string_view text);
    bool AddSet(std::string& out, const SOmmSet& set, const SOmmFile& file, STotals& totals);
    void End(std::string& out, const SOmmFile& file, STotals& totals);

private:
    void AddDiagnostic(std::string& out, std::string_view source, std::string_view text,
                       const SOmmDiagnostic& d);
    // The file's faults on lines before `line`, and counts those found since the last call.
    void FileFaultsBefore(std::string& out, const SOmmFile& file, std::uint64_t line,
                          STotals& totals);

    bool m_bJson;
    bool m_bQuiet;
    bool m_bSource;
    COrbitReport* m_pOrbit = nullptr;
    std::function<bool(std::string&)> m_flush;
    // Where the lines of the file being reported start, found as far as asked.
    std::vector<std::size_t> m_lineStarts;
    std::string_view m_source;
    std::string_view m_text;
    std::size_t m_fileFaultsTaken = 0;           // of the file's diagnostics
    std::vector<SOmmDiagnostic> m_pendingFaults; // taken, not reported yet
};
