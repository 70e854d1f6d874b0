/*
 * Parses START:STOP:STEP text into a checked range and expands a range into its times. Parse
 * checks the format, sign, order, distance from the epoch and, through StateCount, the size.
 * StateCount and Times both go by Steps, so the count always matches the times given.
 */
#include "check/ephemerisrange.h"

#include "elements/plaindecimal.h"

#include <cmath>
#include <string_view>

namespace {

// The whole steps from START, and whether STOP comes after the last of them. Steps that
// land within a billionth of a step of STOP count as landing on it.
struct SSteps {
    double whole;
    bool stopAfter;
};

SSteps Steps(const SEphemerisRange& range) {
    const double span = (range.stop - range.start) / range.step;
    // For 0:10:3 the span is 3.33, whole is 3 and STOP comes after, giving times 0, 3, 6, 9, 10:
    // five states. For 0:9:3 the span is 3, whole is 3, and 9 is the last step.
    const double whole = std::floor(span + 1e-9);
    return {whole, span - whole > 1e-9};
}

} // namespace

namespace ephemerisrange {

bool Parse(const std::string& text, SEphemerisRange& range, std::string& why) {
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    // Exactly two colons: none, one or a third is refused.
    if (second == std::string::npos || text.find(':', second + 1) != std::string::npos) {
        why = "wants START:STOP:STEP in minutes";
        return false;
    }
    const std::string_view view = text;
    SEphemerisRange r;
    if (!plaindecimal::Read(view.substr(0, first), r.start) ||
        !plaindecimal::Read(view.substr(first + 1, second - first - 1), r.stop) ||
        !plaindecimal::Read(view.substr(second + 1), r.step)) {
        why = "wants START:STOP:STEP as decimal numbers of minutes";
        return false;
    }
    // Written negated so that a NaN step fails too.
    if (!(r.step > 0.0)) {
        why = "wants a STEP above 0";
        return false;
    }
    if (r.stop < r.start) {
        why = "wants a STOP not before START";
        return false;
    }
    if (std::fabs(r.start) > kMaxMinutes || std::fabs(r.stop) > kMaxMinutes) {
        why = "wants times within 100000000 minutes of the epoch";
        return false;
    }
    if (StateCount(r) > static_cast<double>(kMaxStates)) {
        why = "wants at most 1000000 states per set";
        return false;
    }
    range = r;
    return true;
}

double StateCount(const SEphemerisRange& range) {
    const SSteps steps = Steps(range);
    return steps.whole + 1.0 + (steps.stopAfter ? 1.0 : 0.0);
}

std::vector<double> Times(const SEphemerisRange& range) {
    const SSteps steps = Steps(range);
    const auto whole = static_cast<std::uint64_t>(steps.whole);
    std::vector<double> times;
    times.reserve(whole + 2);
    for (std::uint64_t k = 0; k <= whole; ++k) {
        times.push_back(range.start + static_cast<double>(k) * range.step);
    }
    if (steps.stopAfter) {
        times.push_back(range.stop);
    } else {
        // A last step on STOP, or within the tolerance of it, is set to STOP exactly, so rounding
        // never leaves it short.
        times.back() = range.stop;
    }
    return times;
}

} // namespace ephemerisrange
