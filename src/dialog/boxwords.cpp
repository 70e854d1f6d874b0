#include "dialog/boxwords.h"

#include "rules/tlefields.h"

#include <algorithm>
#include <vector>

namespace boxwords {

namespace {

std::string NotTypedYet(bool bLine1, bool bLine2) {
    if (bLine1 && bLine2) {
        return "line 1 and line 2 not typed yet";
    }
    return bLine1 ? "line 1 not typed yet" : bLine2 ? "line 2 not typed yet" : "";
}

} // namespace

std::string Waiting(std::string_view text, const tleset::SSet& set) {
    if (set.nLines > 3) {
        // Empty lines after a set (a web page's) are what the clean-up removes: nothing but
        // blanks as typed or pasted.
        const std::vector<tleset::SLine> lines = tleset::Lines(text);
        int nText = set.nLines;
        while (nText > 0 && std::ranges::all_of(tleset::TextOf(text, lines[nText - 1]),
                                                tlefields::IsTypedBlank)) {
            --nText;
        }
        return "the box holds " + std::to_string(set.nLines) + " lines; a set is 2 or 3: " +
               (nText == 2 || nText == 3 ? "Clean up text removes the empty lines after it"
                                         : "paste one set");
    }
    if (!set.IsSet()) {
        // One line: the intake reads it once the next one follows.
        const bool bEmpty = tleset::Lines(text).front().length == 0;
        return NotTypedYet(bEmpty, true);
    }
    return NotTypedYet(set.line1.length == 0, set.line2.length == 0);
}

std::string CaretLine(std::string_view text, int nBoxLine) {
    const int nLines = std::max(static_cast<int>(tleset::Lines(text).size()), nBoxLine);
    if (nLines <= 3) {
        const int nFirstElement = nLines == 3 ? 2 : 1;
        if (nBoxLine < nFirstElement) {
            return "name line";
        }
        return "line " + std::to_string(nBoxLine - nFirstElement + 1);
    }
    return "box line " + std::to_string(nBoxLine);
}

} // namespace boxwords
