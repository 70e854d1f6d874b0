#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where the lines of a TLE set stand in the TLE box's text: found once per change of the
// text, by the rules' line-end functions, for the intake and for every repair alike.
namespace tleset {

// A line of the text, without its line end.
struct SLine {
    std::size_t begin = 0;
    std::size_t length = 0;
};

struct SSet {
    // The text's lines; a final line break adds none.
    int nLines = 0;
    // In a text of two or three lines: the name line (empty in a two-line text) and the
    // element lines, which are the last two.
    SLine name;
    SLine line1;
    SLine line2;

    bool IsSet() const { return nLines == 2 || nLines == 3; }
    SLine Line(int number) const { return number == 1 ? line1 : line2; }
};

// The lines of a text ended by CR, LF or CR LF; a final line end adds no line.
std::vector<SLine> Lines(std::string_view text);

SSet FindSet(std::string_view text);

// The first set of a text that may hold many (a file, a drop): a line that begins with "1 "
// and the next line, which begins with "2 ", with the line before them as the set's name
// when it holds text and is no element line.
struct SFirstSet {
    std::string strText; // the set's lines, each but the last ended by CR LF
    int nFirstLine = 0;  // its first line in the text, from 1
    int nSets = 0;       // the sets of the whole text, found the same way
};
bool FindFirstSet(std::string_view text, SFirstSet& found);

inline std::string_view TextOf(std::string_view text, SLine line) {
    return text.substr(line.begin, line.length);
}

} // namespace tleset
