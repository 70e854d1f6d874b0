#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The clean-up of text as people bring it, pasted from web pages and editors: what stands
// where a blank belongs becomes a blank, and nothing else changes. One byte per column
// (Windows-1252 text, or a line decoded to it).
//
// Where a blank belongs in an element line, by the column layout of the rules
// (tlefields):
// - the fixed blank columns;
// - the ephemeris type's column, which may hold a blank for its value;
// - the pad of a field: the leading blanks of a right-aligned number (the angles, mean
//   motion, revolution and element set numbers), the trailing blanks of the designator's
//   piece letters, and the whole designator when it is blank. A pad runs from the field's
//   padded side up to its first other character, so a high byte between two digits stays:
//   it is a fault the diagnosis must show, not a blank.
// Web pages bring no-break spaces (0xA0) at all of these places; strict readers refuse
// them, while the verdict passes them. A sign column is never blanked: what stands there
// may be a dash meant as a minus, and a blank would turn the value's sign (and the
// checksum would no longer tell).
namespace tlecleanup {

// In one element line (number 1 or 2): every byte from 0x80 up where a blank belongs
// becomes a blank. Returns how many bytes changed.
int BlankHighBytes(std::string& line, int number);

// In one element line (number 1 or 2): every byte that Windows-1252 reads as a dash (0x96,
// 0x97) in a column that takes '-' (a sign) becomes '-'. Returns how many bytes changed.
int MinusFromDashes(std::string& line, int number);

// The length of the line without its blanks at the end.
std::size_t TrimmedLength(std::string_view line);

// The element line number (1 or 2) that a line starts like, or 0: its number, then a
// blank or a byte from 0x80 up (a pasted no-break space).
int ElementLineNumber(std::string_view line);

// A whole text, lines ended by CR LF, LF or CR: in each set (a line 1 directly followed
// by a line 2) the dashes where a sign belongs become '-' and the high bytes where blanks
// belong become blanks; every line loses its
// blanks at the end; empty lines after the last line that holds anything are dropped
// (that line keeps its own line end). Line ends and everything else stay.
std::string CleanUpText(std::string_view text);

} // namespace tlecleanup
