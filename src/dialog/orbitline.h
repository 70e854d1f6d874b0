#pragma once

#include "afx/core/cstring.h"

#include <cstdint>
#include <string_view>

// The orbit of a set in words, for the line beside the epoch's date: period, perigee and
// apogee heights, inclination and the set's age, or, when the week's hourly trial run
// stops, when and why; for elements the model refuses, only why (no figure worked out
// from them, here or in the tooltip). The texts are the dialog's: Windows-1252.
struct SOrbitLine {
    CString strText; // "Orbit: 92.9 min · 408 × 421 km · 51.64° · 2.3 days old"
    CString strTip;  // every decoded element, one per line
    bool bStops = false;
};

namespace orbitline {

// False, with an empty line, when a field of the elements does not read as a number.
bool Describe(std::string_view line1, std::string_view line2, std::int64_t nowMicroseconds,
              SOrbitLine& line);

// The clock as the dialog reads it: microseconds from 1970-01-01 UTC.
std::int64_t Now();

} // namespace orbitline
