#pragma once

#include <string>

// Why SGP4 gives no state at a time: the model's own error codes 1 to 6.
enum class EOrbitError : int {
    None = 0,
    MeanEccentricity = 1,      // the mean eccentricity left [0, 1)
    MeanMotion = 2,            // the mean motion dropped to zero or below
    PerturbedEccentricity = 3, // the eccentricity with lunar-solar terms left [0, 1]
    SemiLatusRectum = 4,       // the semi-latus rectum went below zero
    Suborbital = 5,            // the elements give no finite state (degenerate or sub-orbital)
    Decayed = 6,               // the radius is below the earth's surface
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

} // namespace orbiterror
