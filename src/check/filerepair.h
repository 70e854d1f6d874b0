#pragma once

#include "check/heldlineends.h"
#include "check/tlescanner.h"
#include "rules/tlemodel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The dialog's repairs, on every set of a text, two- or three-line alike:
// the realign lays the fields of both lines out again at their columns (tlerealign), or
// leaves the set as it was and says why; the checksum repair writes the right digit into
// column 69 of each line, appending it to a line typed without it (tlerepair's rule, which
// leaves other lines and says why); the fictive catalog number writes 98000 + N into
// columns 3 to 7 of both lines (of each line that reaches column 7) and then repairs their
// checksums. The realign runs first, the others on its result.
//
// The text comes out byte for byte as it went in outside the columns that changed: line
// ends, names, lines outside sets and the encoding of every other character stay. A
// realigned line is written whole, in plain ASCII.

struct SRepairOptions {
    bool fixChecksums = false;
    int fictiveId = -1; // 0 or more to write a fictive catalog number
    bool realign = false;
    // Bytes from 0x80 up where a blank belongs become blanks, blanks at line ends and
    // empty lines at the end of the text go (tlecleanup).
    bool fixBlanks = false;
};

struct SRepairCount {
    std::uint64_t sets = 0;
    std::uint64_t valid = 0; // after the repair
    std::uint64_t noted = 0; // valid after the repair, with a note or a warning
    std::uint64_t changedLines = 0;
    // Characters of element lines that the clean-up read as '-': a Windows-1252 dash, a
    // Unicode minus sign, hyphen or dash.
    std::uint64_t dashes = 0;
};

// A repair left undone: the line it is about (line 1's for a pair the realign left), as an
// index within the block, and what was left and why, in words ("not realigned: ..."), in
// UTF-8: a quote of the line shows its characters as they stand in the file.
struct SRepairNote {
    std::uint64_t lineIndex = 0;
    std::string reason;
};

class CTleRepairer {
public:
    explicit CTleRepairer(const SRepairOptions& options);

    // Where a long run of held-back empty lines goes on its way out: called with the
    // text so far whenever it grows past a megabyte there, it writes and empties it and
    // returns whether it could. Without one the text just grows.
    void SetFlush(std::function<bool(std::string&)> flush) { m_flush = std::move(flush); }

    // A new text starts.
    void BeginText();
    // Appends the repaired text of a scanned block (scanned with EKeep::All) to out; the
    // repairs left undone are in Notes() until the next block. False when the text could
    // not go on (Error() tells why, or 0 when the flush told it already).
    bool RepairBlock(const char* data, std::size_t size, const SScanResult& scan, std::string& out,
                     SRepairCount& count);
    // Appends bytes that are no part of any line's columns (the rest of a too long line)
    // as they are.
    bool AppendSkipped(const char* data, std::size_t size, std::string& out);
    const std::vector<SRepairNote>& Notes() const { return m_notes; }
    // The text's end: empty lines still held back are dropped.
    void EndText();
    // Whether the text written so far differs from the text read.
    bool Altered() const { return m_bAltered; }
    int Error() const { return m_nError; }

private:
    // Appends element line `lineNumber` with its changed columns; returns whether any changed.
    bool RepairLine(std::string_view raw, const SLineRef& ref, int lineNumber, std::string& work,
                    std::string& out);
    // Realigns the set's lines into m_realigned1/2 when the realign mends it; notes why not
    // otherwise.
    bool Realign(const char* data, const SScanEntry& entry);
    // Appends the bytes from..to outside sets, cleaned up when asked.
    void AppendOutside(const char* data, std::size_t from, std::size_t to, std::string& out);
    // Writes the held-back empty lines: text follows them.
    void Release(std::string& out);

    SRepairOptions m_options;
    char m_szNorad[6] = {};
    std::string m_work1;
    std::string m_work2;
    std::string m_realigned1;
    std::string m_realigned2;
    std::string m_scratch;
    std::vector<SRepairNote> m_notes;
    CHeldLineEnds m_held; // line ends of empty lines not yet written
    std::function<bool(std::string&)> m_flush;
    bool m_bAltered = false;
    bool m_bFailed = false;
    int m_nError = 0;
    CTleModel m_diagnosis;
};
