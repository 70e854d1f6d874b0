#pragma once

#include "orbit/deepspace.h"
#include "orbit/orbiterror.h"

// Eight sets side by side, one per lane of the batch propagator's vector kernels: the
// constants a model's initialisation works out, each as an array over the lanes, so that
// a kernel loads one quantity of all its sets at once. AVX-512 takes the eight at a time,
// AVX2 four. Lanes past count repeat lane 0; their results are dropped.
namespace lanegroup {

inline constexpr int kLanes = 8;

// A perturbing body's long-period coefficients (CDeepSpace's), over the lanes.
struct SBodyLanes {
    alignas(64) double e2[kLanes], e3[kLanes], i2[kLanes], i3[kLanes], l2[kLanes], l3[kLanes],
        l4[kLanes], gh2[kLanes], gh3[kLanes], gh4[kLanes], h2[kLanes], h3[kLanes];
    alignas(64) double meanLongitude[kLanes];
};

// The deep-space constants of the lanes (CDeepSpace's): the lunar-solar secular rates and
// periodic terms, and the resonance's.
struct SDeepLanes {
    alignas(64) double eccRate[kLanes], incRate[kLanes],
        meanAnomalyRate[kLanes], argRate[kLanes], raanRate[kLanes];
    SBodyLanes sun, moon;
    alignas(64) double resonance[kLanes]; // CDeepSpace::EResonance
    alignas(64) double lambdaRateFix[kLanes];
    // d1, d2, d3 of the 24-hour orbit, then d2201 ... d5433 of the 12-hour one.
    alignas(64) double resonanceCoef[13][kLanes];
    alignas(64) double epochArg[kLanes], epochArgRate[kLanes], siderealTime[kLanes],
        epochMeanMotion[kLanes];
};

struct SGroup {
    int count = 0;
    bool deepSpace = false; // all lanes near earth, or all deep space
    bool anyFullDrag = false;
    bool anyResonance = false;
    bool anyHalfDay = false;
    // Deep space: each lane's resonance integrator, whose whole steps it caches.
    CDeepSpace* deep[kLanes] = {};
    SDeepLanes deepLanes;

    // Mean elements at the epoch, radians and radians per minute.
    alignas(64) double ecc[kLanes];
    alignas(64) double inc[kLanes];
    alignas(64) double raan[kLanes];
    alignas(64) double arg[kLanes];
    alignas(64) double meanAnomaly[kLanes];
    alignas(64) double meanMotion[kLanes];
    alignas(64) double bstar[kLanes];
    alignas(64) double semiMajorAxis[kLanes];
    alignas(64) double sinI[kLanes];
    alignas(64) double cosI[kLanes];
    // Secular rates and drag coefficients.
    alignas(64) double meanAnomalyRate[kLanes];
    alignas(64) double argRate[kLanes];
    alignas(64) double raanRate[kLanes];
    alignas(64) double eta[kLanes];
    alignas(64) double c1[kLanes];
    alignas(64) double c4[kLanes];
    alignas(64) double c5[kLanes];
    alignas(64) double d2[kLanes];
    alignas(64) double d3[kLanes];
    alignas(64) double d4[kLanes];
    alignas(64) double argDragCoef[kLanes];
    alignas(64) double meanAnomalyDragCoef[kLanes];
    alignas(64) double raanDragCoef[kLanes];
    alignas(64) double t2[kLanes];
    alignas(64) double t3[kLanes];
    alignas(64) double t4[kLanes];
    alignas(64) double t5[kLanes];
    alignas(64) double delta0[kLanes];
    alignas(64) double sinM0[kLanes];
    alignas(64) double longitudeCoef[kLanes];
    alignas(64) double ayCoef[kLanes];
    alignas(64) double con41[kLanes];
    alignas(64) double x1mth2[kLanes];
    alignas(64) double x7thm1[kLanes];
    alignas(64) double fullDrag[kLanes]; // 1 where the higher-order drag terms apply
};

// One time's states of a group: position km, velocity km/s (TEME), and each lane's error.
struct SResult {
    alignas(64) double r[3][kLanes];
    alignas(64) double v[3][kLanes];
    int code[kLanes];
    double value[kLanes];
};

// The kernels: the group's lanes from first (0, or 4 for AVX2's second half) at minutes t
// from each set's epoch, t finite.
void PropagateAvx2(SGroup& group, int first, double t, SResult& result);
void PropagateAvx512(SGroup& group, double t, SResult& result);

} // namespace lanegroup
