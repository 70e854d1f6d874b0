// The published SGP4 verification run: every case of SGP4-VER.TLE over its own times,
// held to the reference output within 2e-7 km and km/s, and its error stops.
#include "orbit/orbitmodel.h"
#include "readfile.h"
#include "rules/realsets.h"
#include "rules/tleelements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SReferenceCase {
    std::string catalog;
    std::vector<std::vector<double>> states; // minutes, x, y, z, vx, vy, vz
};

// The cases of the reference output, in file order.
std::vector<SReferenceCase> ReadReference(const std::string& text) {
    std::vector<SReferenceCase> cases;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) {
            words.push_back(w);
        }
        if (words.size() == 2 && words[1] == "xx") {
            cases.push_back({words[0], {}});
        } else if (words.size() >= 7 && !cases.empty()) {
            std::vector<double> state;
            for (int i = 0; i < 7; ++i) {
                state.push_back(std::strtod(words[static_cast<std::size_t>(i)].c_str(), nullptr));
            }
            cases.back().states.push_back(state);
        }
    }
    return cases;
}

// The times a case runs: the epoch, then start, start + step, ... up to stop, and stop.
std::vector<double> CaseTimes(const std::string& line2) {
    std::istringstream in(line2.substr(69));
    double start = 0, stop = 0, step = 0;
    in >> start >> stop >> step;
    std::vector<double> times{0.0};
    if (start == 0.0) {
        start += step;
    }
    double t = start;
    for (int k = 1; t < stop; ++k) {
        times.push_back(t);
        t = start + k * step;
    }
    times.push_back(stop);
    return times;
}

TEST(OrbitVerification, EveryCaseAgreesWithTheReferenceRun) {
    const std::vector<tletest::SRealPair> sets =
        tletest::PairsOf(ReadFile(ORVANTA_TLE_DATA "/vallado/SGP4-VER.TLE"));
    const std::vector<SReferenceCase> reference =
        ReadReference(ReadFile(ORVANTA_SGP4_DATA "/tcppver.out"));
    ASSERT_EQ(sets.size(), 34u);
    ASSERT_EQ(reference.size(), 33u);

    std::vector<int> errors;
    std::size_t next = 0;
    double worstR = 0, worstV = 0;
    const SReferenceCase* previous = nullptr;
    for (const tletest::SRealPair& set : sets) {
        SElements elements;
        ASSERT_TRUE(tleelements::Read(set.line1, set.line2, elements)) << set.line1;
        if (elements.nEphemerisType == SElements::kSgp4Xp) {
            continue; // not in the reference: a set for another theory
        }
        ASSERT_LT(next, reference.size());
        const SReferenceCase& want = reference[next++];
        SCOPED_TRACE("case " + want.catalog);
        ASSERT_EQ(std::stol(set.line1.substr(2, 5)), std::stol(want.catalog));

        COrbitModel model(elements);
        std::size_t row = 0;
        for (double t : CaseTimes(set.line2)) {
            SOrbitState state{};
            const EOrbitError error = model.Propagate(t, state);
            if (error != EOrbitError::None) {
                errors.push_back(static_cast<int>(error));
                // The reference writes the epoch's line whatever happens: where the model
                // stops at the epoch, it repeats the previous case's last state.
                if (t == 0.0 && row == 0 && previous != nullptr) {
                    const std::vector<double>& stale = want.states.at(row++);
                    EXPECT_TRUE(std::equal(stale.begin() + 1, stale.end(),
                                           previous->states.back().begin() + 1));
                }
                EXPECT_EQ(row, want.states.size()) << "stopped at " << t << " minutes";
                break;
            }
            ASSERT_LT(row, want.states.size()) << "a state past the reference at " << t;
            const std::vector<double>& ref = want.states[row++];
            ASSERT_NEAR(ref[0], t, 1e-6);
            for (int i = 0; i < 3; ++i) {
                const double dr = std::fabs(state.r[i] - ref[1 + static_cast<std::size_t>(i)]);
                const double dv = std::fabs(state.v[i] - ref[4 + static_cast<std::size_t>(i)]);
                worstR = std::max(worstR, dr);
                worstV = std::max(worstV, dv);
                EXPECT_LE(dr, 2e-7) << "r[" << i << "] at " << t << " minutes";
                EXPECT_LE(dv, 2e-7) << "v[" << i << "] at " << t << " minutes";
            }
        }
        EXPECT_EQ(row, want.states.size());
        previous = &want;
    }
    EXPECT_EQ(next, reference.size());
    EXPECT_EQ(errors, (std::vector<int>{1, 1, 6, 6, 4, 3, 6}));
    std::printf("largest difference: %.3g km, %.3g km/s\n", worstR, worstV);
}

} // namespace
