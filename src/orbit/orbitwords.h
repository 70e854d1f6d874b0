#pragma once

#include "orbit/orbitsummary.h"

#include <cstdint>
#include <string>

// A set's orbit in a reader's short words, the same in the dialog's orbit line and in
// orvanta-check's line per set. ASCII only, so that both may carry them.
namespace orbitwords {

// "2.3 days old", "412 days old"; a set made ahead of its epoch says how far ahead:
// "epoch in 2.0 days".
std::string Age(double days);

// Whole kilometres ("414", "-52"); a height that rounds to zero shows no minus sign.
std::string Kilometres(double km);

// When the trial stopped: "at the epoch", "2 h after the epoch".
std::string When(double minutes);

// Why, in a word or few ("decays", "eccentricity out of range").
const char* Why(const SOrbitError& error);

// Whether the trial stopped (not refused) at a time before now.
bool StoppedBeforeNow(const SOrbitSummary& summary, std::int64_t nowMicroseconds);

// The week's trial: "flies the week"; "stops 2 h after the epoch: decays"; for a stop that
// lies before now, "came down before now (stops 141 h after its epoch, 201 days ago)";
// for elements the model refuses, why, in its words.
std::string Trial(const SOrbitSummary& summary, std::int64_t nowMicroseconds);

} // namespace orbitwords
