/*
 * Computes the lunar-solar and resonance corrections for deep-space orbits and hands them to the
 * lane kernels. Init takes the epoch elements and builds sun and moon geometry through
 * BodyGeometry. It stores each body's long-period coefficients and the secular rates, then
 * InitResonance classes the orbit as synchronous, half-day or neither and sets its coefficients
 * and the integrator's first step. At each time ApplySecular adds the secular drift and, for a
 * resonant orbit, integrates the resonant longitude and mean motion through cached 720-minute
 * steps, kept apart after and before the epoch; ApplyPeriodic adds the long-period terms. ToLane
 * copies the same coefficients into one lane of a group.
 */
#include "orbit/deepspace.h"

#include "orbit/lanegroup.h"
#include "orbit/wgs72.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace {

using namespace deepspace;
using wgs72::kPi;
using wgs72::kTwoPi;

// The sun's and the moon's further fixed terms (Spacetrack Report #3, DEEP).
constexpr double kSunStrength = 2.9864797e-6;
constexpr double kMoonStrength = 4.7968065e-7;
constexpr double kSinEclipticObliquity = 0.39785416;
constexpr double kCosEclipticObliquity = 0.91744867;
constexpr double kCosSunPerigee = 0.1945905;
constexpr double kSinSunPerigee = -0.98088458;
// Below this inclination (3 degrees) or as close to 180 degrees, the node's lunar-solar
// rate is left out: it divides by the inclination's sine.
constexpr double kLowInclination = 5.2359877e-2;

// The terms that one perturbing body gives, from its orientation against the orbit.
struct SBodyGeometry {
    // s1 to s4 carry the strength over the satellite's mean motion, scaled by eccentricity
    // factors; s5 to s7 and the z terms depend only on the two orientations and the satellite's
    // eccentricity.
    double s1, s2, s3, s4, s5, s6, s7;
    double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

// The body's orbit plane (its node longitude h, inclination i and perigee g as cosines and
// sines) against the satellite's; strength is the body's gravity term.
SBodyGeometry BodyGeometry(double cosG, double sinG, double cosI, double sinI, double cosH,
                           double sinH, double strength, const SMeanElements& sat) {
    // Needs an eccentricity below 1 for beta and a non-zero mean motion for s3. The satellite's
    // node is not read here: callers fold it into cosH and sinH.
    const double cosInc = std::cos(sat.inclination);
    const double sinInc = std::sin(sat.inclination);
    const double cosArg = std::cos(sat.argPerigee);
    const double sinArg = std::sin(sat.argPerigee);
    const double e = sat.eccentricity;
    const double e2 = e * e;
    const double beta2 = 1.0 - e2;
    const double beta = std::sqrt(beta2);

    // a1, a3 and a7 to a10 combine the body's perigee and inclination with the node angle; a2, a4,
    // a5 and a6 rotate a7 to a10 by the satellite's inclination.
    const double a1 = cosG * cosH + sinG * cosI * sinH;
    const double a3 = -sinG * cosH + cosG * cosI * sinH;
    const double a7 = -cosG * sinH + sinG * cosI * cosH;
    const double a8 = sinG * sinI;
    const double a9 = sinG * sinH + cosG * cosI * cosH;
    const double a10 = cosG * sinI;
    const double a2 = cosInc * a7 + sinInc * a8;
    const double a4 = cosInc * a9 + sinInc * a10;
    const double a5 = -sinInc * a7 + cosInc * a8;
    const double a6 = -sinInc * a9 + cosInc * a10;

    // x1 to x8 rotate those once more by the satellite's argument of perigee.
    const double x1 = a1 * cosArg + a2 * sinArg;
    const double x2 = a3 * cosArg + a4 * sinArg;
    const double x3 = -a1 * sinArg + a2 * cosArg;
    const double x4 = -a3 * sinArg + a4 * cosArg;
    const double x5 = a5 * sinArg;
    const double x6 = a6 * sinArg;
    const double x7 = a5 * cosArg;
    const double x8 = a6 * cosArg;

    SBodyGeometry g{};
    g.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
    g.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
    g.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
    const double z1 = 3.0 * (a1 * a1 + a2 * a2) + g.z31 * e2;
    const double z2 = 6.0 * (a1 * a3 + a2 * a4) + g.z32 * e2;
    const double z3 = 3.0 * (a3 * a3 + a4 * a4) + g.z33 * e2;
    g.z11 = -6.0 * a1 * a5 + e2 * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
    g.z12 =
        -6.0 * (a1 * a6 + a3 * a5) + e2 * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
    g.z13 = -6.0 * a3 * a6 + e2 * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
    g.z21 = 6.0 * a2 * a5 + e2 * (24.0 * x1 * x5 - 6.0 * x3 * x7);
    g.z22 =
        6.0 * (a4 * a5 + a2 * a6) + e2 * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
    g.z23 = 6.0 * a4 * a6 + e2 * (24.0 * x2 * x6 - 6.0 * x4 * x8);
    // Each of z1 to z3 is doubled and gains beta squared times its z3x partner, so z1 = 2(3(a1² +
    // a2²) + e²·z31) + (1 − e²)·z31.
    g.z1 = z1 + z1 + beta2 * g.z31;
    g.z2 = z2 + z2 + beta2 * g.z32;
    g.z3 = z3 + z3 + beta2 * g.z33;
    // s2 and s4 divide and multiply s3 by beta = sqrt(1 − e²), and s1 is −15·e·s4. For e = 0.6,
    // beta is 0.8, so s2 = −0.625·s3, s4 = 0.8·s3 and s1 = −7.2·s3.
    g.s3 = strength * (1.0 / sat.meanMotion);
    g.s2 = -0.5 * g.s3 / beta;
    g.s4 = g.s3 * beta;
    g.s1 = -15.0 * e * g.s4;
    g.s5 = x1 * x3 + x2 * x4;
    g.s6 = x2 * x3 + x1 * x4;
    g.s7 = x2 * x4 - x1 * x3;
    return g;
}

// The body's true-anomaly-like angle f on its own orbit and the periodic terms' factors of it.
struct SPhase {
    double f2, f3, sinF;
};

// Takes the body's anomaly to first order as M + 2e·sin M, then forms f2 = sin²f/2 − 1/4 and f3 =
// −sin f·cos f/2. ApplyPeriodic multiplies the 2- and 3-suffixed coefficients by these and the
// 4-suffixed ones by sinF; at M = 0, f2 is −0.25 and f3 is 0.
SPhase BodyPhase(double meanAnomaly, double eccentricity) {
    const double f = meanAnomaly + 2.0 * eccentricity * std::sin(meanAnomaly);
    const double sinF = std::sin(f);
    return {0.5 * sinF * sinF - 0.25, -0.5 * sinF * std::cos(f), sinF};
}

} // namespace

// Must run before any other member. The epoch is stored first because InitResonance, Rates,
// ApplySecular and ToLane read it later; for a resonant orbit a later call also restarts the
// integration from scratch.
void CDeepSpace::Init(const SDeepSpaceEpoch& epoch) {
    m_epoch = epoch;
    const SMeanElements sat{epoch.eccentricity, epoch.inclination, epoch.raan,
                            epoch.argPerigee,   epoch.meanAnomaly, epoch.meanMotion};
    const double e2 = epoch.eccentricity * epoch.eccentricity;
    const double cosRaan = std::cos(epoch.raan);
    const double sinRaan = std::sin(epoch.raan);
    const double sinInc = std::sin(epoch.inclination);
    const double cosInc = std::cos(epoch.inclination);

    // The lunar-solar terms at the epoch (Spacetrack Report #3, DEEP, its initialisation).
    // The moon's orbit at the epoch: its node regresses, its inclination to the equator
    // follows from that.
    const double day = epoch.daysSince1950 + 18261.5;
    // The moon's node is linear in day and reduced by fmod, which keeps the sign, so the angle may
    // be negative.
    const double moonNode = std::fmod(4.5236020 - 9.2422029e-4 * day, kTwoPi);
    const double sinNode = std::sin(moonNode);
    const double cosNode = std::cos(moonNode);
    const double cosMoonInc = 0.91375164 - 0.03568096 * cosNode;
    const double sinMoonInc = std::sqrt(1.0 - cosMoonInc * cosMoonInc);
    // cosMoonInc stays within 0.91375164 ± 0.03568096, so sinMoonInc is never zero and the
    // divisions by it are defined.
    const double sinMoonH = 0.089683511 * sinNode / sinMoonInc;
    const double cosMoonH = std::sqrt(1.0 - sinMoonH * sinMoonH);
    const double moonLongitude = 5.8351514 + 0.0019443680 * day;
    const double perigeeOffset =
        std::atan2(kSinEclipticObliquity * sinNode / sinMoonInc,
                   cosMoonH * cosNode + kCosEclipticObliquity * sinMoonH * sinNode);
    // The moon's perigee angle on its own orbit, measured from its node, which serves as the g of
    // its BodyGeometry.
    const double moonPerigee = moonLongitude + perigeeOffset - moonNode;

    // The sun uses fixed ecliptic angles and the satellite's node as its h. The moon's h is the
    // satellite's node less the moon's, written out as the cosine and sine of that difference.
    const SBodyGeometry sun =
        BodyGeometry(kCosSunPerigee, kSinSunPerigee, kCosEclipticObliquity, kSinEclipticObliquity,
                     cosRaan, sinRaan, kSunStrength, sat);
    const SBodyGeometry moon =
        BodyGeometry(std::cos(moonPerigee), std::sin(moonPerigee), cosMoonInc, sinMoonInc,
                     cosMoonH * cosRaan + sinMoonH * sinRaan,
                     sinRaan * cosMoonH - cosRaan * sinMoonH, kMoonStrength, sat);

    // Turns one body's geometry into its long-period coefficients. e2 is the satellite's
    // eccentricity squared, captured from Init, while bodyEcc is the body's own and appears only
    // in l4 and gh4.
    const auto longPeriod = [e2](const SBodyGeometry& g, double bodyEcc, double meanLongitude) {
        SBodyTerms t{};
        t.e2 = 2.0 * g.s1 * g.s6;
        t.e3 = 2.0 * g.s1 * g.s7;
        t.i2 = 2.0 * g.s2 * g.z12;
        t.i3 = 2.0 * g.s2 * (g.z13 - g.z11);
        t.l2 = -2.0 * g.s3 * g.z2;
        t.l3 = -2.0 * g.s3 * (g.z3 - g.z1);
        t.l4 = -2.0 * g.s3 * (-21.0 - 9.0 * e2) * bodyEcc;
        t.gh2 = 2.0 * g.s4 * g.z32;
        t.gh3 = 2.0 * g.s4 * (g.z33 - g.z31);
        t.gh4 = -18.0 * g.s4 * bodyEcc;
        t.h2 = -2.0 * g.s2 * g.z22;
        t.h3 = -2.0 * g.s2 * (g.z23 - g.z21);
        t.meanLongitude = meanLongitude;
        return t;
    };
    // Both mean longitudes are taken at the epoch; ApplyPeriodic advances them by the body's mean
    // motion times t.
    m_sun = longPeriod(sun, kSunEcc, std::fmod(6.2565837 + 0.017201977 * day, kTwoPi));
    m_moon =
        longPeriod(moon, kMoonEcc, std::fmod(4.7199672 + 0.22997150 * day - moonLongitude, kTwoPi));

    // Secular rates (Spacetrack Report #3, DEEP). The node's rate divides by sin(i); near 0 or 180
    // degrees it is left out.
    const bool nearEquator =
        epoch.inclination < kLowInclination || epoch.inclination > kPi - kLowInclination;
    // The sun's node rate is zeroed near the equator before the division. The division is skipped
    // when sin i is exactly zero, so an inclination of 0 gives a zero rate rather than a division
    // by zero.
    double sunNodeRate = -kSunMeanMotion * sun.s2 * (sun.z21 + sun.z23);
    if (nearEquator) {
        sunNodeRate = 0.0;
    }
    if (sinInc != 0.0) {
        sunNodeRate /= sinInc;
    }
    // The argument's sun rate subtracts cos i times the node rate that has already been divided by
    // sin i.
    const double sunArgRate =
        sun.s4 * kSunMeanMotion * (sun.z31 + sun.z33 - 6.0) - cosInc * sunNodeRate;
    m_dEccRate = sun.s1 * kSunMeanMotion * sun.s5 + moon.s1 * kMoonMeanMotion * moon.s5;
    m_dIncRate = sun.s2 * kSunMeanMotion * (sun.z11 + sun.z13) +
                 moon.s2 * kMoonMeanMotion * (moon.z11 + moon.z13);
    m_dMeanAnomalyRate = -kSunMeanMotion * sun.s3 * (sun.z1 + sun.z3 - 14.0 - 6.0 * e2) -
                         kMoonMeanMotion * moon.s3 * (moon.z1 + moon.z3 - 14.0 - 6.0 * e2);
    // The moon's node rate stays undivided here; below, divided by sin i, it enters both the
    // argument and the node rates.
    double moonNodeRate = -kMoonMeanMotion * moon.s2 * (moon.z21 + moon.z23);
    if (nearEquator) {
        moonNodeRate = 0.0;
    }
    m_dArgPerigeeRate = sunArgRate + moon.s4 * kMoonMeanMotion * (moon.z31 + moon.z33 - 6.0);
    m_dRaanRate = sunNodeRate;
    if (sinInc != 0.0) {
        m_dArgPerigeeRate -= cosInc / sinInc * moonNodeRate;
        m_dRaanRate += moonNodeRate / sinInc;
    }

    // Comes last because both resonances' fixed rate parts add the secular rates just computed.
    InitResonance(epoch, e2, sinInc, cosInc);
}

// Classes the orbit by mean motion alone. Strictly between 0.0034906585 and 0.0052359877 is
// synchronous; 8.26e-3 to 9.24e-3 inclusive with eccentricity at least 0.5 is half-day. Anything
// else returns as None, leaving the coefficients and integration sides unset.
void CDeepSpace::InitResonance(const SDeepSpaceEpoch& epoch, double emsq, double sinI,
                               double cosI) {
    const double n = epoch.meanMotion;
    const double e = epoch.eccentricity;
    m_resonance = EResonance::None;
    if (n > 0.0034906585 && n < 0.0052359877) {
        m_resonance = EResonance::Synchronous;
    } else if (n >= 8.26e-3 && n <= 9.24e-3 && e >= 0.5) {
        m_resonance = EResonance::HalfDay;
    }
    if (m_resonance == EResonance::None) {
        return;
    }
    // The epoch sidereal angle, reduced by fmod.
    const double theta = std::fmod(epoch.siderealTime, kTwoPi);
    const double aInv = std::pow(n / wgs72::kXke, 2.0 / 3.0); // 1 / semi-major axis
    const double cos2 = cosI * cosI;
    if (m_resonance == EResonance::Synchronous) {
        // Geopotential resonance of the 24-hour orbit (J22, J31, J33 terms; Spacetrack
        // Report #3, DEEP, synchronous resonance).
        const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
        const double g310 = 1.0 + 2.0 * emsq;
        const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
        const double f220 = 0.75 * (1.0 + cosI) * (1.0 + cosI);
        const double f311 = 0.9375 * sinI * sinI * (1.0 + 3.0 * cosI) - 0.75 * (1.0 + cosI);
        const double f330 = 1.875 * (1.0 + cosI) * (1.0 + cosI) * (1.0 + cosI);
        // base is 3n²·aInv². m_d1 and m_d3 take one more factor of aInv than m_d2.
        const double base = 3.0 * n * n * aInv * aInv;
        m_d2 = 2.0 * base * f220 * g200 * 1.7891679e-6;
        m_d3 = 3.0 * base * f330 * g300 * 2.2123015e-7 * aInv;
        m_d1 = base * f311 * g310 * 2.1460748e-6 * aInv;
        // The synchronous resonant longitude at epoch: mean anomaly plus node plus argument, less
        // the sidereal angle; fmod may leave it negative.
        m_dLambda0 = std::fmod(epoch.meanAnomaly + epoch.raan + epoch.argPerigee - theta, kTwoPi);
        // The longitude's rate less the mean motion. Rates adds step.motion back, so at the epoch,
        // where motion is n, the rate is every secular rate summed less the earth's rotation.
        m_dLambdaRateFix = epoch.meanAnomalyRate + (epoch.argPerigeeRate + epoch.raanRate) -
                           kEarthRotation + m_dMeanAnomalyRate + m_dArgPerigeeRate + m_dRaanRate -
                           n;
    } else {
        // The 12-hour orbit: eccentricity functions fitted by Hujsak, in two ranges.
        const double e3 = e * emsq;
        const double g201 = -0.306 - (e - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g521, g532, g533;
        // Most g terms split at e = 0.65; within the upper range g520 splits again at 0.715, and
        // g533, g521 and g532 split at 0.7 instead.
        if (e <= 0.65) {
            g211 = 3.616 - 13.2470 * e + 16.2900 * emsq;
            g310 = -19.302 + 117.3900 * e - 228.4190 * emsq + 156.5910 * e3;
            g322 = -18.9068 + 109.7927 * e - 214.6334 * emsq + 146.5816 * e3;
            g410 = -41.122 + 242.6940 * e - 471.0940 * emsq + 313.9530 * e3;
            g422 = -146.407 + 841.8800 * e - 1629.014 * emsq + 1083.4350 * e3;
            g520 = -532.114 + 3017.977 * e - 5740.032 * emsq + 3708.2760 * e3;
        } else {
            g211 = -72.099 + 331.819 * e - 508.738 * emsq + 266.724 * e3;
            g310 = -346.844 + 1582.851 * e - 2415.925 * emsq + 1246.113 * e3;
            g322 = -342.585 + 1554.908 * e - 2366.899 * emsq + 1215.972 * e3;
            g410 = -1052.797 + 4758.686 * e - 7193.992 * emsq + 3651.957 * e3;
            g422 = -3581.690 + 16178.110 * e - 24462.770 * emsq + 12422.520 * e3;
            if (e > 0.715) {
                g520 = -5149.66 + 29936.92 * e - 54087.36 * emsq + 31324.56 * e3;
            } else {
                g520 = 1464.74 - 4664.75 * e + 3763.64 * emsq;
            }
        }
        if (e < 0.7) {
            g533 = -919.22770 + 4988.6100 * e - 9064.7700 * emsq + 5542.21 * e3;
            g521 = -822.71072 + 4568.6173 * e - 8491.4146 * emsq + 5337.524 * e3;
            g532 = -853.66600 + 4690.2500 * e - 8624.7700 * emsq + 5341.4 * e3;
        } else {
            g533 = -37995.780 + 161616.52 * e - 229838.20 * emsq + 109377.94 * e3;
            g521 = -51752.104 + 218913.95 * e - 309468.16 * emsq + 146349.42 * e3;
            g532 = -40023.880 + 170470.89 * e - 242699.48 * emsq + 115605.82 * e3;
        }
        const double sin2 = sinI * sinI;
        const double f220 = 0.75 * (1.0 + 2.0 * cosI + cos2);
        const double f221 = 1.5 * sin2;
        const double f321 = 1.875 * sinI * (1.0 - 2.0 * cosI - 3.0 * cos2);
        const double f322 = -1.875 * sinI * (1.0 + 2.0 * cosI - 3.0 * cos2);
        const double f441 = 35.0 * sin2 * f220;
        const double f442 = 39.3750 * sin2 * sin2;
        const double f522 = 9.84375 * sinI *
                            (sin2 * (1.0 - 2.0 * cosI - 5.0 * cos2) +
                             0.33333333 * (-2.0 + 4.0 * cosI + 6.0 * cos2));
        const double f523 = sinI * (4.92187512 * sin2 * (-2.0 - 4.0 * cosI + 10.0 * cos2) +
                                    6.56250012 * (1.0 + 2.0 * cosI - 3.0 * cos2));
        const double f542 =
            29.53125 * sinI * (2.0 - 8.0 * cosI + cos2 * (-12.0 + 8.0 * cosI + 10.0 * cos2));
        const double f543 =
            29.53125 * sinI * (-2.0 - 8.0 * cosI + cos2 * (12.0 + 8.0 * cosI - 10.0 * cos2));

        // scale gains one factor of aInv at each degree: 3n²·aInv² for the m_d22 terms, then one
        // more aInv each for the m_d32, m_d44 and the m_d52/m_d54 terms.
        double scale = 3.0 * (n * n) * (aInv * aInv);
        m_d2201 = scale * 1.7891679e-6 * f220 * g201;
        m_d2211 = scale * 1.7891679e-6 * f221 * g211;
        scale *= aInv;
        m_d3210 = scale * 3.7393792e-7 * f321 * g310;
        m_d3222 = scale * 3.7393792e-7 * f322 * g322;
        scale *= aInv;
        m_d4410 = 2.0 * scale * 7.3636953e-9 * f441 * g410;
        m_d4422 = 2.0 * scale * 7.3636953e-9 * f442 * g422;
        scale *= aInv;
        m_d5220 = scale * 1.1428639e-7 * f522 * g520;
        m_d5232 = scale * 1.1428639e-7 * f523 * g532;
        m_d5421 = 2.0 * scale * 2.1765803e-9 * f542 * g521;
        m_d5433 = 2.0 * scale * 2.1765803e-9 * f543 * g533;
        // The half-day longitude is mean anomaly plus twice the node less twice the sidereal
        // angle. Its fixed rate likewise doubles the node rates less the earth's rotation.
        m_dLambda0 = std::fmod(epoch.meanAnomaly + epoch.raan + epoch.raan - theta - theta, kTwoPi);
        m_dLambdaRateFix = epoch.meanAnomalyRate + m_dMeanAnomalyRate +
                           2.0 * (epoch.raanRate + m_dRaanRate - kEarthRotation) - n;
    }
    // Both sides restart cleared, with one checkpoint at time zero holding the epoch longitude and
    // mean motion, and a cache holding that same step.
    for (SSide* side : {&m_after, &m_before}) {
        *side = {};
        side->checkpoints.push_back({0.0, m_dLambda0, n});
        side->cached = side->checkpoints;
    }
}

// Derivatives at a step: lambda's rate is the step's mean motion plus the fixed part. motion is
// the resonance's rate of change of mean motion, and motionAccel is its derivative taken through
// lambda: the cosine sum times lambda's rate.
CDeepSpace::SRates CDeepSpace::Rates(const SStep& step) const {
    const double lambda = step.lambda;
    SRates rates{};
    rates.lambda = step.motion + m_dLambdaRateFix;
    if (m_resonance == EResonance::Synchronous) {
        rates.motion = m_d1 * std::sin(lambda - kPhase1) +
                       m_d2 * std::sin(2.0 * (lambda - kPhase2)) +
                       m_d3 * std::sin(3.0 * (lambda - kPhase3));
        rates.motionAccel =
            (m_d1 * std::cos(lambda - kPhase1) + 2.0 * m_d2 * std::cos(2.0 * (lambda - kPhase2)) +
             3.0 * m_d3 * std::cos(3.0 * (lambda - kPhase3))) *
            rates.lambda;
        return rates;
    }
    constexpr double g22 = kG22, g32 = kG32, g44 = kG44, g52 = kG52, g54 = kG54;
    // The half-day terms also depend on the argument of perigee, advanced from the epoch by the
    // epoch's argPerigeeRate only.
    const double w = m_epoch.argPerigee + m_epoch.argPerigeeRate * step.time;
    const double w2 = w + w;
    const double l2 = lambda + lambda;
    rates.motion = m_d2201 * std::sin(w2 + lambda - g22) + m_d2211 * std::sin(lambda - g22) +
                   m_d3210 * std::sin(w + lambda - g32) + m_d3222 * std::sin(-w + lambda - g32) +
                   m_d4410 * std::sin(w2 + l2 - g44) + m_d4422 * std::sin(l2 - g44) +
                   m_d5220 * std::sin(w + lambda - g52) + m_d5232 * std::sin(-w + lambda - g52) +
                   m_d5421 * std::sin(w + l2 - g54) + m_d5433 * std::sin(-w + l2 - g54);
    // Terms whose angle holds 2λ are doubled, since their angle's derivative with respect to λ is
    // 2.
    rates.motionAccel =
        (m_d2201 * std::cos(w2 + lambda - g22) + m_d2211 * std::cos(lambda - g22) +
         m_d3210 * std::cos(w + lambda - g32) + m_d3222 * std::cos(-w + lambda - g32) +
         m_d5220 * std::cos(w + lambda - g52) + m_d5232 * std::cos(-w + lambda - g52) +
         2.0 * (m_d4410 * std::cos(w2 + l2 - g44) + m_d4422 * std::cos(l2 - g44) +
                m_d5421 * std::cos(w + l2 - g54) + m_d5433 * std::cos(-w + l2 - g54))) *
        rates.lambda;
    return rates;
}

// One step of 720 minutes (Euler-Maclaurin, second order), away from the epoch.
CDeepSpace::SStep CDeepSpace::Advance(const SStep& step, double direction) const {
    // The squared term is unsigned, since (±720)² is the same both ways: each step adds 720²/2 =
    // 259200 times motion to lambda and times motionAccel to the mean motion.
    constexpr double kStep = 720.0;
    const SRates rates = Rates(step);
    const double signedStep = direction * kStep;
    return {step.time + signedStep,
            step.lambda + rates.lambda * signedStep + rates.motion * (kStep * kStep / 2.0),
            step.motion + rates.motion * signedStep + rates.motionAccel * (kStep * kStep / 2.0)};
}

// Returns the step at index on one side, index k lying at ±720k minutes. A side keeps a checkpoint
// every kBlock steps and a cache of one block's steps from its checkpoint. The returned reference
// points into the cache and holds only until the next call for that side.
const CDeepSpace::SStep& CDeepSpace::StepAt(bool after, std::size_t index) {
    SSide& side = after ? m_after : m_before;
    const double direction = after ? 1.0 : -1.0;
    const std::size_t block = index / kBlock;
    if (block != side.block || side.cached.empty()) {
        // The checkpoints up to the block asked for; the cached block carries on to the
        // next checkpoint when it is the last one's.
        while (side.checkpoints.size() <= block) {
            // Each new checkpoint lies kBlock steps past the last. When the cache belongs to the
            // last checkpoint's block, integration resumes from its end: with 5 cached steps, done
            // starts at 4 and kBlock − 4 more steps reach the next checkpoint.
            const std::size_t last = side.checkpoints.size() - 1;
            SStep step = side.checkpoints.back();
            std::size_t done = 0;
            if (side.block == last && !side.cached.empty()) {
                step = side.cached.back();
                done = side.cached.size() - 1;
            }
            for (; done < kBlock; ++done) {
                step = Advance(step, direction);
            }
            side.checkpoints.push_back(step);
        }
        side.block = block;
        // The cache restarts with only the requested block's checkpoint.
        side.cached.assign(1, side.checkpoints[block]);
    }
    // The cache then grows a step at a time up to the position within the block.
    while (side.cached.size() <= index % kBlock) {
        side.cached.push_back(Advance(side.cached.back(), direction));
    }
    return side.cached[index % kBlock];
}

const CDeepSpace::SStep& CDeepSpace::ResonanceStep(double t) {
    // The step is the first on t's side whose distance to t is below a step, as a start from
    // the epoch stepping out until then finds it.
    constexpr double kStep = 720.0;
    // t = 0 counts as the before side; both sides start from the same epoch step.
    const bool after = t > 0.0;
    const double direction = after ? 1.0 : -1.0;
    const auto stepTime = [direction](std::size_t k) {
        return direction * kStep * static_cast<double>(k);
    };
    // Starting at floor(|t|/720) and adjusting both ways finds the smallest index whose step is
    // under 720 from t. For t = 1500 the floor is 2; step 1, at 720, is 780 away, so step 2 at
    // 1440 is used. For t = 1439, step 1 at 720 is 719 away and is used.
    auto index = static_cast<std::size_t>(std::floor(std::fabs(t) / kStep));
    while (index > 0 && std::fabs(t - stepTime(index - 1)) < kStep) {
        --index;
    }
    while (!(std::fabs(t - stepTime(index)) < kStep)) {
        ++index;
    }
    return StepAt(after, index);
}

// Not const, because resonance steps are cached. For a resonant orbit the mean anomaly drift added
// here is then replaced by the integrated value.
void CDeepSpace::ApplySecular(double t, SMeanElements& mean) {
    mean.eccentricity += m_dEccRate * t;
    mean.inclination += m_dIncRate * t;
    mean.argPerigee += m_dArgPerigeeRate * t;
    mean.raan += m_dRaanRate * t;
    mean.meanAnomaly += m_dMeanAnomalyRate * t;
    if (m_resonance == EResonance::None) {
        return;
    }

    // The resonant longitude and the mean motion (Spacetrack Report #3, DEEP, the
    // resonance integrator), integrated from the epoch in steps of 720 minutes to the last whole
    // step before t, then carried to t by the step's rates.
    const SStep& step = ResonanceStep(t);
    const SRates rates = Rates(step);
    // The chosen step never lies beyond t, so rest has t's sign and a size below 720. The same
    // second-order expansion as Advance carries the step to t.
    const double rest = t - step.time;
    const double n = step.motion + rates.motion * rest + rates.motionAccel * rest * rest * 0.5;
    const double lambda = step.lambda + rates.lambda * rest + rates.motion * rest * rest * 0.5;
    // The sidereal angle at t, reduced by fmod.
    const double theta = std::fmod(m_epoch.siderealTime + t * kEarthRotation, kTwoPi);
    // Each resonance's longitude is solved for the mean anomaly, using the node and argument
    // already advanced above.
    if (m_resonance == EResonance::Synchronous) {
        mean.meanAnomaly = lambda - mean.raan - mean.argPerigee + theta;
    } else {
        mean.meanAnomaly = lambda - 2.0 * mean.raan + 2.0 * theta;
    }
    mean.meanMotion = m_epoch.meanMotion + (n - m_epoch.meanMotion);
}

void CDeepSpace::ApplyPeriodic(double t, SMeanElements& mean) const {
    // Each body's angle is its epoch mean longitude advanced linearly by its mean motion over t.
    const SPhase sun = BodyPhase(m_sun.meanLongitude + kSunMeanMotion * t, kSunEcc);
    const SPhase moon = BodyPhase(m_moon.meanLongitude + kMoonMeanMotion * t, kMoonEcc);
    // The lunar-solar long-period periodics (Spacetrack Report #3, DEEP, periodic terms):
    // each body's terms first, then their sum.
    const auto sum = [&](double SBodyTerms::*c2, double SBodyTerms::*c3, double SBodyTerms::*c4) {
        double bySun = m_sun.*c2 * sun.f2 + m_sun.*c3 * sun.f3;
        double byMoon = m_moon.*c2 * moon.f2 + m_moon.*c3 * moon.f3;
        if (c4 != nullptr) {
            bySun += m_sun.*c4 * sun.sinF;
            byMoon += m_moon.*c4 * moon.sinF;
        }
        return bySun + byMoon;
    };
    const double de = sum(&SBodyTerms::e2, &SBodyTerms::e3, nullptr);
    const double di = sum(&SBodyTerms::i2, &SBodyTerms::i3, nullptr);
    const double dl = sum(&SBodyTerms::l2, &SBodyTerms::l3, &SBodyTerms::l4);
    const double dgh = sum(&SBodyTerms::gh2, &SBodyTerms::gh3, &SBodyTerms::gh4);
    double dh = sum(&SBodyTerms::h2, &SBodyTerms::h3, nullptr);

    // Inclination and eccentricity take their terms first, because the test below uses the
    // corrected inclination and its sine and cosine.
    mean.inclination += di;
    mean.eccentricity += de;
    const double sinI = std::sin(mean.inclination);
    const double cosI = std::cos(mean.inclination);
    // From 0.2 up, the node correction is divided by sin i and the argument takes dgh less cos i
    // times it.
    if (mean.inclination >= 0.2) {
        dh /= sinI;
        mean.argPerigee += dgh - cosI * dh;
        mean.raan += dh;
        mean.meanAnomaly += dl;
        return;
    }
    // Low inclination: apply the node's and inclination's terms to the node vector
    // (Lyddane's form), since dh / sin(i) grows without bound as i goes to zero.
    const double sinNode = std::sin(mean.raan);
    const double cosNode = std::cos(mean.raan);
    // alpha and beta are sin i times the node's sine and cosine plus their first-order changes
    // from dh and di; atan2 then gives the new node without dividing by sin i.
    const double alpha = sinI * sinNode + (dh * cosNode + di * cosI * sinNode);
    const double beta = sinI * cosNode + (-dh * sinNode + di * cosI * cosNode);
    const double node = std::fmod(mean.raan, kTwoPi);
    // longitude holds mean anomaly plus argument plus cos i times node, with their corrections, so
    // the argument can be recovered once the node and mean anomaly are updated.
    const double longitude =
        mean.meanAnomaly + mean.argPerigee + cosI * node + (dl + dgh - di * node * sinI);
    double newNode = std::atan2(alpha, beta);
    // Keep the node on the same turn as before.
    if (std::fabs(node - newNode) > kPi) {
        newNode += newNode < node ? kTwoPi : -kTwoPi;
    }
    mean.raan = newNode;
    mean.meanAnomaly += dl;
    mean.argPerigee = longitude - mean.meanAnomaly - cosI * newNode;
}

// Copies this orbit's coefficients into one lane of the group's deep-space arrays. The thirteen
// resonance coefficients go in a fixed order, synchronous m_d1 to m_d3 first and then the ten
// half-day ones; InitResonance sets only those of the orbit's own resonance.
void CDeepSpace::ToLane(lanegroup::SGroup& group, int lane) const {
    lanegroup::SDeepLanes& d = group.deepLanes;
    d.eccRate[lane] = m_dEccRate;
    d.incRate[lane] = m_dIncRate;
    d.meanAnomalyRate[lane] = m_dMeanAnomalyRate;
    d.argRate[lane] = m_dArgPerigeeRate;
    d.raanRate[lane] = m_dRaanRate;
    for (const auto& [from, to] : {std::pair{&m_sun, &d.sun}, std::pair{&m_moon, &d.moon}}) {
        to->e2[lane] = from->e2, to->e3[lane] = from->e3, to->i2[lane] = from->i2;
        to->i3[lane] = from->i3, to->l2[lane] = from->l2, to->l3[lane] = from->l3;
        to->l4[lane] = from->l4, to->gh2[lane] = from->gh2, to->gh3[lane] = from->gh3;
        to->gh4[lane] = from->gh4, to->h2[lane] = from->h2, to->h3[lane] = from->h3;
        to->meanLongitude[lane] = from->meanLongitude;
    }
    // The resonance kind is stored as its enum value in a double.
    d.resonance[lane] = static_cast<double>(m_resonance);
    d.lambdaRateFix[lane] = m_dLambdaRateFix;
    const double coefs[] = {m_d1,    m_d2,    m_d3,    m_d2201, m_d2211, m_d3210, m_d3222,
                            m_d4410, m_d4422, m_d5220, m_d5232, m_d5421, m_d5433};
    for (std::size_t k = 0; k < std::size(coefs); ++k) {
        d.resonanceCoef[k][lane] = coefs[k];
    }
    d.epochArg[lane] = m_epoch.argPerigee;
    d.epochArgRate[lane] = m_epoch.argPerigeeRate;
    d.siderealTime[lane] = m_epoch.siderealTime;
    d.epochMeanMotion[lane] = m_epoch.meanMotion;
    // The group flags accumulate over lanes, so one resonant or half-day lane sets them for the
    // whole group.
    group.anyResonance = group.anyResonance || m_resonance != EResonance::None;
    group.anyHalfDay = group.anyHalfDay || m_resonance == EResonance::HalfDay;
}
