#pragma once

#include "dialog/tleset.h"

#include <string>
#include <string_view>

// What the dialog says of the TLE box's text as the intake finds it: what the box still
// waits for, and what the grid calls the line the caret is on.
namespace boxwords {

// For the status line: "line 2 not typed yet" while an element line is empty or missing,
// "the box holds 5 lines; a set is 2 or 3: paste one set" for more lines than a set has.
// Empty when both element lines hold text.
std::string Waiting(std::string_view text, const tleset::SSet& set);

// The caret's line (nBoxLine from 1) as the grid counts lines: "line 1", "line 2", "name
// line" for the first of three, "box line 4" outside a set. A caret past the text's last
// line break stands on the line that typing there would make.
std::string CaretLine(std::string_view text, int nBoxLine);

} // namespace boxwords
