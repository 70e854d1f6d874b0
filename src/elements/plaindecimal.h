#pragma once

#include <string_view>

// A decimal number in plain notation: an optional sign, digits with at most one point
// (".00002182" and "5." have a digit on one side only). No blanks, no exponent, no "inf" or
// "nan", so a value read is always finite. The TLE's element fields and the command line's
// minutes are written so.
namespace plaindecimal {

bool Read(std::string_view text, double& value);

} // namespace plaindecimal
