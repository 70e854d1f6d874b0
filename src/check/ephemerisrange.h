#pragma once

#include <cstdint>
#include <string>
#include <vector>

// START:STOP:STEP in minutes from each set's epoch, as --ephemeris takes it.
struct SEphemerisRange {
    double start = 0;
    double stop = 0;
    double step = 0;
};

namespace ephemerisrange {

// Most states one set may ask for, and the farthest time from the epoch: a resonant
// deep-space orbit is integrated in 720-minute steps from its epoch, so its cost grows
// with the time (1e8 minutes are some 190 years).
inline constexpr std::uint64_t kMaxStates = 1000000;
inline constexpr double kMaxMinutes = 1.0e8;

// Reads "START:STOP:STEP"; on a fault returns false with what is wrong in why.
bool Parse(const std::string& text, SEphemerisRange& range, std::string& why);

// How many times a range gives (as a double: a huge range must not wrap); more than
// kMaxStates is a usage error.
double StateCount(const SEphemerisRange& range);

// The times of a range: START, START + STEP, ... up to STOP, and STOP when the steps miss it.
std::vector<double> Times(const SEphemerisRange& range);

} // namespace ephemerisrange
