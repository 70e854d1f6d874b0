// The manual's OPTIONS section and the shell completions, written from the option table.
#include "check/optiondocs.h"

#include "check/optiontable.h"

#include <algorithm>

namespace {

using EKind = SOptionRow::EKind;

// A name as roff writes it: a minus is "\-", a hyphen would print as a dash.
std::string Roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Every hyphen is escaped, so --no-source is written \-\-no\-source.
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    return out;
}

// The tag of an option's paragraph: its names in bold, its value in italics.
std::string ManualTag(const SOptionRow& row) {
    const auto names = optiontable::Names(row);
    const std::string value = Roff(row.value);
    // A one-name row gives a .B or .BI tag. Two names (short, long) share one tag, with the value
    // after each name.
    if (names.size() == 1) {
        return value.empty() ? ".B " + Roff(names[0])
                             : ".BI " + Roff(names[0]) + " \" " + value + "\"";
    }
    if (value.empty()) {
        return ".BR " + Roff(names[0]) + " \", \" " + Roff(names[1]);
    }
    // Two names with a value use inline font escapes: -j n, --jobs n becomes \fB\-j\fP \fIn\fP,
    // \fB\-\-jobs\fP \fIn\fP.
    return "\\fB" + Roff(names[0]) + "\\fP \\fI" + value + "\\fP, \\fB" + Roff(names[1]) +
           "\\fP \\fI" + value + "\\fP";
}

// Puts between only between words; an empty list gives an empty string.
std::string Join(const auto& words, std::string_view between) {
    std::string text;
    for (std::string_view word : words) {
        text += (text.empty() ? "" : std::string(between)) + std::string(word);
    }
    return text;
}

// Every name of every option, as a completion offers them.
std::string AllNames() {
    std::vector<std::string_view> names;
    for (const SOptionRow& row : optiontable::Rows()) {
        // The files row is a positional argument, so it has no name to offer.
        if (row.kind != EKind::Files) {
            const auto own = optiontable::Names(row);
            names.insert(names.end(), own.begin(), own.end());
        }
    }
    return Join(names, " ");
}

// Text inside a zsh single-quoted word, with the characters _arguments reads escaped.
std::string ZshQuoted(std::string_view text, std::string_view special) {
    std::string out;
    for (char c : text) {
        if (c == '\'') {
            // A quote ends the single-quoted word, writes an escaped quote and reopens the word.
            out += "'\\''";
        } else {
            if (c == '\\' || special.find(c) != std::string_view::npos) {
                out += '\\';
            }
            out += c;
        }
    }
    return out;
}

// The options a zsh completion stops offering once this one is on the line: its own names
// and those it excludes, either way round; everything for --help and --version.
std::string ZshExclusions(const SOptionRow& row) {
    // (- *) stops zsh offering every other option and file argument once --help or --version is
    // typed.
    if (row.kind == EKind::Help || row.kind == EKind::Version) {
        return "(- *)";
    }
    // The row's own names are listed first, so the option is not offered twice.
    std::vector<std::string_view> names = optiontable::Names(row);
    for (const SOptionRow& other : optiontable::Rows()) {
        // Exclusion is checked both ways, so one row's excludes list is enough; only long names
        // are compared.
        const bool excluded =
            std::ranges::find(row.excludes, optiontable::LongName(other)) != row.excludes.end() ||
            std::ranges::find(other.excludes, optiontable::LongName(row)) != other.excludes.end();
        if (excluded) {
            const auto own = optiontable::Names(other);
            names.insert(names.end(), own.begin(), own.end());
        }
    }
    return "(" + Join(names, " ") + ")";
}

} // namespace

namespace optiondocs {

std::string ManualOptions() {
    std::string section = ".SH OPTIONS\n";
    for (const SOptionRow& row : optiontable::Rows()) {
        if (row.kind != EKind::Files) {
            // Each manual text shown ends in its own newline, so the paragraphs follow one another
            // directly.
            section += ".TP\n" + ManualTag(row) + "\n" + std::string(row.manual);
        }
    }
    return section;
}

std::string WithManualOptions(std::string_view page) {
    constexpr std::string_view kHeading = ".SH OPTIONS\n";
    // The heading counts only at the page's start or at the start of a line, found by searching
    // with a newline in front of it.
    const size_t start = page.starts_with(kHeading) ? 0 : page.find("\n" + std::string(kHeading));
    if (start == std::string_view::npos) {
        return std::string(page);
    }
    // from skips that newline, so it stays with the text before the section.
    const size_t from = start == 0 ? 0 : start + 1;
    // The search starts at the heading's last character, its newline, so a section header on the
    // very next line is still found.
    const size_t next = page.find("\n.SH ", from + kHeading.size() - 1);
    // Without a later section, the OPTIONS section runs to the end of the page.
    const size_t to = next == std::string_view::npos ? page.size() : next + 1;
    return std::string(page.substr(0, from)) + ManualOptions() + std::string(page.substr(to));
}

std::string BashCompletion() {
    std::string valued;
    std::string choices;
    for (const SOptionRow& row : optiontable::Rows()) {
        // Flags and the help rows take no value, so bash needs no case for them.
        if (row.kind != EKind::Value) {
            continue;
        }
        const std::string names = Join(optiontable::Names(row), " | ");
        // Valued options without choices share one case branch that offers nothing. Each option
        // with choices gets its own branch, with compgen over those choices.
        if (row.choices.empty()) {
            valued += (valued.empty() ? "" : " | ") + names;
        } else {
            choices += "    " + names + ")\n        COMPREPLY=($(compgen -W '" +
                       Join(row.choices, " ") + "' -- \"$cur\"))\n        return ;;\n";
        }
    }
    return "# bash completion for " + std::string(optiontable::kProgram) +
           ", made from its option table.\n"
           "_orvanta_check() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    # bash splits --format=json into --format, = and json.\n"
           "    if [[ $cur == = ]]; then\n"
           "        cur=\n"
           "    elif [[ $prev == = ]]; then\n"
           "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
           "    fi\n"
           "    case $prev in\n" +
           choices + "    " + valued +
           ")\n"
           "        COMPREPLY=()\n"
           "        return ;;\n"
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W '" +
           AllNames() +
           "' -- \"$cur\"))\n"
           "    else\n"
           "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -o filenames -F _orvanta_check " +
           std::string(optiontable::kProgram) + "\n";
}

std::string ZshCompletion() {
    std::string text = "#compdef " + std::string(optiontable::kProgram) +
                       "\n# zsh completion, made from the option table.\n_arguments";
    for (const SOptionRow& row : optiontable::Rows()) {
        text += " \\\n    ";
        if (row.kind == EKind::Files) {
            // The files row takes any number of positional words, completed as files. ':' is
            // escaped because it separates the spec's parts.
            text += "'*:" + ZshQuoted(row.value, ":") + ":_files'";
            continue;
        }
        const auto names = optiontable::Names(row);
        const std::string described = "[" + ZshQuoted(row.help, "[]") + "]";
        // Only Value rows take an argument: ':value: ' asks for free text, and ':value:(a b)'
        // offers the choices.
        const std::string value = row.kind != EKind::Value ? std::string()
                                  : row.choices.empty()    ? ":" + ZshQuoted(row.value, ":") + ": "
                                                        : ":" + ZshQuoted(row.value, ":") + ":(" +
                                                              Join(row.choices, " ") + ")";
        // One word for each name: '(excluded)'{-q,--quiet}'[help]' expands to two.
        if (names.size() == 1) {
            // The '=' after the name lets the value follow either as --name=value or as the next
            // word.
            text += "'" + ZshExclusions(row) + std::string(names[0]) + (value.empty() ? "" : "=") +
                    described + value + "'";
        } else {
            text +=
                "'" + ZshExclusions(row) + "'{" + Join(names, ",") + "}'" + described + value + "'";
        }
    }
    return text + "\n";
}

} // namespace optiondocs
