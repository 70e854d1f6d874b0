#pragma once

// SDP4's deep-space terms over the lanes of a batch propagator's group: CDeepSpace's
// equations, term by term in the same order, on the constants its ToLane laid out. The
// resonance integrator's whole steps still come from each lane's CDeepSpace, which caches
// them (one step per 720 minutes); the carry from the step to the time, the lunar-solar
// secular and long-period terms are the vectors'.

#include "orbit/deepspace.h"
#include "orbit/lanegroup.h"
#include "orbit/lanemath.h"
#include "orbit/wgs72.h"

namespace lanekernel {

template <class Ops> struct CDeepLanes {
    using V = typename Ops::V;
    using M = typename Ops::M;
    using Math = lanemath::CMath<Ops>;
    static constexpr int W = Ops::kWidth;

    struct SMean {
        V ecc, inc, raan, arg, meanAnomaly, meanMotion;
    };

    static V Splat(double x) { return V{} + x; }
    static V Select(M m, V a, V b) { return m ? a : b; }

    // The lunar-solar secular rates, then the resonance: the longitude and mean motion
    // carried from the last whole step before the time (Spacetrack Report #3, DEEP).
    static void ApplySecular(lanegroup::SGroup& g, int first, double time, SMean& m) {
        const lanegroup::SDeepLanes& d = g.deepLanes;
        const auto L = [first](const double* p) { return Ops::Load(p + first); };
        const V t = Splat(time);
        m.ecc = m.ecc + L(d.eccRate) * t;
        m.inc = m.inc + L(d.incRate) * t;
        m.arg = m.arg + L(d.argRate) * t;
        m.raan = m.raan + L(d.raanRate) * t;
        m.meanAnomaly = m.meanAnomaly + L(d.meanAnomalyRate) * t;
        if (!g.anyResonance) {
            return;
        }
        alignas(64) double stepTime[W], stepLambda[W], stepMotion[W];
        for (int k = 0; k < W; ++k) {
            const bool resonant = d.resonance[first + k] != 0.0;
            const CDeepSpace::SStep step =
                resonant ? g.deep[first + k]->ResonanceStep(time) : CDeepSpace::SStep{};
            stepTime[k] = step.time, stepLambda[k] = step.lambda, stepMotion[k] = step.motion;
        }
        const V lambda0 = Ops::Load(stepLambda);
        const V motion0 = Ops::Load(stepMotion);
        const V rateLambda = motion0 + L(d.lambdaRateFix);
        const V resonance = L(d.resonance);
        const M synchronous = resonance == 1.0;
        V motion, accel;
        Synchronous(d, first, lambda0, motion, accel);
        accel = accel * rateLambda;
        if (g.anyHalfDay) {
            V halfMotion, halfAccel;
            HalfDay(d, first, lambda0, Ops::Load(stepTime), halfMotion, halfAccel);
            motion = Select(synchronous, motion, halfMotion);
            accel = Select(synchronous, accel, halfAccel * rateLambda);
        }
        const V rest = t - Ops::Load(stepTime);
        const V n = motion0 + motion * rest + accel * rest * rest * 0.5;
        const V lambda = lambda0 + rateLambda * rest + motion * rest * rest * 0.5;
        const V theta = Math::ModTwoPi(L(d.siderealTime) + t * deepspace::kEarthRotation);
        const V meanAnomaly = Select(synchronous, lambda - m.raan - m.arg + theta,
                                     lambda - 2.0 * m.raan + 2.0 * theta);
        const M resonant = resonance != 0.0;
        m.meanAnomaly = Select(resonant, meanAnomaly, m.meanAnomaly);
        const V n0 = L(d.epochMeanMotion);
        m.meanMotion = Select(resonant, n0 + (n - n0), m.meanMotion);
    }

    // The lunar-solar long-period terms, and the sine and cosine of the inclination they
    // leave (before a negative one is turned over).
    static void ApplyPeriodic(const lanegroup::SGroup& g, int first, double time, SMean& m, V& sinI,
                              V& cosI) {
        using wgs72::kPi, wgs72::kTwoPi;
        const lanegroup::SDeepLanes& d = g.deepLanes;
        const auto L = [first](const double* p) { return Ops::Load(p + first); };
        const V t = Splat(time);
        const SPhase sun =
            Phase(L(d.sun.meanLongitude) + deepspace::kSunMeanMotion * t, deepspace::kSunEcc);
        const SPhase moon =
            Phase(L(d.moon.meanLongitude) + deepspace::kMoonMeanMotion * t, deepspace::kMoonEcc);
        const auto sum = [&](const double* sun2, const double* sun3, const double* moon2,
                             const double* moon3) {
            return (L(sun2) * sun.f2 + L(sun3) * sun.f3) +
                   (L(moon2) * moon.f2 + L(moon3) * moon.f3);
        };
        const auto sum4 = [&](const double* sun2, const double* sun3, const double* sun4,
                              const double* moon2, const double* moon3, const double* moon4) {
            return (L(sun2) * sun.f2 + L(sun3) * sun.f3 + L(sun4) * sun.sinF) +
                   (L(moon2) * moon.f2 + L(moon3) * moon.f3 + L(moon4) * moon.sinF);
        };
        const V de = sum(d.sun.e2, d.sun.e3, d.moon.e2, d.moon.e3);
        const V di = sum(d.sun.i2, d.sun.i3, d.moon.i2, d.moon.i3);
        const V dl = sum4(d.sun.l2, d.sun.l3, d.sun.l4, d.moon.l2, d.moon.l3, d.moon.l4);
        const V dgh = sum4(d.sun.gh2, d.sun.gh3, d.sun.gh4, d.moon.gh2, d.moon.gh3, d.moon.gh4);
        const V dh = sum(d.sun.h2, d.sun.h3, d.moon.h2, d.moon.h3);

        m.inc = m.inc + di;
        m.ecc = m.ecc + de;
        Math::SinCos(m.inc, sinI, cosI);
        const M high = m.inc >= 0.2;
        const V dhOverSin = dh / sinI;
        V arg = m.arg + (dgh - cosI * dhOverSin);
        V raan = m.raan + dhOverSin;
        if (Ops::Any(!high)) {
            // Low inclination: the node's and inclination's terms on the node vector
            // (Lyddane's form), since dh / sin(i) grows without bound as i goes to zero.
            V sinNode, cosNode;
            Math::SinCos(m.raan, sinNode, cosNode);
            const V alpha = sinI * sinNode + (dh * cosNode + di * cosI * sinNode);
            const V beta = sinI * cosNode + (-dh * sinNode + di * cosI * cosNode);
            const V node = Math::ModTwoPi(m.raan);
            const V longitude = m.meanAnomaly + m.arg + cosI * node + (dl + dgh - di * node * sinI);
            V newNode = Ops::Atan2(alpha, beta);
            // Keep the node on the same turn as before.
            const M turned = Math::Abs(node - newNode) > kPi;
            newNode = Select(
                turned, newNode + Select(newNode < node, Splat(kTwoPi), Splat(-kTwoPi)), newNode);
            raan = Select(high, raan, newNode);
            arg = Select(high, arg, longitude - (m.meanAnomaly + dl) - cosI * newNode);
        }
        m.raan = raan;
        m.arg = arg;
        m.meanAnomaly = m.meanAnomaly + dl;
    }

private:
    // A body's angle f on its own orbit and the periodic terms' factors of it.
    struct SPhase {
        V f2, f3, sinF;
    };
    static SPhase Phase(V meanAnomaly, double eccentricity) {
        V sinM, cosM, sinF, cosF;
        Math::SinCos(meanAnomaly, sinM, cosM);
        Math::SinCos(meanAnomaly + 2.0 * eccentricity * sinM, sinF, cosF);
        return {0.5 * sinF * sinF - 0.25, -0.5 * sinF * cosF, sinF};
    }

    // The 24-hour orbit's rate of the mean motion, and its rate less the factor d lambda/dt.
    static void Synchronous(const lanegroup::SDeepLanes& d, int first, V lambda, V& motion,
                            V& accel) {
        using namespace deepspace;
        const auto C = [&](int k) { return Ops::Load(d.resonanceCoef[k] + first); };
        V s1, c1, s2, c2, s3, c3;
        Math::SinCos(lambda - kPhase1, s1, c1);
        Math::SinCos(2.0 * (lambda - kPhase2), s2, c2);
        Math::SinCos(3.0 * (lambda - kPhase3), s3, c3);
        motion = C(0) * s1 + C(1) * s2 + C(2) * s3;
        accel = C(0) * c1 + 2.0 * C(1) * c2 + 3.0 * C(2) * c3;
    }

    // The 12-hour orbit's, its argument of perigee moving at the near-earth rate.
    static void HalfDay(const lanegroup::SDeepLanes& d, int first, V lambda, V stepTime, V& motion,
                        V& accel) {
        using namespace deepspace;
        const auto C = [&](int k) { return Ops::Load(d.resonanceCoef[k] + first); };
        const V w = Ops::Load(d.epochArg + first) + Ops::Load(d.epochArgRate + first) * stepTime;
        const V w2 = w + w;
        const V l2 = lambda + lambda;
        const V angles[10] = {w2 + lambda - kG22, lambda - kG22,      w + lambda - kG32,
                              -w + lambda - kG32, w2 + l2 - kG44,     l2 - kG44,
                              w + lambda - kG52,  -w + lambda - kG52, w + l2 - kG54,
                              -w + l2 - kG54};
        V s[10], c[10];
        for (int k = 0; k < 10; ++k) {
            Math::SinCos(angles[k], s[k], c[k]);
        }
        // d2201 d2211 d3210 d3222 d4410 d4422 d5220 d5232 d5421 d5433, from coefficient 3.
        motion = C(3) * s[0] + C(4) * s[1] + C(5) * s[2] + C(6) * s[3] + C(7) * s[4] + C(8) * s[5] +
                 C(9) * s[6] + C(10) * s[7] + C(11) * s[8] + C(12) * s[9];
        accel = C(3) * c[0] + C(4) * c[1] + C(5) * c[2] + C(6) * c[3] + C(9) * c[6] + C(10) * c[7] +
                2.0 * (C(7) * c[4] + C(8) * c[5] + C(11) * c[8] + C(12) * c[9]);
    }
};

} // namespace lanekernel
