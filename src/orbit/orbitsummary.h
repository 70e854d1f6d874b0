#pragma once

#include "orbit/orbiterror.h"

#include <cstdint>
#include <string>
#include <vector>

struct SElements;

// What a set says about its orbit, in the units a reader wants, and whether a week's trial
// run gets through: the model at the epoch and at every whole hour up to 7 days after it.
struct SOrbitTrial {
    bool ok = true;
    SOrbitError error;  // the first error met, when not ok
    double minutes = 0; // and when
};

// The orbit's figures are there only when the model takes the elements: a set it refuses
// (a mean motion of zero, say) has an epoch and its refusal, and the trial stops at once
// with the same error.
struct SOrbitSummary {
    std::int64_t epochMicroseconds = 0; // from 1970-01-01 UTC, exact from the epoch's digits
    SOrbitError refusal;                // why the model takes no orbit from the elements
    double semiMajorAxisKm = 0;         // from the mean motion as SGP4 initialises it
    double periodMinutes = 0;           // 1440 / mean motion
    double perigeeKm = 0;               // heights above the WGS-72 equatorial radius
    double apogeeKm = 0;
    SOrbitTrial trial;

    bool IsRefused() const { return refusal.code != EOrbitError::None; }
};

namespace orbitsummary {

inline constexpr double kTrialMinutes = 7 * 1440.0;
inline constexpr double kTrialStep = 60.0;
// A perigee lower than this at the epoch is worth a note: the set is about to decay.
inline constexpr double kLowPerigeeKm = 100.0;

SOrbitSummary Summarize(const SElements& elements);
// The same without the week's trial, for a caller that runs many sets' trials at once: the
// times are TrialTimes, and the trial stops at the first error among them.
SOrbitSummary Describe(const SElements& elements);
std::vector<double> TrialTimes();

// The epoch in microseconds from 1970-01-01 UTC: the day field's digits, exactly (a
// hundred-millionth of a day is 864 microseconds), rounded to the microsecond when more
// digits are given.
std::int64_t EpochMicroseconds(const SElements& elements);

// ISO 8601 UTC with microseconds: "2026-05-30T12:25:10.869000Z".
std::string IsoTime(std::int64_t microseconds);
// Reads that form (seconds, fraction and 'Z' optional); false on anything else.
bool ReadIsoTime(const std::string& text, std::int64_t& microseconds);

// Days from the epoch to a time.
double AgeDays(const SOrbitSummary& summary, std::int64_t nowMicroseconds);

} // namespace orbitsummary
