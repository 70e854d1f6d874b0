#pragma once

// Sines and cosines for the batch propagator's kernels, inline over a vector of W doubles
// (Ops as lanekernel.h describes it): one argument reduction serves both, and an angle known
// to be small turns a sine and cosine already known instead of starting afresh. Within about
// a unit in the last place of the C library's; the agreement test holds them to it.

#include "orbit/wgs72.h"

namespace lanemath {

template <class Ops> struct CMath {
    using V = typename Ops::V;
    using M = typename Ops::M;

    static V Splat(double x) { return V{} + x; }
    static V Sel(M m, V a, V b) { return m ? a : b; }
    static V Abs(V x) { return V(M(x) & 0x7fffffffffffffffLL); }

    // std::fmod(x, 2 pi): x - q 2 pi is a double, which one fused multiply-add gives, and
    // a quotient that rounding put one off is set right.
    static V ModTwoPi(V x) {
        const V y = Splat(wgs72::kTwoPi);
        const V q = Ops::Trunc(x * (1.0 / wgs72::kTwoPi));
        V r = Ops::Fma(-q, y, x);
        const M positive = x >= 0.0;
        r = Sel(positive && r < 0.0, r + y, r);
        r = Sel(positive && r >= y, r - y, r);
        r = Sel(!positive && r > 0.0, r - y, r);
        r = Sel(!positive && r <= -y, r + y, r);
        return r;
    }

    // Arguments past this go to the C library's vector functions: the reduction below keeps
    // a unit in the last place up to about 2^30 quarter turns, far past any orbit's angle.
    static constexpr double kLargest = 1.0e8;

    // sin x and cos x. x less the nearest multiple q of pi/2, with pi/2 in three parts whose
    // first product with q is exact in a fused multiply-add; then the Taylor series of sin
    // to r^17 and of cos to r^16 on [-pi/4, pi/4] (the first terms left out are below 2e-18),
    // and q's quarter turns.
    static void SinCos(V x, V& s, V& c) {
        Reduced(x, s, c);
        // Past kLargest the reduction loses digits: the library's own there, lane by lane,
        // so that a lane's value never hangs on its neighbours'.
        const M large = Abs(x) > kLargest;
        if (Ops::Any(large)) {
            s = Sel(large, Ops::Sin(x), s);
            c = Sel(large, Ops::Cos(x), c);
        }
    }

    // sin(a + d) and cos(a + d) from sin a, cos a and an angle d: a turn by d, whose own sine
    // and cosine are a short series where |d| is below 1e-2, SinCos in the other lanes.
    static void Turn(V& s, V& c, V d) {
        // Taylor to d^7 and d^8: the next terms are below 3e-23 of d.
        const V z = d * d;
        V sinD = Ops::Fma(d * z, Series(z, -1.0 / 6.0, 1.0 / 120.0, -1.0 / 5040.0), d);
        V cosD = Series(z, 1.0, -0.5, 1.0 / 24.0, -1.0 / 720.0, 1.0 / 40320.0);
        const M wide = !(Abs(d) < 1.0e-2);
        if (Ops::Any(wide)) {
            V sinW, cosW;
            SinCos(d, sinW, cosW);
            sinD = Sel(wide, sinW, sinD);
            cosD = Sel(wide, cosW, cosD);
        }
        const V turnedS = Ops::Fma(s, cosD, c * sinD);
        c = Ops::Fma(c, cosD, -(s * sinD));
        s = turnedS;
    }

private:
    static void Reduced(V x, V& s, V& c) {
        constexpr double kTwoOverPi = 0.6366197723675814;
        constexpr double kPiOver2A = 1.5707963267948966;      // pi/2 rounded
        constexpr double kPiOver2B = 6.123233995736766e-17;   // pi/2 less A, rounded
        constexpr double kPiOver2C = -1.4973849048591698e-33; // and less B
        // Adding 1.5 * 2^52 rounds to an integer, which then stands in the low bits.
        constexpr double kShift = 6755399441055744.0;
        const V shifted = x * kTwoOverPi + kShift;
        const V q = shifted - kShift;
        V r = Ops::Fma(-q, Splat(kPiOver2A), x);
        r = Ops::Fma(-q, Splat(kPiOver2B), r);
        r = Ops::Fma(-q, Splat(kPiOver2C), r);
        V sinR, cosR;
        SeriesSinCos(r, sinR, cosR);
        // Quarter turns: odd ones swap sine and cosine, and the sine's sign turns with bit 1
        // of q, the cosine's with bit 1 of q + 1.
        const M quarter = M(shifted);
        const M odd = (quarter & 1) != 0;
        const M flipSin = (quarter & 2) << 62;
        const M flipCos = ((quarter + 1) & 2) << 62;
        s = V(M(odd ? cosR : sinR) ^ flipSin);
        c = V(M(odd ? sinR : cosR) ^ flipCos);
    }

    // c0 + z (c1 + z (c2 + ...)).
    template <class... C> static V Series(V z, double c0, C... rest) {
        if constexpr (sizeof...(rest) == 0) {
            return Splat(c0);
        } else {
            return Ops::Fma(z, Series(z, rest...), Splat(c0));
        }
    }

    static void SeriesSinCos(V r, V& s, V& c) {
        const V z = r * r;
        const V p =
            Series(z, -1.0 / 6.0, 1.0 / 120.0, -1.0 / 5040.0, 1.0 / 362880.0, -1.0 / 39916800.0,
                   1.0 / 6227020800.0, -1.0 / 1307674368000.0, 1.0 / 355687428096000.0);
        s = Ops::Fma(r * z, p, r);
        const V q = Series(z, 1.0 / 24.0, -1.0 / 720.0, 1.0 / 40320.0, -1.0 / 3628800.0,
                           1.0 / 479001600.0, -1.0 / 87178291200.0, 1.0 / 20922789888000.0);
        // 1 - z/2 rounds once; what it lost comes back with the tail.
        const V half = 0.5 * z;
        const V w = 1.0 - half;
        c = w + (((1.0 - w) - half) + z * z * q);
    }
};

} // namespace lanemath
