#pragma once

#include <string_view>

// The one reader of decimal numbers: an optional sign, digits with at most one point (a
// digit on at least one side of it) and, where the syntax allows, an exponent (e or E, an
// optional sign, digits). Nothing around it: callers trim their blanks.
//
// Numbers of at most 15 significant digits and a power of ten up to 22 are worked out
// exactly in one rounding, as most catalog values are; the rest go to the standard
// library. Either way the result is the nearest double.
namespace decimalreader {

enum class EDecimal {
    Bad, // not of the syntax
    Good,
    Overflow,  // beyond the largest double
    Underflow, // closer to zero than the smallest double: value is 0
};

// How the number was written.
struct SForm {
    int before = 0; // digits before the point (all of them without one)
    int after = 0;  // digits after it
    bool point = false;
};

EDecimal Read(std::string_view text, bool exponent, double& value, SForm& form);

} // namespace decimalreader
