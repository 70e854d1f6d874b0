#pragma once

#include "elements/tlewriter.h"

#include <string>

// What writing a set as a TLE cost, in words for a note: the values rounded to the TLE's
// columns and how far that moves the position at the set's epoch, by our own SGP4.
namespace tleconversion {

// The distance between the position the given set gives at its epoch and the one the
// written set gives at that same instant, in km; false when the orbit model runs neither
// (an SGP4-XP set, or elements it refuses).
bool PositionShiftKm(const SElements& given, const SElements& written, double& km);

// "rounded to the TLE's columns: MEAN_MOTION 15.123456789 to 15.12345679; the position at
// the epoch moves 2.1 m"; empty when nothing was rounded.
std::string RoundingWords(const tlewriter::STle& tle, const SElements& given);

} // namespace tleconversion
