/*
 * Turns an orbit error into words. Meaning gives a fixed phrase for each code. Message puts the
 * out-of-range quantity into the text for the codes that carry one and falls back on Meaning for
 * the rest. CodeText names the SGP4 error number only for SGP4's own codes 1 to 6.
 */
#include "orbit/orbiterror.h"

#include <cstdio>

namespace orbiterror {

const char* Meaning(EOrbitError code) {
    switch (code) {
    case EOrbitError::None:
        return "no error";
    case EOrbitError::MeanEccentricity:
        return "the mean eccentricity is out of range (0 to below 1)";
    case EOrbitError::MeanMotion:
        return "the mean motion is zero or below";
    case EOrbitError::PerturbedEccentricity:
        return "the perturbed eccentricity is out of range (0 to 1)";
    case EOrbitError::SemiLatusRectum:
        return "the semi-latus rectum is below zero";
    case EOrbitError::Suborbital:
        return "the epoch elements are sub-orbital";
    case EOrbitError::Decayed:
        return "the satellite has decayed";
    case EOrbitError::NotFinite:
        return "the model gives no finite number";
    case EOrbitError::OtherTheory:
        // SGP4 run on SGP4-XP's elements gives wrong positions and no error.
        return "an SGP4-XP set (ephemeris type 4): its mean elements, BTERM and AGOM belong "
               "to a theory this model does not run";
    }
    // Reached only by a value outside the enumerators, such as static_cast<EOrbitError>(9).
    return "unknown error";
}

std::string Message(const SOrbitError& error) {
    // snprintf cuts anything longer than the buffer, and %.4g keeps each number short.
    char text[160];
    switch (error.code) {
    // The sign picks the reason: -0.0013 prints "mean eccentricity -0.0013 out of range, the orbit
    // decays", while 1.2 prints "no closed orbit".
    case EOrbitError::MeanEccentricity:
        // Drag lowers the eccentricity below zero as the orbit shrinks; above one it is
        // no closed orbit at all.
        std::snprintf(text, sizeof text, "mean eccentricity %.4g out of range, %s", error.value,
                      error.value < 0 ? "the orbit decays" : "no closed orbit");
        // The returned std::string copies the text before the buffer goes out of scope.
        return text;
    case EOrbitError::MeanMotion:
        std::snprintf(text, sizeof text, "mean motion %.4g rad/min, not above zero", error.value);
        return text;
    case EOrbitError::PerturbedEccentricity:
        std::snprintf(text, sizeof text, "perturbed eccentricity %.4g out of range", error.value);
        return text;
    case EOrbitError::SemiLatusRectum:
        std::snprintf(text, sizeof text, "semi-latus rectum %.4g earth radii, below zero",
                      error.value);
        return text;
    case EOrbitError::Decayed:
        std::snprintf(text, sizeof text,
                      "radius %.4f earth radii, below the surface: the satellite has decayed",
                      error.value);
        return text;
    // These codes get Meaning's fixed phrase, with no quantity printed.
    case EOrbitError::None:
    case EOrbitError::Suborbital:
    case EOrbitError::NotFinite:
    case EOrbitError::OtherTheory:
        break;
    }
    return Meaning(error.code);
}

std::string CodeText(EOrbitError code) {
    const int number = static_cast<int>(code);
    // Decayed (6) gives " (SGP4 error 6)"; None (0), NotFinite (7) and OtherTheory (8) give an
    // empty string.
    if (number < 1 || number > 6) {
        return {};
    }
    return " (SGP4 error " + std::to_string(number) + ")";
}

} // namespace orbiterror
