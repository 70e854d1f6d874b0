#pragma once

#include <cstddef>
#include <string>

// The repairs of a TLE text: the fictive Norad ID and the checksum digit.
namespace tlerepair {

// The fictive Norad ID: "98" and the last three digits of the number, zero-terminated in
// szNorad (6 bytes). A negative number is taken modulo 1000 into 0 to 999 as well.
void FormatFictiveId(int number, char* szNorad);

// Overwrites the Norad ID field (line start + 2 to + 6) with the five characters of
// szNorad. A field that would run past the end of the text is left alone.
bool ReplaceNoradIdAt(std::string& text, std::size_t lineStart, const char* szNorad);

// What the checksum repair did with one element line.
enum class EChecksumRepair {
    Kept,     // the digit was right
    Written,  // column 69 of a 69-character line now holds the right digit
    Appended, // a 68-character line, typed without its digit, now ends in it
    Left,     // left as it was: see the reason
};
struct SChecksumRepair {
    EChecksumRepair outcome = EChecksumRepair::Kept;
    std::string reason; // why the line was left, in words ("line 1 is 70 characters long, ...")
};

// Puts the right checksum digit into column 69 of element line `number` (1 or 2), for the
// dialog's Check Sum and the file checker's checksum repair alike. A line of any other
// length is left, and so is a line with a zero byte. A 68-character line whose last
// character already is its checksum digit is left too: that line may have lost a blank, not
// its digit, and appending one would make a valid set of other values. So is one that
// breaks other rules: blanks were lost, and the digit would stand one column early.
SChecksumRepair RepairChecksum(std::string& line, int number);

} // namespace tlerepair
