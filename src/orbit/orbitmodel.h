#pragma once

#include "orbit/deepspace.h"
#include "orbit/orbiterror.h"

struct SElements;

// The three forms of the theory, chosen once from the elements (Spacetrack Report #3).
enum class EOrbitTheory {
    NearEarth,           // SGP4 with every drag term
    NearEarthLowPerigee, // SGP4 for a perigee below 220 km: drag to second order in time only
    DeepSpace,           // SDP4, a period of 225 minutes or more: drag as NearEarthLowPerigee
};

// A position and velocity in the true-equator, mean-equinox frame of the epoch (TEME).
struct SOrbitState {
    double r[3]; // km
    double v[3]; // km/s
};

// SGP4 for near-earth orbits and SDP4 for orbits of 225 minutes or more, with the WGS-72
// constants and the improved operation mode (Greenwich sidereal time by the IAU 1982
// formula), after Hoots and Roehrich, Spacetrack Report #3 (1980) and Vallado et al.,
// "Revisiting Spacetrack Report #3" (AIAA 2006-6753).
//
// Set up once from a set's elements, then asked for states at minutes from the epoch. A
// deep-space resonant orbit keeps its integrator's last step, so Propagate is not const:
// use one model per thread.
class COrbitModel {
public:
    explicit COrbitModel(const SElements& elements);

    // Elements the model cannot start from (a mean motion not above zero, an eccentricity
    // outside 0 to below 1, a value that is not finite, an SGP4-XP set): it gives no orbit,
    // no height and no state, and every Propagate fails with this error.
    bool IsRefused() const { return m_refusal.code != EOrbitError::None; }
    const SOrbitError& Refusal() const { return m_refusal; }

    // The state at minutes from the epoch (negative is before it), or an error code with
    // the quantity out of range; the state is left as it was on an error.
    EOrbitError Propagate(double minutes, SOrbitState& state);
    const SOrbitError& LastError() const { return m_error; }

    // The mean semi-major axis from the mean motion with its J2 correction, and the heights
    // of perigee and apogee above the equatorial radius, in km; 0 for refused elements.
    double SemiMajorAxisKm() const;
    double PerigeeHeightKm() const;
    double ApogeeHeightKm() const;

private:
    // Lays the constants of many models side by side for its vector kernels.
    friend class CBatchPropagator;

    EOrbitError Fail(EOrbitError code, double value);
    bool IsDeepSpace() const { return m_theory == EOrbitTheory::DeepSpace; }
    // The third- to fifth-order drag terms (D2 to D4, C5 and the perigee and mean anomaly
    // drag) take part; otherwise they stay zero.
    bool HasFullDrag() const { return m_theory == EOrbitTheory::NearEarth; }

    SOrbitError m_error;
    SOrbitError m_refusal;
    double m_dEpoch = 0;
    // Mean elements at the epoch: radians, radians per minute.
    double m_dEcc = 0, m_dInc = 0, m_dRaan = 0, m_dArg = 0, m_dMeanAnomaly = 0;
    double m_dMeanMotion = 0; // after the J2 correction of the element's value
    double m_dBstar = 0;
    double m_dSemiMajorAxis = 0; // earth radii
    double m_dSinI = 0, m_dCosI = 0;

    // Secular rates and the drag constants of the near-earth theory, named as in Spacetrack
    // Report #3 (SGP4); T2 to T5 are the factors of t^2 to t^5 in the mean longitude, zero
    // past T2 unless HasFullDrag.
    double m_dMeanAnomalyRate = 0, m_dArgRate = 0, m_dRaanRate = 0;
    double m_dEta = 0, m_dC1 = 0, m_dC4 = 0, m_dC5 = 0, m_dD2 = 0, m_dD3 = 0, m_dD4 = 0;
    double m_dArgDragCoef = 0, m_dMeanAnomalyDragCoef = 0, m_dRaanDragCoef = 0;
    double m_dT2 = 0, m_dT3 = 0, m_dT4 = 0, m_dT5 = 0;
    double m_dDelta0 = 0, m_dSinM0 = 0;
    // Long-period and short-period factors of the inclination.
    double m_dLongitudeCoef = 0, m_dAyCoef = 0;
    // 3 cos^2 i - 1, sin^2 i (as 1 - cos^2 i) and 7 cos^2 i - 1 of the short-period terms.
    double m_dThreeCos2Minus1 = 0, m_dSinI2 = 0, m_dSevenCos2Minus1 = 0;
    EOrbitTheory m_theory = EOrbitTheory::NearEarth;
    CDeepSpace m_deep;
};
