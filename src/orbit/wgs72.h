#pragma once

// The WGS-72 earth model that SGP4's elements are fitted with (Hoots and Roehrich,
// Spacetrack Report #3, 1980; Vallado et al., "Revisiting Spacetrack Report #3",
// AIAA 2006-6753). Lengths in earth radii and time in minutes unless the name says km.
namespace wgs72 {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kMu = 398600.8;            // km^3/s^2
inline constexpr double kEarthRadiusKm = 6378.135; // equatorial
inline constexpr double kJ2 = 0.001082616;
inline constexpr double kJ3 = -0.00000253881;
inline constexpr double kJ4 = -0.00000165597;
inline constexpr double kJ3OverJ2 = kJ3 / kJ2;
inline constexpr double kMinutesPerDay = 1440.0;

// sqrt(mu) in earth radii^1.5 per minute; computed once at start-up since std::sqrt is not
// constexpr.
extern const double kXke;

} // namespace wgs72
