#pragma once

#include <array>
#include <cstring>
#include <string>

// Test helpers: TLE lines in the 81-byte zero-filled buffers that the program uses.
namespace tletest {

using LineBuffer = std::array<char, 81>;

inline LineBuffer Buffer(const std::string& text) {
    LineBuffer buf{};
    std::memcpy(buf.data(), text.data(), std::min<size_t>(text.size(), 80));
    return buf;
}

// The AO-91 reference set, with its no-break spaces (0xA0) at blank positions.
inline const std::string kAo91Line1 = "1 43017U 17073E\xA0\xA0 18004.50934508\xA0 .00000557\xA0"
                                      " 00000-0\xA0 48727-4 0\xA0 9999";
inline const std::string kAo91Line2 = "2 43017\xA0 97.6961 302.6011 0262055\xA0 84.4275 278.6759"
                                      " 14.77823083\xA0 6933";

// The same set with plain blanks.
inline std::string Plain(std::string line) {
    for (char& c : line) {
        if (static_cast<unsigned char>(c) == 0xA0) {
            c = ' ';
        }
    }
    return line;
}

inline std::string With(std::string line, size_t index, char c) {
    line[index] = c;
    return line;
}

} // namespace tletest
