// The real sets of tests/data/tle, held to python-sgp4 (Debian's python3-sgp4) at the
// epoch, 6 hours, 1 day and 7 days within 1e-6 km and km/s; skipped without it, failed
// without it in CI.
#include "orbit/orbitmodel.h"
#include "orbit/wgs72.h"
#include "peers.h"
#include "rules/realsets.h"
#include "rules/tleelements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs an external script through python3 on every data file at once, parses its output into
// reference values keyed by file and set number, and checks the orbit model's sizes, error codes
// and states against them. RealFiles fixes the file list and its order, PythonStates turns the
// script's one line per set into numbers, and the test walks the same files with the local reader,
// matching each set to its key. These four times must match the --minutes list passed to the
// script, in the same order, since the expected values are laid out per time in that order.
const double kMinutes[] = {0.0, 360.0, 1440.0, 10080.0};

std::vector<std::string> RealFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ORVANTA_TLE_DATA)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") {
            files.push_back(entry.path().string());
        }
    }
    // Sorting keeps the command line and the walk below in the same order, independent of the
    // directory iterator's unspecified order.
    std::sort(files.begin(), files.end());
    return files;
}

// python-sgp4's words for each set it reads, by "FILE:LINE".
std::map<std::string, std::vector<double>> PythonStates(const std::vector<std::string>& files) {
    std::string command = "/usr/bin/python3 " ORVANTA_ORBIT_TESTS "/sgp4_reference.py";
    for (const std::string& f : files) {
        // Each path is wrapped in single quotes so that a path with spaces reaches the script as
        // one argument.
        command += " '" + f + "'";
    }
    command += " --minutes 0,360,1440,10080";
    std::map<std::string, std::vector<double>> states;
    // Using pclose as the deleter closes the pipe and waits for the script on every return path;
    // if popen fails, the map comes back empty and the size assertion in the test fails.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return states;
    }
    std::string text;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) {
        text.append(buffer, n);
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        // Each line is a key followed by numbers; strtod turns a word that is not a number into 0.
        std::vector<double>& values = states[key];
        for (std::string w; words >> w;) {
            values.push_back(std::strtod(w.c_str(), nullptr));
        }
    }
    return states;
}

TEST(OrbitAgainstPython, RealSetsAgreeAtFourTimes) {
    ORVANTA_NEEDS_PEER(peers::HasPythonSgp4(), "python3-sgp4");
    const std::vector<std::string> files = RealFiles();
    const std::map<std::string, std::vector<double>> python = PythonStates(files);
    ASSERT_GT(python.size(), 30000u);

    std::size_t compared = 0, stops = 0, refused = 0;
    for (const std::string& file : files) {
        for (const tletest::SRealPair& set : tletest::PairsOf(ReadFile(file))) {
            const auto it = python.find(file + ":" + std::to_string(set.number));
            if (it == python.end()) {
                continue; // a set python-sgp4 does not read
            }
            SCOPED_TRACE(file + ":" + std::to_string(set.number));
            SElements elements;
            ASSERT_TRUE(tleelements::Read(set.line1, set.line2, elements));
            if (elements.nEphemerisType == SElements::kSgp4Xp) {
                // Ephemeris type 4 (SGP4-XP): python-sgp4 runs SGP4 on it, the model refuses.
                SOrbitState state{};
                EXPECT_EQ(COrbitModel(elements).Propagate(0, state), EOrbitError::OtherTheory);
                ++refused;
                continue;
            }
            const std::vector<double>& want = it->second;
            // Three sizes in Earth radii come first, then a seven-value record for each of the
            // four times: the error code, then r and v. For example, the record for 1440 minutes
            // starts at index 3 + 7 * 2 = 17.
            ASSERT_EQ(want.size(), 3u + 4u * 7u);
            COrbitModel model(elements);
            EXPECT_NEAR(model.SemiMajorAxisKm(), want[0] * wgs72::kEarthRadiusKm, 1e-6);
            EXPECT_NEAR(model.PerigeeHeightKm(), want[1] * wgs72::kEarthRadiusKm, 1e-6);
            EXPECT_NEAR(model.ApogeeHeightKm(), want[2] * wgs72::kEarthRadiusKm, 1e-6);
            for (std::size_t k = 0; k < 4; ++k) {
                const double* w = &want[3 + 7 * k];
                SOrbitState state{};
                const EOrbitError error = model.Propagate(kMinutes[k], state);
                ASSERT_EQ(static_cast<int>(error), static_cast<int>(w[0]))
                    << "at " << kMinutes[k] << " minutes";
                if (error != EOrbitError::None) {
                    ++stops;
                    continue;
                }
                for (int i = 0; i < 3; ++i) {
                    ASSERT_NEAR(state.r[i], w[1 + i], 1e-6) << "r at " << kMinutes[k];
                    ASSERT_NEAR(state.v[i], w[4 + i], 1e-6) << "v at " << kMinutes[k];
                }
            }
            ++compared;
        }
    }
    // Every key python produced must be matched by a set read here, either compared or refused, so
    // a set the local pairing skips makes this fail.
    EXPECT_EQ(compared + refused, python.size());
    EXPECT_EQ(refused, 1u); // the one such set of the published verification run
    std::printf("%zu sets compared, %zu stops agreed\n", compared, stops);
}

} // namespace
