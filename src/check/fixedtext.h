#pragma once

#include <string>

// Numbers in fixed notation with a given count of decimals, as std::to_chars writes them
// (the exact binary value rounded half to even), without its general-purpose work: an
// ephemeris writes six such numbers per state, as many as the model computes.
namespace fixedtext {

// Room enough for any double in fixed notation with up to 9 decimals, and a blank.
inline constexpr int kMaxChars = 352;

// Writes a blank and value with decimals (0 to 9) digits after the point from p, which
// has kMaxChars of room; returns the end.
char* WriteFixed(char* p, double value, int decimals);

inline void AppendFixed(std::string& out, double value, int decimals) {
    char text[kMaxChars];
    out.append(text, WriteFixed(text, value, decimals));
}

} // namespace fixedtext
