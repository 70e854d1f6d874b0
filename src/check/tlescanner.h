#pragma once

#include "rules/lineends.h"
#include "rules/tlefields.h"
#include "rules/tlemodel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Finds the TLE sets in a run of text and gives each its verdict.
//
// Lines end with LF, CR LF or a lone CR; the last line may have no line end. A line longer
// than tlescan::kMaxLineBytes is too long to be anything: it is reported from its first
// bytes, is neither an element line nor a name, and nothing past its head is ever held
// (the readers skip the rest of it). A set is a
// line that begins with "1 " followed by a line that begins with "2 ", with the line
// before it as its name when that line is text (neither blank nor an element line). An
// element line whose column 2 is damaged (the blank lost, or a tab or a no-break space in
// its place) pairs as well, when its catalog number and the field after it stand where the
// damage left them; without a partner it is text, as it always was. Any other non-blank
// line belongs to no set and is reported: an element line without its partner as an
// error, other text as a stray line. Blank lines (spaces and tabs only) separate and are
// never reported.
//
// Well-formed valid pairs go through the quick test of tlefastpath; every other pair gets
// the full diagnosis. A block holds whole sets (see FindBoundary), so blocks of one file
// can be scanned on different threads and their results put together in order.

struct SLineRef {
    std::size_t offset = 0;  // from the start of the block
    std::size_t length = 0;  // without the line end
    std::uint64_t index = 0; // line index within the block, counted from 0
};

enum class EEntryKind : std::uint8_t {
    Set,
    OrphanLine1, // a line 1 not followed by a line 2
    OrphanLine2, // a line 2 without a line 1 before it
    Stray,       // text that belongs to no set
    TooLong,     // a line longer than tlescan::kMaxLineBytes; line1 holds its first bytes
};

struct SScanEntry {
    EEntryKind kind = EEntryKind::Set;
    bool hasName = false;
    bool valid = false;
    bool noted = false; // a valid set with a note or a warning
    SLineRef name;
    SLineRef line1; // the line itself for the other kinds
    SLineRef line2;
};

struct SScanResult {
    std::uint64_t sets = 0;
    std::uint64_t valid = 0;
    std::uint64_t noted = 0;   // valid sets with a note or a warning
    std::uint64_t orphans = 0; // element lines without their partner
    std::uint64_t strays = 0;  // other text outside sets, too long lines included
    std::uint64_t tooLong = 0; // lines longer than tlescan::kMaxLineBytes
    std::uint64_t lines = 0;   // lines started in the block
    std::size_t end = 0;       // the bytes read: the block, or up to where a limit stopped
    std::vector<SScanEntry> entries;

    std::uint64_t Invalid() const { return sets - valid; }
    void Clear();
};

class CTleScanner {
public:
    enum class EKeep {
        Problems, // entries for sets with a fault or a note, and for lines outside sets
        All,      // an entry for every set as well
    };

    // Scans [data, data + size), which must hold whole sets. The entries and counts are
    // appended to result (cleared first). Once maxEntries entries are kept, the scan stops
    // at the next set boundary, result.end, where a scan of the rest goes on as this one
    // would have; so a block of many short faulty lines needs no more memory than others.
    void Scan(const char* data, std::size_t size, EKeep keep, SScanResult& result,
              std::size_t maxEntries = static_cast<std::size_t>(-1));

    // The offset of the first place at or after from where a scan may start without
    // changing how any line is read: the name line (or the line 1) of a set, or any other
    // line that is neither the line 2 of the line before it nor a name of a set, with the
    // line before it and everything that decides it seen whole. size when there is none.
    static std::size_t FindBoundary(const char* data, std::size_t size, std::size_t from);

    // The single-byte text of both element lines of a set entry and their diagnosis (only
    // as deep as depth asks: the scan wants the verdict, a report the whole).
    const CTleModel& Diagnose(const char* data, const SScanEntry& entry,
                              CTleModel::EDepth depth = CTleModel::EDepth::Full);

    // Only the decoding of Diagnose, for a set whose verdict the scan gave: Line1, Line2.
    void DecodeLines(const char* data, const SScanEntry& entry);

    // The last Diagnose's, as deep as it was asked.
    const CTleModel& Diagnosis() const { return m_diagnosis; }
    // Scratch holding the decoded lines of the last Diagnose.
    std::string_view Line1() const { return m_line1; }
    std::string_view Line2() const { return m_line2; }

private:
    CTleModel m_diagnosis;
    std::string m_scratch1;
    std::string m_scratch2;
    std::string_view m_line1;
    std::string_view m_line2;
};

namespace tlescan {

// The longest line read as a line: 4 KB is many times the longest line a set or its name
// has, and keeps what a reader holds small whatever the input.
inline constexpr std::size_t kMaxLineBytes = 4096;

using lineends::FindLineEnd;
using lineends::SkipLineEnd;

inline bool StartsWith(const char* data, std::size_t length, char number) {
    return tlefields::BeginsElementLine({data, length}, number);
}

bool IsBlankLine(const char* data, std::size_t length);

// Whether the line is element line `number` ('1' or '2') with its column 2 damaged: the
// blank after the number lost, or one character (a tab, a no-break space in either
// encoding, any other byte) in its place, and after it the catalog number (digits after
// any blanks, or the Alpha-5 form) and the next field: line 1's classification letter,
// line 2's blanks and the start of the inclination.
bool IsDamagedElementLine(const char* data, std::size_t length, char number);

// An element line, whole or with its column 2 damaged.
inline bool IsElementLine(const char* data, std::size_t length, char number) {
    return StartsWith(data, length, number) || IsDamagedElementLine(data, length, number);
}

} // namespace tlescan
