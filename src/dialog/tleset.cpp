/*
 * Splits the TLE box's text into lines as offsets, and uses them to pick out one set or the first
 * of many. FindSet takes the last two lines of a two- or three-line text, and FindFirstSet scans
 * pairs of lines for a set.
 */
#include "dialog/tleset.h"

#include "rules/lineends.h"
#include "rules/tlefields.h"

#include <algorithm>

namespace tleset {

// Example: "A\r\nB\r\n" gives {0,1} and {3,1}, because the break after B adds no empty line. An
// empty text still gives one line of length 0.
std::vector<SLine> Lines(std::string_view text) {
    std::vector<SLine> lines;
    for (std::size_t at = 0;;) {
        const std::size_t eol = lineends::FindLineEnd(text.data(), text.size(), at);
        lines.push_back(SLine{at, eol - at});
        if (eol >= text.size()) {
            break;
        }
        at = lineends::SkipLineEnd(text.data(), text.size(), eol);
        // Text copied from an editor or a web page nearly always ends with a line break;
        // the empty line after it is no line of the text.
        if (at >= text.size()) {
            break;
        }
    }
    return lines;
}

SSet FindSet(std::string_view text) {
    const std::vector<SLine> lines = Lines(text);
    SSet set;
    set.nLines = static_cast<int>(lines.size());
    // In a two-line text the name keeps its empty default.
    if (set.IsSet()) {
        set.line1 = lines[lines.size() - 2];
        set.line2 = lines[lines.size() - 1];
        if (set.nLines == 3) {
            set.name = lines[0];
        }
    }
    return set;
}

bool FindFirstSet(std::string_view text, SFirstSet& found) {
    const std::vector<SLine> lines = Lines(text);
    found = SFirstSet{};
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string_view line1 = TextOf(text, lines[i]);
        const std::string_view line2 = TextOf(text, lines[i + 1]);
        if (!tlefields::BeginsElementLine(line1, '1') ||
            !tlefields::BeginsElementLine(line2, '2')) {
            continue;
        }
        // Only the first set's text and place are kept; later sets are only counted.
        if (++found.nSets == 1) {
            std::size_t first = i;
            if (i > 0) {
                const std::string_view name = TextOf(text, lines[i - 1]);
                if (!std::ranges::all_of(name, tlefields::IsSpaceOrTab) &&
                    !tlefields::BeginsElementLine(name, '1') &&
                    !tlefields::BeginsElementLine(name, '2')) {
                    first = i - 1;
                    found.strText = std::string(name) + "\r\n";
                }
            }
            found.strText += std::string(line1) + "\r\n" + std::string(line2);
            found.nFirstLine = static_cast<int>(first) + 1;
        }
        // Skips the pair's second line so it cannot start another set.
        ++i;
    }
    return found.nSets > 0;
}

} // namespace tleset
