// The kernels' sines and cosines (lanemath.h) against the C library's, lane by lane on a
// plain two-lane vector: within two units in the last place over the angles an orbit
// gives, the C library's own past the reduction's range, and a turn by a small angle or a
// large one as good as the sine of the sum.
#include "orbit/lanemath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

struct SPlainOps {
    typedef double V __attribute__((vector_size(16)));
    typedef long long M __attribute__((vector_size(16)));
    static V Each(V x, double (*f)(double)) { return V{f(x[0]), f(x[1])}; }
    static V Fma(V a, V b, V c) {
        return V{std::fma(a[0], b[0], c[0]), std::fma(a[1], b[1], c[1])};
    }
    static V Sin(V x) { return Each(x, std::sin); }
    static V Cos(V x) { return Each(x, std::cos); }
    static V Trunc(V x) { return Each(x, std::trunc); }
    static bool Any(M m) { return m[0] != 0 || m[1] != 0; }
};
using Math = lanemath::CMath<SPlainOps>;

// The difference in units in the last place of the larger.
double Ulps(double got, double want) {
    const double unit = std::ldexp(1.0, std::ilogb(std::max(std::fabs(want), 1e-300)) - 52);
    return std::fabs(got - want) / unit;
}

TEST(LaneMath, SinCosWithinTwoUnitsInTheLastPlace) {
    std::mt19937_64 random(29);
    double worst = 0;
    for (const double range : {1e-8, 0.5, 4.0, 100.0, 1e4, 1e7}) {
        std::uniform_real_distribution<double> angle(-range, range);
        for (int i = 0; i < 20000; ++i) {
            const SPlainOps::V x{angle(random), angle(random)};
            SPlainOps::V s, c;
            Math::SinCos(x, s, c);
            for (int k = 0; k < 2; ++k) {
                // Near a zero of its own the last place of the result is smaller than the
                // argument's rounding: there within 1e-16 absolute.
                const double ws = std::sin(x[k]), wc = std::cos(x[k]);
                ASSERT_TRUE(Ulps(s[k], ws) <= 2 || std::fabs(s[k] - ws) < 1e-16) << x[k];
                ASSERT_TRUE(Ulps(c[k], wc) <= 2 || std::fabs(c[k] - wc) < 1e-16) << x[k];
                worst = std::max({worst, std::fabs(ws) > 1e-3 ? Ulps(s[k], ws) : 0.0,
                                  std::fabs(wc) > 1e-3 ? Ulps(c[k], wc) : 0.0});
            }
        }
    }
    std::printf("largest difference %.2f units in the last place\n", worst);
    // Past the reduction's range, and in the quarter turns' corners, exactly.
    for (const double x : {3e8, -1e12, 0.0, -0.0}) {
        SPlainOps::V s, c;
        Math::SinCos(SPlainOps::V{x, 1.0}, s, c);
        EXPECT_EQ(s[0], std::sin(x)) << x;
        EXPECT_EQ(c[0], std::cos(x)) << x;
    }
    SPlainOps::V s, c;
    Math::SinCos(SPlainOps::V{NAN, 1.0}, s, c);
    EXPECT_TRUE(std::isnan(s[0]) && std::isnan(c[0]));
}

TEST(LaneMath, TurnsBySmallAndLargeAnglesAgreeWithTheSum) {
    for (const double d : {1e-9, -3e-4, 9e-3, 0.02, -1.5}) {
        const double a = 2.3;
        SPlainOps::V s{std::sin(a), std::sin(a)}, c{std::cos(a), std::cos(a)};
        Math::Turn(s, c, SPlainOps::V{d, d});
        EXPECT_NEAR(s[0], std::sin(a + d), 4e-16) << d;
        EXPECT_NEAR(c[0], std::cos(a + d), 4e-16) << d;
    }
    // One lane's large angle takes both lanes the long way; the small one is as good.
    SPlainOps::V s{0.0, 0.0}, c{1.0, 1.0};
    Math::Turn(s, c, SPlainOps::V{1e-3, 1.0});
    EXPECT_NEAR(s[0], std::sin(1e-3), 2e-19);
    EXPECT_NEAR(s[1], std::sin(1.0), 2e-16);
}

TEST(LaneMath, ModTwoPiIsTheLibrarysRemainder) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-1e5, 1e5);
    for (int i = 0; i < 20000; ++i) {
        const SPlainOps::V x{angle(random), wgs72::kTwoPi * (i % 50 - 25)};
        const SPlainOps::V r = Math::ModTwoPi(x);
        for (int k = 0; k < 2; ++k) {
            ASSERT_NEAR(r[k], std::fmod(x[k], wgs72::kTwoPi), 1e-15) << x[k];
        }
    }
}

} // namespace
