#pragma once

#include "elements/elements.h"

#include <string>

// The values of a set as an OMM writes them, and as messages quote them.
namespace elementtext {

// The shortest decimal text that reads back as the same double, in fixed notation with a
// digit on both sides of the point ("0.0006703", "15.5", "-0.000012").
std::string Number(double value);

// The international designator in the OMM's form: "1998-067A" as it is, and a TLE's
// "98067A", "64040  A" (blanks before the piece) or "64040" (no piece) as "1998-067A",
// "1964-040A", "1964-040". Anything else as it is.
std::string Designator(std::string_view designator);

// The epoch as "YYYY-MM-DDThh:mm:ss.ffffff": the calendar date, at least six decimals of
// the second, more when the set gives more; exact, whichever form the set wrote it in.
std::string Epoch(const SEpoch& epoch);

} // namespace elementtext
