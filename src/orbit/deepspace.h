#pragma once

// SDP4's deep-space terms for orbits of 225 minutes or more: the secular and long-period
// effects of the sun and the moon, and the resonances of 12-hour and 24-hour orbits,
// integrated in steps of 720 minutes (Hoots and Roehrich 1980, with the corrections of
// Vallado et al. 2006).

// The mean elements at the epoch that the deep-space terms start from; angles in radians,
// the mean motion in radians per minute (its value after the J2 correction).
struct SDeepSpaceEpoch {
    double daysSince1950; // the epoch, days from 1950 January 0.0 UTC
    double siderealTime;  // Greenwich sidereal time at the epoch, radians
    double eccentricity;
    double inclination;
    double raan;
    double argPerigee;
    double meanAnomaly;
    double meanMotion;
    // The near-earth secular rates, radians per minute.
    double meanAnomalyRate;
    double argPerigeeRate;
    double raanRate;
};

// Mean elements as the propagation carries them through the deep-space terms.
struct SMeanElements {
    double eccentricity;
    double inclination;
    double raan;
    double argPerigee;
    double meanAnomaly;
    double meanMotion;
};

class CDeepSpace {
public:
    void Init(const SDeepSpaceEpoch& epoch);

    // Adds the lunar-solar secular rates and the resonance integration to the near-earth
    // secular elements at minutes from the epoch.
    void ApplySecular(double minutes, SMeanElements& mean);
    // Adds the lunar-solar long-period terms (on eccentricity, inclination and the angles).
    void ApplyPeriodic(double minutes, SMeanElements& mean) const;

private:
    enum class EResonance { None, Synchronous, HalfDay };

    struct SBodyTerms {
        // Long-period coefficients, as the periodic terms use them.
        double e2, e3, i2, i3, l2, l3, l4, gh2, gh3, gh4, h2, h3;
        double meanLongitude; // the body's mean anomaly at the epoch, radians
    };

    void InitResonance(const SDeepSpaceEpoch& epoch, double emsq, double sinI, double cosI);

    SDeepSpaceEpoch m_epoch{};
    SBodyTerms m_sun{};
    SBodyTerms m_moon{};
    // Secular rates of the elements by the sun and moon, per minute.
    double m_dEccRate = 0, m_dIncRate = 0, m_dMeanAnomalyRate = 0, m_dArgPerigeeRate = 0,
           m_dRaanRate = 0;

    EResonance m_resonance = EResonance::None;
    double m_dLambda0 = 0;               // resonant longitude at the epoch
    double m_dLambdaRateFix = 0;         // its rate less the mean motion
    double m_d1 = 0, m_d2 = 0, m_d3 = 0; // 24-hour coefficients
    double m_d2201 = 0, m_d2211 = 0, m_d3210 = 0, m_d3222 = 0, m_d4410 = 0, m_d4422 = 0,
           m_d5220 = 0, m_d5232 = 0, m_d5421 = 0, m_d5433 = 0; // 12-hour coefficients
    // The integrator's last whole step, kept so a forward run continues from it.
    double m_dStepTime = 0;
    double m_dStepLambda = 0;
    double m_dStepMotion = 0;
};
