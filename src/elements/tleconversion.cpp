/*
 * Measures what writing a set as a TLE costs. It runs the orbit model on the given set and on the
 * set the TLE lines hold, and measures the distance between the two positions at the given epoch.
 * RoundingWords lists each rounded value and then adds that distance. It asks for the distance
 * only when something was rounded.
 */
#include "elements/tleconversion.h"

#include "orbit/orbitmodel.h"

#include <cmath>
#include <cstdio>

namespace tleconversion {

bool PositionShiftKm(const SElements& given, const SElements& written, double& km) {
    // SGP4-XP sets are left out before any model is built, so their words report the shift as
    // unknown.
    if (given.nEphemerisType == SElements::kSgp4Xp) {
        return false;
    }
    // The angles as the TLE writes them, a turn up from below zero: the deep-space model's
    // periodics take a node of -278 degrees otherwise than 82, and that is no rounding.
    SElements turned = given;
    // Only the three angles the TLE writer turns are raised; the inclination is passed as given.
    for (double* angle : {&turned.dRaan, &turned.dArgPerigee, &turned.dMeanAnomaly}) {
        *angle += *angle < 0 ? 360 : 0;
    }
    COrbitModel before(turned);
    COrbitModel after(written);
    // The written epoch may be rounded to 1e-8 day, so the written set is run from its own epoch
    // to the given one. A given epoch 432 us later gives 432 / 60e6 = 7.2e-6 minutes.
    const double minutes = static_cast<double>(elements::Microseconds(given.epoch) -
                                               elements::Microseconds(written.epoch)) /
                           60e6;
    SOrbitState a{};
    SOrbitState b{};
    if (before.Propagate(0, a) != EOrbitError::None ||
        after.Propagate(minutes, b) != EOrbitError::None) {
        return false;
    }
    // The straight-line distance between the two position vectors, in km.
    km = std::hypot(a.r[0] - b.r[0], a.r[1] - b.r[1], a.r[2] - b.r[2]);
    return true;
}

std::string RoundingWords(const tlewriter::STle& tle, const SElements& given) {
    if (tle.roundings.empty()) {
        return {};
    }
    std::string words = "rounded to the TLE's columns:";
    const char* separator = " ";
    // The first entry follows the colon after a blank, the rest after ", ", so two roundings read
    // ": A x to y, B u to v".
    for (const tlewriter::SRounding& r : tle.roundings) {
        words += separator;
        words += r.keyword;
        words += ' ' + r.strFrom + " to " + r.strTo;
        separator = ", ";
    }
    double km = 0;
    if (PositionShiftKm(given, tle.written, km)) {
        char distance[48];
        // Below a kilometre the shift is given in metres: 0.0021 km prints as "2.10 m", while 2.5
        // km prints as "2.500 km".
        if (km < 1) {
            std::snprintf(distance, sizeof distance, "%.2f m", km * 1000);
        } else {
            std::snprintf(distance, sizeof distance, "%.3f km", km);
        }
        words += std::string("; the position at the epoch moves ") + distance;
    } else {
        words += "; the orbit model gives no position for the set, so the shift is unknown";
    }
    return words;
}

} // namespace tleconversion
