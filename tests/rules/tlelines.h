#pragma once

#include "rules/tlemodel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The test lines that every test uses, and the 81-byte zero-filled buffers that the
// program reads lines into.
namespace tletest {

using LineBuffer = std::array<char, 81>;

// The text's first 80 bytes, zero-filled.
inline LineBuffer Buffer(std::string_view text) {
    LineBuffer buf{};
    std::memcpy(buf.data(), text.data(), std::min<size_t>(text.size(), 80));
    return buf;
}

// The AO-91 reference set, with its no-break spaces (0xA0) at blank positions.
inline const std::string kAo91Line1 = "1 43017U 17073E\xA0\xA0 18004.50934508\xA0 .00000557\xA0"
                                      " 00000-0\xA0 48727-4 0\xA0 9999";
inline const std::string kAo91Line2 = "2 43017\xA0 97.6961 302.6011 0262055\xA0 84.4275 278.6759"
                                      " 14.77823083\xA0 6933";

// A current catalog set of the ISS: valid, with '+' exponent signs.
inline const std::string kIss1 =
    "1 25544U 98067A   26150.51748228  .00011776  00000+0  21767-3 0  9998";
inline const std::string kIss2 =
    "2 25544  51.6337  27.5746 0007245 114.7080 245.4664 15.49496548569014";

// The same set as a web page shows it: every run of blanks one blank.
inline const std::string kIssCollapsed1 =
    "1 25544U 98067A 26150.51748228 .00011776 00000+0 21767-3 0 9998";
inline const std::string kIssCollapsed2 =
    "2 25544 51.6337 27.5746 0007245 114.7080 245.4664 15.49496548569014";
// A collapsed line 1 whose epoch lost a digit, so that no realignment can mend it.
inline const std::string kIssCollapsedLostDigit1 =
    "1 25544U 98067A 26150.5174822 .00011776 00000+0 21767-3 0 9998";

// The lines of a text without their ends (LF or CR LF), as the data files hold both.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The lines of a file; none when it cannot be read.
inline std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return Lines(text.str());
}

// The AO-91 set with plain blanks.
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

inline std::string Put(std::string line, size_t index, const std::string& text) {
    return line.replace(index, text.size(), text);
}

// A line with its checksum digit put right, so that a case changes one thing only.
inline std::string Sum(std::string line) {
    line[68] = static_cast<char>('0' + CTleModel::ChecksumDigit(line));
    return line;
}

} // namespace tletest
