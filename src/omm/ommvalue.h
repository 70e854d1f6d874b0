#pragma once

#include "elements/elements.h"

#include <cstdint>
#include <string_view>

// The value syntaxes of the keyword table's types, each read without a locale and with
// nothing around it (readers trim the blanks).
namespace ommvalue {

// An optional sign and digits.
bool ReadInteger(std::string_view text, std::int64_t& value);

enum class ENumber {
    Bad,
    Plain,     // as the standard writes numbers: a digit on both sides of a point
    BarePoint, // ".1845686" or "5.": a digit missing on one side, as providers write
    OutOfRange // beyond a double
};
// An optional sign, digits with a point, an optional exponent (e or E, sign, digits).
ENumber ReadNumber(std::string_view text, double& value);

enum class EEpoch {
    Bad,
    Good,
    NoSuchDate, // the right shape, but a month, day or time that is not on the calendar
};
// YYYY-MM-DDThh:mm:ss[.f...][Z] or YYYY-DDDThh:mm:ss[.f...][Z], in the clock form of the
// epoch record. Digits of the second beyond SEpoch::kMaxFractionDigits are dropped, and
// `dropped` says so.
EEpoch ReadEpoch(std::string_view text, SEpoch& epoch, bool& dropped);

// YYYY-NNNP{PP}: a launch year, a launch number of three digits and one to three capitals.
bool IsDesignator(std::string_view text);

} // namespace ommvalue
