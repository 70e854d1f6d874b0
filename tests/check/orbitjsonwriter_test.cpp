// An ephemeris state's JSON object, written without building one, is the JSON library's own
// text of that object, number for number: shortest forms, exponents, signed zeros and
// values that are no number.
#include "check/orbitjsonwriter.h"
#include "orbit/orbitmodel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds the object the writer must match: ordered_json keeps the keys in the order minutes, r, v,
// and dump with indent -1 gives compact text with NaN and infinities written as null.
std::string LibraryText(double minutes, const SOrbitState& s) {
    const nlohmann::ordered_json j = {
        {"minutes", minutes}, {"r", {s.r[0], s.r[1], s.r[2]}}, {"v", {s.v[0], s.v[1], s.v[2]}}};
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TEST(OrbitJsonWriter, StatesAreTheLibrarysText) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -7000.0,
                                  0.1,
                                  1e-5,
                                  1.5e-4,
                                  123456789012345.0,
                                  1e15,
                                  1e16,
                                  -1e300,
                                  5e-324,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    // The fixed seed makes every run test the same numbers; the scale 10^(i % 30 - 12) sweeps
    // magnitudes from 1e-12 (i = 0) up to 1e17 (i = 29).
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(unit(random) * std::pow(10.0, i % 30 - 12));
    }
    COrbitJsonWriter writer(0);
    std::string written;
    // A window of seven values slides one place at a time: values[i] is the minutes, the next
    // three r and the last three v, so each value appears in every slot.
    for (std::size_t i = 0; i + 7 <= values.size(); ++i) {
        const SOrbitState s{{values[i + 1], values[i + 2], values[i + 3]},
                            {values[i + 4], values[i + 5], values[i + 6]}};
        const std::size_t from = written.size();
        // AddState appends to the shared string: a comma separates each state from the one before
        // it, and the first state gets none.
        writer.AddState(written, values[i], s);
        ASSERT_EQ(written.substr(from), (i == 0 ? "" : ",") + LibraryText(values[i], s));
    }
}

} // namespace
