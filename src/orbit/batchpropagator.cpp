/*
 * Chooses at run time which vector path propagates orbits, and runs many element sets over many
 * times at once. The constructor builds one COrbitModel per set and sends refused or highly
 * eccentric sets to a scalar list. It packs the rest, near earth and deep space apart, into lane
 * groups whose fields are copied out of the models, including pointers to each model's deep-space
 * data. Propagate fills a flat output, first from the scalar models, then group by group and time
 * by time through the AVX-512 or AVX2 kernel. The environment override must be applied before a
 * path is read, since Forced keeps one value for the process.
 */
#include "orbit/batchpropagator.h"

#include "elements/elements.h"
#include "orbit/lanegroup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if !(defined(__GNUC__) && defined(__x86_64__))
// Elsewhere only the scalar path runs; the kernels are never called.
namespace lanegroup {
void PropagateAvx2(SGroup&, int, double, SResult&) {}
void PropagateAvx512(SGroup&, double, SResult&) {}
} // namespace lanegroup
#endif

namespace batchpath {

namespace {

// A function-local static, so it starts as Best on first use and afterwards holds whatever
// UseFromEnvironment stores there; InForce reads it, and the constructor's default argument takes
// it.
EBatchPath& Forced() {
    static EBatchPath path = Best();
    return path;
}

} // namespace

#if defined(__GNUC__) && defined(__x86_64__)
// AVX-512 is taken only with both the F and DQ extensions, and AVX2 only together with FMA;
// failing both, the scalar path is chosen.
EBatchPath Best() {
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) {
        return EBatchPath::Avx512;
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        return EBatchPath::Avx2;
    }
    return EBatchPath::Scalar;
}
#else
EBatchPath Best() {
    return EBatchPath::Scalar;
}
#endif

// Relies on the enum order Avx512, Avx2, Scalar: a path runs when it is no wider than the best, so
// with Best at Avx2, Avx2 and Scalar run and Avx512 does not.
bool Runs(EBatchPath path) {
    return static_cast<int>(path) >= static_cast<int>(Best());
}

EBatchPath InForce() {
    return Forced();
}

// Scalar falls through to the shared return, so any value outside the three named ones also reads
// as scalar.
const char* Name(EBatchPath path) {
    switch (path) {
    case EBatchPath::Avx512:
        return "avx512";
    case EBatchPath::Avx2:
        return "avx2";
    case EBatchPath::Scalar:
        break;
    }
    return "scalar";
}

// Compares the variable exactly against the three names; a known name the processor cannot run, or
// an unknown one, leaves the path in force untouched. The store into the shared static is
// unsynchronised, hence the header's rule to call this before any thread propagates.
const char* UseFromEnvironment() {
    const char* name = std::getenv("ORVANTA_ORBITPATH");
    if (name == nullptr) {
        return nullptr;
    }
    for (const EBatchPath path : {EBatchPath::Avx512, EBatchPath::Avx2, EBatchPath::Scalar}) {
        if (std::strcmp(name, Name(path)) == 0) {
            if (!Runs(path)) {
                return "names a path this processor lacks";
            }
            Forced() = path;
            return nullptr;
        }
    }
    return "wants avx512, avx2 or scalar";
}

} // namespace batchpath

namespace {

// Sets at or above this eccentricity stay on the scalar path, as the constructor explains.
constexpr double kMaxKernelEccentricity = 0.9;

} // namespace

// A requested path the processor cannot run falls back to scalar, not to the best one it can.
CBatchPropagator::CBatchPropagator(const std::vector<SElements>& sets, EBatchPath path)
    : m_path(batchpath::Runs(path) ? path : EBatchPath::Scalar) {
    // Reserving the full count before emplacing keeps m_models from reallocating, which AddGroups
    // needs because it stores pointers to each model's deep-space data.
    m_models.reserve(sets.size());
    for (const SElements& e : sets) {
        m_models.emplace_back(e);
    }
    // On the scalar path no groups are built; every set is propagated by its own model.
    if (m_path == EBatchPath::Scalar) {
        for (std::size_t s = 0; s < m_models.size(); ++s) {
            m_scalarSets.push_back(s);
        }
        return;
    }
    std::vector<std::size_t> nearEarth, deepSpace;
    for (std::size_t s = 0; s < m_models.size(); ++s) {
        const COrbitModel& m = m_models[s];
        // The scalar model takes a set it refuses, which fails at every time, and one so
        // eccentric that Kepler's equation near its perigee magnifies the roundings of a
        // sine (the kernels' differ from the C library's scalar ones by a few units in the
        // last place) past 1e-9 km.
        if (m.IsRefused() || m.m_dEcc >= kMaxKernelEccentricity) {
            m_scalarSets.push_back(s);
        } else {
            (m.IsDeepSpace() ? deepSpace : nearEarth).push_back(s);
        }
    }
    // Near-earth and deep-space sets never share a group, so each group's deepSpace flag holds for
    // all its lanes.
    AddGroups(nearEarth, false);
    AddGroups(deepSpace, true);
}

CBatchPropagator::~CBatchPropagator() = default;

// Cuts the list into runs of kLanes sets. In a short last run the unused lanes repeat the run's
// first set, so the kernels compute on real elements, while count limits which lanes are read
// back. With eight lanes, 11 sets give a group of count 8 and one of count 3 whose lanes 3 to 7
// copy the set at position 8.
void CBatchPropagator::AddGroups(const std::vector<std::size_t>& sets, bool deepSpace) {
    using lanegroup::kLanes;
    for (std::size_t begin = 0; begin < sets.size(); begin += kLanes) {
        // Each group and its lane-to-set table are pushed together, so they share an index, which
        // Propagate relies on.
        lanegroup::SGroup& g = m_groups.emplace_back();
        std::array<std::size_t, kLanes>& lanes = m_groupSets.emplace_back();
        g.count = static_cast<int>(std::min<std::size_t>(kLanes, sets.size() - begin));
        g.deepSpace = deepSpace;
        for (int k = 0; k < kLanes; ++k) {
            const std::size_t s = sets[begin + static_cast<std::size_t>(k < g.count ? k : 0)];
            lanes[static_cast<std::size_t>(k)] = s;
            COrbitModel& m = m_models[s];
            g.deep[k] = &m.m_deep;
            // Padding lanes repeat a real set, so they cannot set this flag on their own.
            g.anyFullDrag = g.anyFullDrag || m.HasFullDrag();
            g.ecc[k] = m.m_dEcc;
            g.inc[k] = m.m_dInc;
            g.raan[k] = m.m_dRaan;
            g.arg[k] = m.m_dArg;
            g.meanAnomaly[k] = m.m_dMeanAnomaly;
            g.meanMotion[k] = m.m_dMeanMotion;
            g.bstar[k] = m.m_dBstar;
            g.semiMajorAxis[k] = m.m_dSemiMajorAxis;
            g.sinI[k] = m.m_dSinI;
            g.cosI[k] = m.m_dCosI;
            g.meanAnomalyRate[k] = m.m_dMeanAnomalyRate;
            g.argRate[k] = m.m_dArgRate;
            g.raanRate[k] = m.m_dRaanRate;
            g.eta[k] = m.m_dEta;
            g.c1[k] = m.m_dC1;
            g.c4[k] = m.m_dC4;
            g.c5[k] = m.m_dC5;
            g.d2[k] = m.m_dD2;
            g.d3[k] = m.m_dD3;
            g.d4[k] = m.m_dD4;
            g.argDragCoef[k] = m.m_dArgDragCoef;
            g.meanAnomalyDragCoef[k] = m.m_dMeanAnomalyDragCoef;
            g.raanDragCoef[k] = m.m_dRaanDragCoef;
            g.t2[k] = m.m_dT2;
            g.t3[k] = m.m_dT3;
            g.t4[k] = m.m_dT4;
            g.t5[k] = m.m_dT5;
            g.delta0[k] = m.m_dDelta0;
            g.sinM0[k] = m.m_dSinM0;
            g.longitudeCoef[k] = m.m_dLongitudeCoef;
            g.ayCoef[k] = m.m_dAyCoef;
            g.con41[k] = m.m_dThreeCos2Minus1;
            g.x1mth2[k] = m.m_dSinI2;
            g.x7thm1[k] = m.m_dSevenCos2Minus1;
            // The per-lane drag flag is kept as a double, 1.0 or 0.0, beside the other per-lane
            // values.
            g.fullDrag[k] = m.HasFullDrag() ? 1.0 : 0.0;
            // Only deep-space groups carry the lunar-solar and resonance data that ToLane copies.
            if (deepSpace) {
                m.m_deep.ToLane(g, k);
            }
        }
    }
}

// Writes this set's row of the flat output: with three times, set 2's results land at 6, 7 and 8.
// The error is read right after each call, so it belongs to that time.
void CBatchPropagator::PropagateScalar(std::size_t set, const std::vector<double>& times,
                                       std::vector<SOrbitState>& states,
                                       std::vector<SOrbitError>& errors) {
    COrbitModel& model = m_models[set];
    for (std::size_t k = 0; k < times.size(); ++k) {
        const std::size_t at = set * times.size() + k;
        model.Propagate(times[k], states[at]);
        errors[at] = model.LastError();
    }
}

// The outputs are sized to sets times times; elements already present keep their values, which is
// how a failed state stays as it was.
void CBatchPropagator::Propagate(const std::vector<double>& times, std::vector<SOrbitState>& states,
                                 std::vector<SOrbitError>& errors) {
    const std::size_t count = m_models.size() * times.size();
    states.resize(count);
    errors.resize(count);
    for (const std::size_t s : m_scalarSets) {
        PropagateScalar(s, times, states, errors);
    }
    // One result buffer serves every kernel call; only lanes below count are read from it.
    lanegroup::SResult result;
    for (std::size_t gi = 0; gi < m_groups.size(); ++gi) {
        lanegroup::SGroup& g = m_groups[gi];
        const std::array<std::size_t, 8>& lanes = m_groupSets[gi];
        for (std::size_t k = 0; k < times.size(); ++k) {
            const double t = times[k];
            // A non-finite time goes to each lane's scalar model instead of the kernel, so the
            // lane gets whatever state and error that model gives for it.
            if (!std::isfinite(t)) {
                for (int lane = 0; lane < g.count; ++lane) {
                    const std::size_t s = lanes[static_cast<std::size_t>(lane)];
                    const std::size_t at = s * times.size() + k;
                    m_models[s].Propagate(t, states[at]);
                    errors[at] = m_models[s].LastError();
                }
                continue;
            }
            if (m_path == EBatchPath::Avx512) {
                lanegroup::PropagateAvx512(g, t, result);
            } else {
                // Each AVX2 call covers four lanes from the offset given, so a group of more than
                // four takes a second call for lanes 4 to 7.
                lanegroup::PropagateAvx2(g, 0, t, result);
                if (g.count > 4) {
                    lanegroup::PropagateAvx2(g, 4, t, result);
                }
            }
            for (int lane = 0; lane < g.count; ++lane) {
                const std::size_t at = lanes[static_cast<std::size_t>(lane)] * times.size() + k;
                SOrbitError& error = errors[at];
                error = {static_cast<EOrbitError>(result.code[lane]), result.value[lane]};
                // Only a successful lane copies position and velocity; a failed one keeps the
                // state that was there.
                if (error.code == EOrbitError::None) {
                    for (int c = 0; c < 3; ++c) {
                        states[at].r[c] = result.r[c][lane];
                        states[at].v[c] = result.v[c][lane];
                    }
                } else {
                    error.value = result.value[lane];
                }
            }
        }
    }
}
