#include "rules/tlecleanup.h"

#include "rules/lineends.h"
#include "rules/tlefields.h"
#include "rules/tlemodel.h"

#include <cstdint>
#include <vector>

namespace tlecleanup {

namespace {

using tlefields::IsHighByte;
using tlefields::PassesAsBlank;

// Changes only a high byte; a blank, a digit or an index past a short line counts 0.
int BlankAt(std::string& line, std::size_t index) {
    if (index >= line.size() || !IsHighByte(line[index])) {
        return 0;
    }
    line[index] = ' ';
    return 1;
}

// Blanks the high bytes of a run of columns from one end up to its first other character.
int BlankPad(std::string& line, int first, int last, bool leading) {
    int changed = 0;
    const int step = leading ? 1 : -1;
    // Walks from the padded end toward the other end: for a Lead run of 0xA0 0xA0 '5' it blanks
    // two bytes and stops at the digit. A short line also ends the walk.
    for (int i = leading ? first : last; i >= first && i <= last; i += step) {
        const auto index = static_cast<std::size_t>(i);
        if (index >= line.size() || !PassesAsBlank(line[index])) {
            break;
        }
        changed += BlankAt(line, index);
    }
    return changed;
}

// Columns past the end of a short line count as blank.
bool AllBlankOrHigh(const std::string& line, int first, int last) {
    for (int i = first; i <= last; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (index < line.size() && !PassesAsBlank(line[index])) {
            return false;
        }
    }
    return true;
}

struct SLine {
    std::size_t begin;
    std::size_t end;  // of the line's text
    std::size_t next; // after its line end
};

// Each entry records where its line end lies, so CleanUpText can copy the original CR LF, LF or CR
// back; an empty text gives no lines.
std::vector<SLine> SplitLines(std::string_view text) {
    std::vector<SLine> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = lineends::FindLineEnd(text.data(), text.size(), begin);
        const std::size_t next = lineends::SkipLineEnd(text.data(), text.size(), end);
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

} // namespace

int BlankHighBytes(std::string& line, int number) {
    using tlefields::ECell;
    const char* layout = tlefields::LayoutOf(number);
    const auto cell = [layout](int i) { return static_cast<ECell>(layout[i]); };
    int changed = 0;
    for (int i = 0; i < tlefields::kLineLength;) {
        // The run of columns of one kind that starts here.
        int last = i;
        // Extends last over the columns sharing the letter at i; the outer loop then resumes after
        // the run, so each run is judged once.
        while (last + 1 < tlefields::kLineLength && cell(last + 1) == cell(i)) {
            ++last;
        }
        switch (cell(i)) {
        case ECell::FixedBlank:
        case ECell::DigitOrBlank:
            for (int k = i; k <= last; ++k) {
                changed += BlankAt(line, static_cast<std::size_t>(k));
            }
            break;
        case ECell::Lead:
            changed += BlankPad(line, i, last, true);
            break;
        case ECell::DesignatorLetter:
            changed += BlankPad(line, i, last, false);
            break;
        case ECell::DesignatorDigit: {
            // The designator is blank as a whole or not at all.
            int end = last;
            // Covers the digit run and the letter columns after it, so a blank designator is
            // blanked from its first column. Otherwise nothing changes here, and the letter run's
            // trailing pad is handled as the next run.
            while (end + 1 < tlefields::kLineLength && cell(end + 1) == ECell::DesignatorLetter) {
                ++end;
            }
            if (AllBlankOrHigh(line, i, end)) {
                changed += BlankPad(line, i, end, true);
            }
            break;
        }
        // Sign, exponent sign, digit, point, catalog and the other columns stay as written.
        default:
            break;
        }
        i = last + 1;
    }
    return changed;
}

std::size_t TrimmedLength(std::string_view line) {
    std::size_t length = line.size();
    // Tabs and 0xA0 count as trailing blanks, as spaces do.
    while (length > 0 && tlefields::IsTypedBlank(line[length - 1])) {
        --length;
    }
    return length;
}

int ElementLineNumber(std::string_view line) {
    // A line shorter than two bytes is no element line.
    if (line.size() < 2 || !PassesAsBlank(line[1])) {
        return 0;
    }
    return line[0] == '1' ? 1 : line[0] == '2' ? 2 : 0;
}

int MinusFromDashes(std::string& line, int number) {
    using tlefields::ECell;
    const char* layout = tlefields::LayoutOf(number);
    int changed = 0;
    // Anything past column 69 is left as it is.
    for (std::size_t i = 0; i < line.size() && i < tlefields::kLineLength; ++i) {
        const auto cell = static_cast<ECell>(layout[i]);
        if ((cell == ECell::Sign || cell == ECell::ExponentSign) &&
            tlemodel::ReadsAsMinus(static_cast<std::uint8_t>(line[i]))) {
            line[i] = '-';
            ++changed;
        }
    }
    return changed;
}

std::string CleanUpText(std::string_view text) {
    const std::vector<SLine> lines = SplitLines(text);
    std::vector<std::string> cleaned;
    cleaned.reserve(lines.size());
    for (const SLine& line : lines) {
        cleaned.emplace_back(text.substr(line.begin, line.end - line.begin));
    }
    for (std::size_t k = 0; k + 1 < cleaned.size(); ++k) {
        if (ElementLineNumber(cleaned[k]) == 1 && ElementLineNumber(cleaned[k + 1]) == 2) {
            // Dashes first: one meant as a minus is never taken for a blank.
            MinusFromDashes(cleaned[k], 1);
            MinusFromDashes(cleaned[k + 1], 2);
            BlankHighBytes(cleaned[k], 1);
            BlankHighBytes(cleaned[k + 1], 2);
            ++k;
        }
    }
    std::size_t kept = cleaned.size();
    for (std::string& line : cleaned) {
        line.resize(TrimmedLength(line));
    }
    // Lines are trimmed before this count, so trailing lines of only spaces, tabs or 0xA0 are
    // dropped as empty. Such lines inside the text stay, emptied, with their line ends.
    while (kept > 0 && cleaned[kept - 1].empty()) {
        --kept;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < kept; ++k) {
        out += cleaned[k];
        // Each kept line gets its own line end from the original text; dropped trailing lines lose
        // theirs.
        out += text.substr(lines[k].end, lines[k].next - lines[k].end);
    }
    return out;
}

} // namespace tlecleanup
