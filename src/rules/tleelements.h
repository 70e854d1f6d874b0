#pragma once

#include "elements/elements.h"

#include <string_view>

// The elements of a TLE pair as numbers, in the units the lines write them.
//
// The reader takes each field at its fixed columns and only asks that it reads as a
// number: the column rules (blanks, checksum, catalog) are the model's business, so a set
// whose checksum alone is wrong still gives its elements.
namespace tleelements {

// Reads the element fields of both lines; false when one of them is not a number, lies
// beyond its line's end, or the epoch's day is not a day of the year (1 to 366). The fields
// that carry no element (catalog number, classification, designator, element set and
// revolution numbers) are read when they read and left as not given otherwise, and do not
// stop the reading; the name is the caller's.
bool Read(std::string_view line1, std::string_view line2, SElements& elements);

} // namespace tleelements
