#pragma once

#include "check/checkrun.h"
#include "check/convertrun.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// orvanta-check's command line, described once: the parser (commandline), --help, the
// manual page's OPTIONS section and the shell completions (optiondocs) are all made from
// these rows, so that none of them can name an option, a value or an exclusion the others
// lack.

// What the command line sets.
struct SCommandLine {
    SCheckOptions check;
    // --to: a conversion instead of the check, with the check's files, --fictive-id,
    // --quiet, --strict, --no-source and --now.
    bool convert = false;
    SConvertOptions::ETarget target = SConvertOptions::ETarget::Tle;
};

struct SOptionRow {
    enum class EKind {
        Help,    // prints --help and exits
        Version, // prints the version and exits
        Files,   // the words that are no option
        Flag,    // takes no value
        Value    // takes one value
    };
    EKind kind = EKind::Flag;
    std::string_view names{}; // "-j,--jobs", as the parser takes them
    std::string_view value{}; // the value's name in the manual ("n"); --help gives it in capitals
    std::string_view help{};  // --help's text
    std::vector<std::string_view> choices{};  // the names it takes, in any case; none: any text
    std::string_view byDefault{};             // the value when the option is not given
    std::vector<std::string_view> excludes{}; // options it cannot come with (either way round)
    std::vector<std::string_view> needs{};    // one of these must come with it
    // Sets the option's part of the settings from its values (none for a flag, one for a
    // value, any number for the files); returns what the option wants when a value is not
    // one it takes, or nothing.
    std::string (*set)(SCommandLine&, std::span<const std::string> values) = nullptr;
    std::string_view manual{}; // its paragraphs of the manual page, in roff
};

// A rule between the settings the rows cannot state (a value of one option against another):
// the command line is refused with "option: message" when broken says so.
struct SOptionRule {
    std::string_view option;
    std::string_view message;
    bool (*broken)(const SCommandLine&);
};

namespace optiontable {

inline constexpr std::string_view kProgram = "orvanta-check";
inline constexpr std::string_view kDescription =
    "Checks two-line element sets (TLE) column by column, as the Orvanta dialog does, for "
    "whole files.\nExit status: 0 every set valid, 1 any set invalid, 2 usage or input/output "
    "error.";

// In the order --help and the manual list them.
std::span<const SOptionRow> Rows();
// Checked in this order, after each row's own.
std::span<const SOptionRule> Rules();

// The row of an option by one of its names ("--jobs" or "-j"), or nullptr.
const SOptionRow* Find(std::string_view name);
// Its names one by one: "-j", "--jobs".
std::vector<std::string_view> Names(const SOptionRow& row);
// Its longest name, as messages call it: "--jobs".
std::string_view LongName(const SOptionRow& row);

} // namespace optiontable
