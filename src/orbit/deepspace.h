#pragma once

// SDP4's deep-space terms for orbits of 225 minutes or more: the secular and long-period
// effects of the sun and the moon, and the resonances of 12-hour and 24-hour orbits,
// integrated in steps of 720 minutes (Hoots and Roehrich 1980, with the corrections of
// Vallado et al. 2006).

#include <cstddef>
#include <vector>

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

// The fixed terms that the propagation uses (Spacetrack Report #3, DEEP): the sun's and the
// moon's eccentricities and mean motions, the earth's rotation, and the phases of the
// resonance terms (24-hour: J22, J31, J33; 12-hour: the G of each term).
namespace deepspace {
inline constexpr double kSunEcc = 0.01675;
inline constexpr double kMoonEcc = 0.05490;
inline constexpr double kSunMeanMotion = 1.19459e-5; // rad/min
inline constexpr double kMoonMeanMotion = 1.5835218e-4;
inline constexpr double kEarthRotation = 4.37526908801129966e-3; // rad/min
inline constexpr double kPhase1 = 0.13130908, kPhase2 = 2.8843198, kPhase3 = 0.37448087;
inline constexpr double kG22 = 5.7686396, kG32 = 0.95240898, kG44 = 1.8014998, kG52 = 1.0508330,
                        kG54 = 4.4108898;
} // namespace deepspace

// Mean elements as the propagation carries them through the deep-space terms.
struct SMeanElements {
    double eccentricity;
    double inclination;
    double raan;
    double argPerigee;
    double meanAnomaly;
    double meanMotion;
};

namespace lanegroup {
struct SGroup;
}

class CDeepSpace {
public:
    void Init(const SDeepSpaceEpoch& epoch);

    // Adds the lunar-solar secular rates and the resonance integration to the near-earth
    // secular elements at minutes from the epoch.
    void ApplySecular(double minutes, SMeanElements& mean);
    // Adds the lunar-solar long-period terms (on eccentricity, inclination and the angles).
    void ApplyPeriodic(double minutes, SMeanElements& mean) const;

    enum class EResonance { None, Synchronous, HalfDay };
    EResonance Resonance() const { return m_resonance; }

    // One whole step of the resonance integrator: the resonant longitude and the mean
    // motion at a multiple of 720 minutes from the epoch.
    struct SStep {
        double time;
        double lambda;
        double motion;
    };
    // The step that ApplySecular carries to minutes from the epoch; a resonant orbit's.
    const SStep& ResonanceStep(double minutes);

    // Lays its constants into lane of a batch propagator's group.
    void ToLane(lanegroup::SGroup& group, int lane) const;

private:
    struct SBodyTerms {
        // Long-period coefficients, as the periodic terms use them.
        double e2, e3, i2, i3, l2, l3, l4, gh2, gh3, gh4, h2, h3;
        double meanLongitude; // the body's mean anomaly at the epoch, radians
    };

    // The integrator's rates at a step.
    struct SRates {
        double lambda;      // d lambda / dt
        double motion;      // d n / dt
        double motionAccel; // d2 n / dt2
    };
    // The steps a set has been integrated through, on either side of the epoch: every
    // kBlock-th step kept for good, and the block last asked for whole. A run in either
    // direction then integrates each step about once, and any time is at most a block
    // of steps away, with the same steps (the same arithmetic) as a start from the epoch.
    static constexpr std::size_t kBlock = 64;
    struct SSide {
        std::vector<SStep> checkpoints; // steps 0, kBlock, 2 kBlock, ...
        std::size_t block = 0;          // which block cached holds
        std::vector<SStep> cached;      // its steps from its checkpoint on
    };

    void InitResonance(const SDeepSpaceEpoch& epoch, double emsq, double sinI, double cosI);
    SRates Rates(const SStep& step) const;
    SStep Advance(const SStep& step, double direction) const;
    // The step index'th whole step away from the epoch, after the epoch or before it.
    const SStep& StepAt(bool after, std::size_t index);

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
    SSide m_after, m_before;
};
