#pragma once

#include "rules/tlemodel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The realign repair: puts the fields of an element pair back at their columns after blanks
// were lost, added or turned into tabs (a web page collapses every run of blanks into one; a
// careless edit drops or adds one; a paste brings a tab).
//
// Each line is split into the format's fields by their content alone (fields that ran
// together included), and the fields are laid out again at their columns. Where the content
// allows more than one split, the blanks that the line still holds choose: the layout that
// the fewest damage events explain wins. The pair is left alone, naming the candidates, when
// another layout is as good, or differs from the best only where characters stand together
// with no blank between them (a lost blank there could as well have been a field boundary);
// and when only much damage explains the best. The result is kept when the pair then passes
// every rule of tlemodel::IsValidPair with the checksum digits the lines already carried;
// when no layout does, the fields' shapes alone judge, and a single best is kept with its
// checksum faults (the checksum repair then writes the digits).
//
// A line's last digit may also be data whose checksum digit was lost (or never typed): such
// a layout leaves column 69 empty and counts the missing digit as one more damage event.
// The checksum digit cannot tell the two readings apart when it is wrong or may be missing,
// so a layout that takes a digit as the checksum is never kept while one that takes it as
// data is as good (as cheap, when the digit is right; within the damage trusted, when it is
// wrong): the pair is left and the reason names both readings. Where the reading as data
// is the best, the line comes back realigned without its digit, 68 characters long, for the
// checksum repair to add it. No non-blank character is ever changed, added, dropped or
// moved past another; blanks (space, tab, no-break space) come out as spaces.
//
// Lines come as single-byte text (Windows-1252) without their line ends.
namespace tlerealign {

enum class EOutcome : std::uint8_t {
    AlreadyValid, // the pair passes every rule as it stands: left as it is
    Realigned,    // the lines hold the realigned pair, which passes every rule
    NoFit,        // a line's characters cannot be split into the fields of its line
    Ambiguous,    // more than one layout fits as well as the best: the blanks cannot tell
    TooDamaged,   // the blanks differ from every layout that passes in too many places
    StillInvalid, // every layout that fits breaks a rule other than the checksum digits
    // No layout keeps the checksum digits, exactly one keeps every other rule: the lines
    // hold it, and the reason says which checksum digit is still wrong, or missing (a line
    // of 68 characters).
    RealignedButChecksum,
};

struct SResult {
    EOutcome outcome = EOutcome::AlreadyValid;
    std::string line1; // the realigned lines; the lines as given unless realigned
    std::string line2;
    int line = 0;       // the line the reason is about, 0 for the pair
    std::string reason; // why the pair was left as it was (or what is still wrong), in words

    bool IsRealigned() const {
        return outcome == EOutcome::Realigned || outcome == EOutcome::RealignedButChecksum;
    }
};

// How character `index` (from 0) of line `line` (1 or 2) shows where a reason quotes the
// line, for a caller whose lines were decoded from other text (a '?' for a character that
// Windows-1252 lacks): the text as the user typed it. By default the byte itself.
using FShowCharacter = std::function<std::string(int line, std::size_t index)>;

// names are the front end's, for a reason in the model's words.
SResult Realign(std::string_view line1, std::string_view line2,
                const tlemodel::SCommandNames& names, const FShowCharacter& show = {});

} // namespace tlerealign
