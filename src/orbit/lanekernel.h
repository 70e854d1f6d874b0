#pragma once

// The batch propagator's kernel, written once over a vector of W doubles (one set per
// lane) and compiled for each instruction set by the files that include it with their
// Ops: load and store, sin, cos and pow from the C library's vector functions (lanemath.h
// does the sines and cosines but of huge angles), trunc, sqrt, fused multiply-add and
// whether any lane of a mask is set. The equations are COrbitModel's, block by block; where a
// lane's set takes another branch, both are computed and the lane keeps its own.
// Deep-space lanes take the lunar-solar terms and the resonance from lanedeepspace.h.

#include "orbit/lanedeepspace.h"
#include "orbit/lanegroup.h"
#include "orbit/lanemath.h"
#include "orbit/wgs72.h"

namespace lanekernel {

template <class Ops> struct CKernel {
    using V = typename Ops::V;
    using M = typename Ops::M; // a lane mask: all ones or zero
    using Math = lanemath::CMath<Ops>;
    using Deep = CDeepLanes<Ops>;
    static constexpr int W = Ops::kWidth;

    static V Splat(double x) { return V{} + x; }
    static V Select(M m, V a, V b) { return m ? a : b; }
    static V Abs(V x) { return Math::Abs(x); }

    // The lanes' first error: a lane that failed keeps its code and value.
    struct SErrors {
        V code = V{};
        V value = V{};
        void Mark(M failed, int c, V quantity) {
            const M fresh = failed && code == 0.0;
            code = Select(fresh, Splat(c), code);
            value = Select(fresh, quantity, value);
        }
    };

    static void Propagate(lanegroup::SGroup& g, int first, double time, lanegroup::SResult& out) {
        using namespace wgs72;
        const auto L = [first](const double* p) { return Ops::Load(p + first); };
        const V t = Splat(time);
        SErrors errors;

        // Secular gravity and drag (Spacetrack Report #3, SGP4: the secular effects of
        // gravity on M, omega, Omega; the drag's on Omega, a, e and L).
        const V meanAnomalyDf = L(g.meanAnomaly) + L(g.meanAnomalyRate) * t;
        const V argDf = L(g.arg) + L(g.argRate) * t;
        const V raanDf = L(g.raan) + L(g.raanRate) * t;
        const V t2 = t * t;
        V ecc = L(g.ecc);
        V inc = L(g.inc);
        V raan = raanDf + L(g.raanDragCoef) * t2;
        V arg = argDf;
        V meanAnomaly = meanAnomalyDf;
        V meanMotion = L(g.meanMotion);
        const V c1 = L(g.c1);
        const V bstar = L(g.bstar);
        V tempA = 1.0 - c1 * t;
        V tempE = bstar * L(g.c4) * t;
        V tempL = L(g.t2) * t2;
        if (g.anyFullDrag) {
            // The higher-order drag terms of a perigee above 220 km.
            const M full = L(g.fullDrag) != 0.0;
            const V dArg = L(g.argDragCoef) * t;
            V sinMean, cosMean;
            Math::SinCos(meanAnomalyDf, sinMean, cosMean);
            const V dm = 1.0 + L(g.eta) * cosMean;
            const V dMean = L(g.meanAnomalyDragCoef) * (dm * dm * dm - L(g.delta0));
            const V fullMean = meanAnomalyDf + (dArg + dMean);
            meanAnomaly = Select(full, fullMean, meanAnomaly);
            arg = Select(full, argDf - (dArg + dMean), arg);
            const V t3 = t2 * t;
            const V t4 = t3 * t;
            tempA = Select(full, tempA - L(g.d2) * t2 - L(g.d3) * t3 - L(g.d4) * t4, tempA);
            // sin of the mean anomaly with drag: a turn of the one without.
            Math::Turn(sinMean, cosMean, fullMean - meanAnomalyDf);
            tempE = Select(full, tempE + bstar * L(g.c5) * (sinMean - L(g.sinM0)), tempE);
            tempL = Select(full, tempL + L(g.t3) * t3 + t4 * (L(g.t4) + t * L(g.t5)), tempL);
        }
        typename Deep::SMean mean{ecc, inc, raan, arg, meanAnomaly, meanMotion};
        if (g.deepSpace) {
            // Deep space: the lunar-solar secular rates and the resonance (SDP4, DEEP's
            // secular part).
            Deep::ApplySecular(g, first, time, mean);
            ecc = mean.ecc, inc = mean.inc, raan = mean.raan, arg = mean.arg;
            meanAnomaly = mean.meanAnomaly, meanMotion = mean.meanMotion;
        }
        errors.Mark(meanMotion <= 0.0, 2, meanMotion);

        // The semi-major axis and mean motion with drag; near the earth the mean motion
        // and the inclination keep their epoch values.
        const V axis =
            g.deepSpace ? Ops::Pow(kXke / meanMotion, Splat(2.0 / 3.0)) : L(g.semiMajorAxis);
        const V am = axis * tempA * tempA;
        const V sqrtAm = Ops::Sqrt(am);
        const V perAxisPow15 = 1.0 / (am * sqrtAm); // the mean motion over kXke
        V em = ecc - tempE;
        errors.Mark(em >= 1.0 || em < -0.001, 1, em);
        em = Select(em < 1.0e-6, Splat(1.0e-6), em);
        meanAnomaly = meanAnomaly + L(g.meanMotion) * tempL;
        const V longitude = Math::ModTwoPi(meanAnomaly + arg + raan);
        raan = Math::ModTwoPi(raan);
        arg = Math::ModTwoPi(arg);
        meanAnomaly = Math::ModTwoPi(longitude - arg - raan);
        ecc = em;

        V longitudeCoef = L(g.longitudeCoef);
        V ayCoef = L(g.ayCoef);
        V con41 = L(g.con41), x1mth2 = L(g.x1mth2), x7thm1 = L(g.x7thm1);
        V sinI = L(g.sinI), cosI = L(g.cosI);
        if (g.deepSpace) {
            // The lunar-solar long-period terms (DEEP's periodic part); a negative
            // inclination is the same plane seen from the other side.
            mean = {ecc, inc, raan, arg, meanAnomaly, meanMotion};
            Deep::ApplyPeriodic(g, first, time, mean, sinI, cosI);
            ecc = mean.ecc, inc = mean.inc, raan = mean.raan, arg = mean.arg;
            meanAnomaly = mean.meanAnomaly;
            const M negative = inc < 0.0;
            inc = Select(negative, -inc, inc);
            raan = Select(negative, raan + kPi, raan);
            arg = Select(negative, arg - kPi, arg);
            sinI = Select(negative, -sinI, sinI);
            errors.Mark(ecc < 0.0 || ecc > 1.0, 3, ecc);
            ayCoef = -0.5 * kJ3OverJ2 * sinI;
            // The J3 longitude factor divides by 1 + cos(i), kept off zero.
            constexpr double kTinyOnePlusCos = 1.5e-12;
            const V onePlusCos =
                Select(Abs(cosI + 1.0) > kTinyOnePlusCos, 1.0 + cosI, Splat(kTinyOnePlusCos));
            longitudeCoef = -0.25 * kJ3OverJ2 * sinI * (3.0 + 5.0 * cosI) / onePlusCos;
            const V cosI2 = cosI * cosI;
            con41 = 3.0 * cosI2 - 1.0;
            x1mth2 = 1.0 - cosI2;
            x7thm1 = 7.0 * cosI2 - 1.0;
        }

        // Long-period periodics (SGP4: axN, ayNL, L_L), then Kepler's equation for the
        // eccentric longitude, Newton's method with steps of at most 0.95 rad.
        const V ep = ecc;
        V sinArg, cosArg;
        Math::SinCos(arg, sinArg, cosArg);
        const V axn = ep * cosArg;
        V temp = 1.0 / (am * (1.0 - ep * ep));
        const V ayn = ep * sinArg + temp * ayCoef;
        const V xl = meanAnomaly + arg + raan + temp * longitudeCoef * axn;
        const V u = Math::ModTwoPi(xl - raan);
        V eo1 = u;
        V sinEo1, cosEo1;
        Math::SinCos(eo1, sinEo1, cosEo1);
        M active = Splat(0.0) == Splat(0.0); // all lanes, as the first step is always taken
        for (int k = 0; k < 10; ++k) {
            V step = (u - ayn * cosEo1 + axn * sinEo1 - eo1) / (1.0 - cosEo1 * axn - sinEo1 * ayn);
            step = Select(Abs(step) >= 0.95, Select(step > 0.0, Splat(0.95), Splat(-0.95)), step);
            eo1 = Select(active, eo1 + step, eo1);
            const M going = active && Abs(step) >= 1.0e-12;
            // The lanes that stepped last moved by less than 1e-12 rad: their sine and
            // cosine turn by it to first order (the next term is below 1e-24), as good as
            // the model's own sine of the solution. Each lane's own steps decide which, never
            // its neighbours'.
            const M stopping = active && !going;
            const V turnedSin = Ops::Fma(cosEo1, step, sinEo1);
            const V turnedCos = Ops::Fma(-sinEo1, step, cosEo1);
            sinEo1 = Select(stopping, turnedSin, sinEo1);
            cosEo1 = Select(stopping, turnedCos, cosEo1);
            if (!Ops::Any(going)) {
                break;
            }
            active = going;
            // As the model: the state from the solution, not from the guess before the
            // last step.
            V sinNext, cosNext;
            Math::SinCos(eo1, sinNext, cosNext);
            sinEo1 = Select(active, sinNext, sinEo1);
            cosEo1 = Select(active, cosNext, cosEo1);
        }

        // Short-period periodics (SGP4: r, r dot, r f dot, u, and their corrections); the
        // divisions by r, p and a^1.5 are each one reciprocal.
        const V ecosE = axn * cosEo1 + ayn * sinEo1;
        const V esinE = axn * sinEo1 - ayn * cosEo1;
        const V el2 = axn * axn + ayn * ayn;
        const V pl = am * (1.0 - el2);
        errors.Mark(pl < 0.0, 4, pl);
        const V rl = am * (1.0 - ecosE);
        const V perRl = 1.0 / rl;
        const V rdotl = sqrtAm * esinE * perRl;
        const V rvdotl = Ops::Sqrt(pl) * perRl;
        const V betal = Ops::Sqrt(1.0 - el2);
        temp = esinE / (1.0 + betal);
        const V amOverRl = am * perRl;
        // sin u and cos u of the argument of latitude: a unit vector whatever E is.
        const V sinu = amOverRl * (sinEo1 - ayn - axn * temp);
        const V cosu = amOverRl * (cosEo1 - axn + ayn * temp);
        const V sin2u = (cosu + cosu) * sinu;
        const V cos2u = 1.0 - 2.0 * sinu * sinu;
        temp = 1.0 / pl;
        const V temp1 = 0.5 * kJ2 * temp;
        const V temp2 = temp1 * temp;
        const V mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
        const V mvt = rdotl - perAxisPow15 * temp1 * x1mth2 * sin2u;
        const V rvdot = rvdotl + perAxisPow15 * temp1 * (x1mth2 * cos2u + 1.5 * con41);

        // Orientation vectors (SGP4: M, N, U, V) and the state in km and km/s. u, the node
        // and the inclination move by their short-period corrections, small angles that
        // turn the sines and cosines already known.
        V sinSu = sinu, cosSu = cosu;
        Math::Turn(sinSu, cosSu, -(0.25 * temp2 * x7thm1 * sin2u));
        V sinNode, cosNode;
        Math::SinCos(raan, sinNode, cosNode);
        Math::Turn(sinNode, cosNode, 1.5 * temp2 * cosI * sin2u);
        V sinInc = sinI, cosInc = cosI;
        Math::Turn(sinInc, cosInc, 1.5 * temp2 * cosI * sinI * cos2u);
        const V xmx = -sinNode * cosInc;
        const V xmy = cosNode * cosInc;
        const V ux = xmx * sinSu + cosNode * cosSu;
        const V uy = xmy * sinSu + sinNode * cosSu;
        const V uz = sinInc * sinSu;
        const V vx = xmx * cosSu - cosNode * sinSu;
        const V vy = xmy * cosSu - sinNode * sinSu;
        const V vz = sinInc * cosSu;
        errors.Mark(mrt < 1.0, 6, mrt);
        const double kmPerSecond = kEarthRadiusKm * kXke / 60.0;
        const V r[3] = {mrt * ux * kEarthRadiusKm, mrt * uy * kEarthRadiusKm,
                        mrt * uz * kEarthRadiusKm};
        const V v[3] = {(mvt * ux + rvdot * vx) * kmPerSecond,
                        (mvt * uy + rvdot * vy) * kmPerSecond,
                        (mvt * uz + rvdot * vz) * kmPerSecond};
        // A state that is not finite: degenerate elements.
        M finite = r[0] == r[0];
        for (int c = 0; c < 3; ++c) {
            finite = finite && Abs(r[c]) <= 1.7976931348623157e308 &&
                     Abs(v[c]) <= 1.7976931348623157e308;
        }
        errors.Mark(!finite, static_cast<int>(EOrbitError::NotFinite), mrt);
        for (int c = 0; c < 3; ++c) {
            Ops::Store(out.r[c] + first, r[c]);
            Ops::Store(out.v[c] + first, v[c]);
        }
        alignas(64) double code[W], value[W];
        Ops::Store(code, errors.code);
        Ops::Store(value, errors.value);
        for (int k = 0; k < W; ++k) {
            out.code[first + k] = static_cast<int>(code[k]);
            out.value[first + k] = value[k];
        }
    }
};

} // namespace lanekernel
