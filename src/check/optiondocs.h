#pragma once

#include <string>
#include <string_view>

// What the option table gives besides the parser: the manual page's OPTIONS section and the
// shell completions.
namespace optiondocs {

// ".SH OPTIONS" and one tagged paragraph per option, in roff.
std::string ManualOptions();
// The page with its OPTIONS section (up to the next ".SH") made from the table; the page as
// it is when it has no such section.
std::string WithManualOptions(std::string_view page);

// A bash completion script (for bash-completion's folder) and a zsh one (for fpath).
std::string BashCompletion();
std::string ZshCompletion();

} // namespace optiondocs
