#pragma once

#include "elements/elements.h"

#include <string>

// The values of a set as an OMM writes them, and as messages quote them.
namespace elementtext {

// The shortest decimal text that reads back as the same double, in fixed notation with a
// digit on both sides of the point ("0.0006703", "15.5", "-0.000012").
std::string Number(double value);

// The epoch as "YYYY-MM-DDThh:mm:ss.ffffff": the calendar date, at least six decimals of
// the second, more when the set gives more; exact, whichever form the set wrote it in.
std::string Epoch(const SEpoch& epoch);

} // namespace elementtext
