// The resonance integrator of 24-hour and 12-hour orbits keeps its steps on both sides of
// the epoch: one model asked for times in any order (backward from far before the epoch,
// forward, to and fro across it) gives what a model started afresh at each time gives.
#include "orbit/orbitmodel.h"
#include "rules/tleelements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

struct SResonantSet {
    const char* name;
    const char* line1;
    const char* line2;
    // Positions (km) at -300000, -100000.5 and 150000 minutes by python-sgp4 2.15
    // (Debian's python3-sgp4), which integrates from the epoch at each call.
    double far[3][3];
};

// Real sets from tests/data/tle/celestrak-2026: a geostationary one and a Molniya-type
// 12-hour one.
const SResonantSet kSets[] = {
    {"24-hour",
     "1 20253U 89077A   26150.45666992 -.00000365  00000+0  00000+0 0  9997",
     "2 20253  12.4264 351.2729 0005805  31.1296 155.4228  1.00263215260388",
     {{-42143.556048, 534.378425, -1099.721928},
      {25518.166827, -32938.042027, -6372.884898},
      {35355.404465, -22690.764515, -3656.751405}}},
    {"12-hour",
     "1 47719U 21016A   26148.05507744 -.00000201  00000+0  00000+0 0  9993",
     "2 47719  63.2344  60.5575 7281048 269.8546  14.7307  2.00628608 38386",
     {{-1904.647990, -15327.876955, 4084.605831},
      {-20462.087800, -6244.308467, 34037.118784},
      {5388.176226, 1553.695418, -5459.110170}}},
};
const double kFarMinutes[] = {-300000.0, -100000.5, 150000.0};

void ExpectSameAsFresh(const SElements& elements, const std::vector<double>& times) {
    COrbitModel walked(elements);
    for (const double t : times) {
        SOrbitState state{}, fresh{};
        const EOrbitError error = walked.Propagate(t, state);
        const EOrbitError freshError = COrbitModel(elements).Propagate(t, fresh);
        ASSERT_EQ(error, freshError) << t;
        for (int i = 0; i < 3; ++i) {
            ASSERT_NEAR(state.r[i], fresh.r[i], 1e-9) << t;
            ASSERT_NEAR(state.v[i], fresh.v[i], 1e-12) << t;
        }
    }
}

TEST(Resonance, OneModelGivesWhatAFreshStartGivesInAnyOrder) {
    for (const SResonantSet& set : kSets) {
        SCOPED_TRACE(set.name);
        SElements elements;
        ASSERT_TRUE(tleelements::Read(set.line1, set.line2, elements));
        // Far from the epoch, as a peer that starts over each time has it (the epochs
        // differ by microseconds, hence a millimetre's room).
        for (int k = 0; k < 3; ++k) {
            SOrbitState state{};
            ASSERT_EQ(COrbitModel(elements).Propagate(kFarMinutes[k], state), EOrbitError::None);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(state.r[i], set.far[k][i], 1e-3) << kFarMinutes[k];
            }
        }
        // Backward towards the epoch over many blocks of steps, on whole steps and off them.
        std::vector<double> backward;
        for (double t = -300000.0; t <= 0.0; t += 997.0) {
            backward.push_back(t);
        }
        backward.push_back(-720.0 * 64);
        ExpectSameAsFresh(elements, backward);
        // Random times on both sides, so that blocks are left and taken up again.
        std::mt19937 random(29);
        std::uniform_real_distribution<double> minutes(-200000.0, 200000.0);
        std::vector<double> scattered;
        for (int i = 0; i < 300; ++i) {
            scattered.push_back(i % 3 == 0 ? 720.0 * std::round(minutes(random) / 720.0)
                                           : minutes(random));
        }
        ExpectSameAsFresh(elements, scattered);
    }
}

} // namespace
