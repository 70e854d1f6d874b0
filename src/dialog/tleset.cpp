#include "dialog/tleset.h"

#include "rules/lineends.h"

namespace tleset {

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
    if (set.IsSet()) {
        set.line1 = lines[lines.size() - 2];
        set.line2 = lines[lines.size() - 1];
        if (set.nLines == 3) {
            set.name = lines[0];
        }
    }
    return set;
}

} // namespace tleset
