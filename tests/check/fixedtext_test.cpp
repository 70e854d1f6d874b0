// The ephemeris's fixed-notation writer gives std::to_chars's text for every value: random
// ones of every size a state has, exact ties, values a hair either side of a tie, signed
// zeros, values a hair below a power of ten and either side of where its integer path
// ends.
#include "check/fixedtext.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Expected(double value, int decimals) {
    char text[400];
    text[0] = ' ';
    const auto r =
        std::to_chars(text + 1, text + sizeof text, value, std::chars_format::fixed, decimals);
    return {text, r.ptr};
}

std::string Written(double value, int decimals) {
    std::string out;
    fixedtext::AppendFixed(out, value, decimals);
    return out;
}

TEST(FixedText, WritesWhatToCharsWrites) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1e-12,
                                  -1e-12,
                                  0.5,
                                  1.5,
                                  2.5,
                                  -2.5,
                                  1e300,
                                  -1e17,
                                  9.0e7,
                                  1.0e9,
                                  123456789.123456789,
                                  0.001953125};
    // Exact ties at 8 and 9 decimals (odd multiples of 2^-k), and their neighbours.
    for (int k = 1; k <= 30; ++k) {
        for (const double odd : {1.0, 3.0, 12345.0, 987654321.0}) {
            const double tie = std::ldexp(odd, -k);
            values.insert(values.end(),
                          {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)});
        }
    }
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(unit(random) * std::pow(10.0, i % 20 - 10));
    }
    // Just below and at each power of ten (rounding up carries into a new digit), and
    // either side of 2^53 scaled down, where the integer path hands over.
    for (int k = -10; k <= 17; ++k) {
        const double power = std::pow(10.0, k);
        values.insert(values.end(), {power, -power, std::nextafter(power, 0.0),
                                     power - 0.5 * std::pow(10.0, k > 0 ? 0 : k - 1)});
    }
    for (int decimals = 0; decimals <= 9; ++decimals) {
        const double limit = std::ldexp(1.0, 53) / std::pow(10.0, decimals);
        for (const double v : {limit, std::nextafter(limit, 0.0), std::nextafter(limit, 1e300),
                               std::nextafter(limit / 2, 0.0), limit / 2 + 0.5}) {
            values.insert(values.end(), {v, -v});
        }
    }
    for (const double v : values) {
        for (int decimals = 0; decimals <= 9; ++decimals) {
            ASSERT_EQ(Written(v, decimals), Expected(v, decimals)) << v << " " << decimals;
        }
    }
}

} // namespace
