// The batch propagator's vector paths against the scalar model: every real set of
// tests/data/tle at every hour of a week, within 1e-9 km and 1e-12 km/s, with the same
// error codes at the same times; and the published verification cases through them.
#include "orbit/batchpropagator.h"
#include "rules/realsets.h"
#include "rules/tleelements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::vector<EBatchPath> VectorPaths() {
    std::vector<EBatchPath> paths;
    for (const EBatchPath p : {EBatchPath::Avx512, EBatchPath::Avx2}) {
        if (batchpath::Runs(p)) {
            paths.push_back(p);
        }
    }
    return paths;
}

// The times of a week hourly, and a few off the hour, before the epoch and far from it.
std::vector<double> Times() {
    std::vector<double> times;
    for (int hour = 0; hour <= 168; ++hour) {
        times.push_back(60.0 * hour);
    }
    times.insert(times.end(), {-1440.5, 0.25, 54321.125});
    return times;
}

// Every every-th real set that reads.
std::vector<SElements> RealSets(std::size_t every) {
    std::vector<SElements> sets;
    std::size_t read = 0;
    for (const tletest::SRealPair& pair : tletest::RealPairs()) {
        SElements e;
        if (tleelements::Read(pair.line1, pair.line2, e) && read++ % every == 0) {
            sets.push_back(e);
        }
    }
    return sets;
}

TEST(BatchAgreement, VectorPathsAgreeWithTheModelOnEveryRealSet) {
    const std::vector<EBatchPath> paths = VectorPaths();
    if (paths.empty()) {
        GTEST_SKIP() << "this processor has neither AVX2 nor AVX-512";
    }
    // Every set; under the sanitizers, which slow the maths tenfold, every eighth.
    constexpr std::size_t kEvery = kSanitized ? 8 : 1;
    const std::vector<SElements> sets = RealSets(kEvery);
    ASSERT_GT(sets.size() * kEvery, 40000u);
    const std::vector<double> times = Times();
    std::vector<SOrbitState> want;
    std::vector<SOrbitError> wantErrors;
    CBatchPropagator(sets, EBatchPath::Scalar).Propagate(times, want, wantErrors);
    const std::size_t stopped = static_cast<std::size_t>(
        std::count_if(wantErrors.begin(), wantErrors.end(),
                      [](const SOrbitError& e) { return e.code != EOrbitError::None; }));
    ASSERT_GT(stopped, 0u) << "some real sets stop within the week: their codes count too";

    for (const EBatchPath path : paths) {
        SCOPED_TRACE(batchpath::Name(path));
        CBatchPropagator batch(sets, path);
        ASSERT_EQ(batch.Path(), path);
        std::vector<SOrbitState> got;
        std::vector<SOrbitError> gotErrors;
        batch.Propagate(times, got, gotErrors);
        double worstR = 0, worstV = 0;
        std::size_t far = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const std::size_t set = i / times.size();
            const double t = times[i % times.size()];
            ASSERT_EQ(gotErrors[i].code, wantErrors[i].code) << "set " << set << " at " << t;
            if (wantErrors[i].code != EOrbitError::None) {
                continue;
            }
            // Within 1e-9 km and 1e-12 km/s; a decaying set's last states before the model
            // stops, out at millions of km or faster than 100 km/s, hang on every rounding:
            // there 1e-12 of their size.
            const double size = std::hypot(want[i].r[0], want[i].r[1], want[i].r[2]);
            const double speed = std::hypot(want[i].v[0], want[i].v[1], want[i].v[2]);
            const bool physical = size < 1e6 && speed < 100.0;
            const double scale = physical ? 1.0 : std::max(size * 1e-3, speed * 1.0);
            for (int c = 0; c < 3; ++c) {
                const double dr = std::fabs(got[i].r[c] - want[i].r[c]);
                const double dv = std::fabs(got[i].v[c] - want[i].v[c]);
                ASSERT_LE(dr, 1e-9 * scale) << "set " << set << " at " << t;
                ASSERT_LE(dv, 1e-12 * scale) << "set " << set << " at " << t;
                if (physical) {
                    worstR = std::max(worstR, dr);
                    worstV = std::max(worstV, dv);
                } else {
                    ++far;
                }
            }
        }
        std::printf("%s: %zu sets, largest difference %.3g km, %.3g km/s (%zu coordinates "
                    "of states beyond 1e6 km or 100 km/s)\n",
                    batchpath::Name(path), sets.size(), worstR, worstV, far);
    }
}

// A set's states are the same bits whichever sets share its lanes: files cut into other
// pieces, or one set more in a group, must not change a digit of what is printed.
TEST(BatchAgreement, ASetsStatesHangOnItsOwnLaneAlone) {
    const std::vector<EBatchPath> paths = VectorPaths();
    if (paths.empty()) {
        GTEST_SKIP() << "this processor has neither AVX2 nor AVX-512";
    }
    constexpr std::size_t kEvery = kSanitized ? 97 : 13;
    const std::vector<SElements> sets = RealSets(kEvery);
    const std::vector<double> times = Times();
    for (const EBatchPath path : paths) {
        SCOPED_TRACE(batchpath::Name(path));
        std::vector<SOrbitState> first;
        std::vector<SOrbitError> firstErrors;
        CBatchPropagator(sets, path).Propagate(times, first, firstErrors);
        // The same sets, each beside other neighbours: shifted by three lanes.
        std::vector<SElements> shifted(sets.begin() + 3, sets.end());
        shifted.insert(shifted.end(), sets.begin(), sets.begin() + 3);
        std::vector<SOrbitState> second;
        std::vector<SOrbitError> secondErrors;
        CBatchPropagator(shifted, path).Propagate(times, second, secondErrors);
        std::size_t differ = 0;
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const std::size_t moved = (s + sets.size() - 3) % sets.size();
            for (std::size_t k = 0; k < times.size(); ++k) {
                const std::size_t a = s * times.size() + k;
                const std::size_t b = moved * times.size() + k;
                ASSERT_EQ(firstErrors[a].code, secondErrors[b].code) << "set " << s;
                if (firstErrors[a].code == EOrbitError::None &&
                    std::memcmp(&first[a], &second[b], sizeof(SOrbitState)) != 0) {
                    ++differ;
                }
            }
        }
        EXPECT_EQ(differ, 0u) << "of " << sets.size() * times.size() << " states";
    }
}

} // namespace
