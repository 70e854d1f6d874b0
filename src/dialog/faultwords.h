#pragma once

#include "rules/tlemodel.h"

#include <string>

// The faults of a pair of lines in words, for the Faults window and for screen readers: each
// fault on a line of its own with its line, columns and field, what is wrong and the dialog's
// command that mends it, when one does.
namespace faultwords {

// Every fault of the model, one a line ("line 1, column 33, element set number: error: column
// 33 wants a blank, found '1'; Realign columns ..."). A line not typed yet is said once, not
// as a line of no characters; a pair without faults says so.
std::string List(const CTleModel& model);

// One line for the debug grid's description: "no faults", "3 faults (F1 lists them)".
std::string Summary(const CTleModel& model);

} // namespace faultwords
