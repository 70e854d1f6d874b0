#pragma once

#include <string>

// Why the model gives no state at a time: SGP4's own error codes 1 to 6, and one of ours.
enum class EOrbitError : int {
    None = 0,
    MeanEccentricity = 1,      // the mean eccentricity left [0, 1)
    MeanMotion = 2,            // the mean motion dropped to zero or below
    PerturbedEccentricity = 3, // the eccentricity with lunar-solar terms left [0, 1]
    SemiLatusRectum = 4,       // the semi-latus rectum went below zero
    Suborbital = 5,            // SGP4's "epoch elements are sub-orbital"; the radius test
                               // at each time (Decayed) stands in for it here
    Decayed = 6,               // the radius is below the earth's surface
    NotFinite = 7,             // not SGP4's: a time or a state that is not a finite number
    OtherTheory = 8,           // not SGP4's: a set of SGP4-XP (ephemeris type 4)
};

// An error with the quantity that was out of range.
struct SOrbitError {
    EOrbitError code = EOrbitError::None;
    double value = 0;
};

namespace orbiterror {

// The meaning of a code in words ("the satellite has decayed").
const char* Meaning(EOrbitError code);
// The error with its quantity ("mean eccentricity -0.0013 out of range, the orbit decays").
std::string Message(const SOrbitError& error);
// How a message names its code: " (SGP4 error 6)", or nothing for a code of our own.
std::string CodeText(EOrbitError code);

} // namespace orbiterror
