#pragma once

#include "orbit/orbitmodel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct SElements;
namespace lanegroup {
struct SGroup;
}

// The orbit model for many sets at many times at once: the sets side by side, one per lane
// of a vector kernel (eight with AVX-512, four with AVX2), near earth and deep space apart.
// Each state is COrbitModel's within 1e-9 km and 1e-12 km/s, with its error codes at the
// same times; the scalar path is COrbitModel itself.
//
// The path is the best the processor runs, chosen at run time; ORVANTA_ORBITPATH forces
// one (avx512, avx2, scalar).
enum class EBatchPath : std::uint8_t { Avx512, Avx2, Scalar };

namespace batchpath {

// The best path this processor runs.
EBatchPath Best();
bool Runs(EBatchPath path);
// The path in force: Best, or what ORVANTA_ORBITPATH named.
EBatchPath InForce();
// "avx512", "avx2", "scalar".
const char* Name(EBatchPath path);
// Takes ORVANTA_ORBITPATH when set: nullptr when it names a path this processor runs (or is
// unset), otherwise what is wrong with it. Before any thread propagates.
const char* UseFromEnvironment();

} // namespace batchpath

class CBatchPropagator {
public:
    explicit CBatchPropagator(const std::vector<SElements>& sets,
                              EBatchPath path = batchpath::InForce());
    ~CBatchPropagator();
    CBatchPropagator(const CBatchPropagator&) = delete;
    CBatchPropagator& operator=(const CBatchPropagator&) = delete;

    std::size_t Size() const { return m_models.size(); }
    EBatchPath Path() const { return m_path; }

    // Every set at every time (minutes from its epoch): the state and the error of set s at
    // times[k] at s * times.size() + k. A state whose time failed is left as it was.
    void Propagate(const std::vector<double>& times, std::vector<SOrbitState>& states,
                   std::vector<SOrbitError>& errors);

private:
    void PropagateScalar(std::size_t set, const std::vector<double>& times,
                         std::vector<SOrbitState>& states, std::vector<SOrbitError>& errors);
    void AddGroups(const std::vector<std::size_t>& sets, bool deepSpace);

    EBatchPath m_path;
    std::vector<COrbitModel> m_models; // never reallocated: the groups point into them
    std::vector<lanegroup::SGroup> m_groups;
    std::vector<std::array<std::size_t, 8>> m_groupSets; // each lane's set
    std::vector<std::size_t> m_scalarSets;               // the sets no kernel takes
};
