/*
 * Turns an orbit summary's numbers and errors into short ASCII phrases for a reader. Days and Why
 * are the shared pieces. Trial chooses among a refusal, a clean week, a stop not yet past and a
 * stop already past, and StoppedBeforeNow tells the last two apart.
 */
#include "orbit/orbitwords.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kMinutesPerDay = 1440.0;

// "2.3 days", "1.0 day", "412 days": a tenth below 100 days, whole days above.
std::string Days(double days) {
    char text[48];
    // The choice uses the raw value, so 99.96 still takes "%.1f" and prints "100.0".
    std::snprintf(text, sizeof text, days < 100 ? "%.1f" : "%.0f", days);
    const std::string number = text;
    return number + (number == "1.0" ? " day" : " days");
}

// Drag that drives the mean eccentricity below zero, and a radius below the surface: both
// a decay to the reader.
bool IsDecay(const SOrbitError& error) {
    return error.code == EOrbitError::Decayed ||
           (error.code == EOrbitError::MeanEccentricity && error.value < 0);
}

} // namespace

namespace orbitwords {

std::string Age(double days) {
    const std::string size = Days(std::fabs(days));
    // The text test hides the sign of a tiny negative age: -0.04 prints "0.0 days" and reads "0.0
    // days old".
    const bool ahead = days < 0 && size != "0.0 days";
    return ahead ? "epoch in " + size : size + " old";
}

std::string Kilometres(double km) {
    const double whole = std::round(km);
    char text[48];
    // std::round(-0.4) is -0.0, which "%.0f" prints as "-0"; since -0.0 compares equal to 0.0, a
    // plain zero is printed instead.
    std::snprintf(text, sizeof text, "%.0f", whole == 0.0 ? 0.0 : whole);
    return text;
}

std::string When(double minutes) {
    if (minutes == 0.0) {
        return "at the epoch";
    }
    char text[48];
    // Trial times are whole hours, so floor is exact for them: 120 minutes gives "2 h after the
    // epoch".
    std::snprintf(text, sizeof text, "%.0f h after the epoch", std::floor(minutes / 60.0));
    return text;
}

const char* Why(const SOrbitError& error) {
    // Decay goes first because a negative MeanEccentricity counts as decay; only a non-negative
    // one reaches its case below.
    if (IsDecay(error)) {
        return "decays";
    }
    switch (error.code) {
    case EOrbitError::MeanEccentricity:
        return "no closed orbit";
    case EOrbitError::MeanMotion:
        return "mean motion falls to zero";
    case EOrbitError::PerturbedEccentricity:
        return "eccentricity out of range";
    case EOrbitError::SemiLatusRectum:
        return "semi-latus rectum below zero";
    case EOrbitError::Suborbital:
        return "sub-orbital";
    case EOrbitError::NotFinite:
        return "no finite state";
    case EOrbitError::OtherTheory:
        return "SGP4-XP, not SGP4";
    case EOrbitError::Decayed:
    case EOrbitError::None:
        break;
    }
    return "error";
}

bool StoppedBeforeNow(const SOrbitSummary& s, std::int64_t nowMicroseconds) {
    // Age times 1440 is minutes since the epoch. Refused sets are left out because their trial is
    // also not ok, at minute 0.
    return !s.trial.ok && !s.IsRefused() &&
           orbitsummary::AgeDays(s, nowMicroseconds) * kMinutesPerDay > s.trial.minutes;
}

std::string Trial(const SOrbitSummary& s, std::int64_t nowMicroseconds) {
    if (s.IsRefused()) {
        return "no orbit: " + orbiterror::Message(s.refusal);
    }
    if (s.trial.ok) {
        return "flies the week";
    }
    if (!StoppedBeforeNow(s, nowMicroseconds)) {
        return "stops " + When(s.trial.minutes) + ": " + Why(s.trial.error);
    }
    const double ageDays = orbitsummary::AgeDays(s, nowMicroseconds);
    // The trial starts at the epoch: a stop long past is an object that is gone.
    std::string when = When(s.trial.minutes);
    // Puts "its" in place of the three letters "the", so the text reads "141 h after its epoch" or
    // "at its epoch".
    when.replace(when.rfind("the epoch"), 3, "its");
    const std::string detail = "(stops " + when + ", " + Days(ageDays) + " ago)";
    if (IsDecay(s.trial.error)) {
        return "came down before now " + detail;
    }
    return std::string("stops before now: ") + Why(s.trial.error) + " " + detail;
}

} // namespace orbitwords
