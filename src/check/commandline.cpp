// The parser of orvanta-check's command line, built from the option table.
#include "check/commandline.h"

#include "check/tlefastpath.h"
#include "check/tlelinetext.h"
#include "orbit/batchpropagator.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <string>

namespace {

// "a, b or c", as a message lists what an option wants or needs.
std::string OneOf(const std::vector<std::string_view>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        text += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

// A value from the row's names, in any case; the message says what the option wants.
CLI::Validator Choice(const std::vector<std::string_view>& names) {
    return CLI::Validator(
        [names](std::string& value) -> std::string {
            std::string lower = value;
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            for (std::string_view name : names) {
                if (lower == name) {
                    value = name;
                    return {};
                }
            }
            return "wants " + OneOf(names);
        },
        "");
}

std::string Capitals(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

// What the parser keeps of one row: its option and the words given for it.
struct SParsed {
    const SOptionRow* row = nullptr;
    CLI::Option* option = nullptr;
    std::vector<std::string> values{};
};

} // namespace

namespace commandline {

int Read(int argc, const char* const* argv, SCommandLine& settings, std::FILE* err) {
    CLI::App app{std::string(optiontable::kDescription), std::string(optiontable::kProgram)};
    // Stable addresses: the parser writes into these.
    std::deque<SParsed> parsed;
    for (const SOptionRow& row : optiontable::Rows()) {
        SParsed& p = parsed.emplace_back(SParsed{&row});
        const std::string names(row.names);
        const std::string help(row.help);
        switch (row.kind) {
        case SOptionRow::EKind::Help:
            p.option = app.set_help_flag(names, help);
            break;
        case SOptionRow::EKind::Version:
            // The version names the kernels a run takes, as the environment may force them.
            p.option = app.set_version_flag(
                names,
                [] {
                    tlefastpath::UseKernelFromEnvironment();
                    batchpath::UseFromEnvironment();
                    return std::string(optiontable::kProgram) +
                           " " ORVANTA_VERSION "\nquick test: " + tlefastpath::KernelName() +
                           "\norbit propagator: " + batchpath::Name(batchpath::InForce());
                },
                help);
            break;
        case SOptionRow::EKind::Files:
            p.option = app.add_option(names, p.values, help);
            break;
        case SOptionRow::EKind::Flag:
            p.option = app.add_flag(names, help);
            break;
        case SOptionRow::EKind::Value:
            p.values.resize(1);
            p.option = app.add_option(names, p.values.front(), help);
            break;
        }
        if (!row.value.empty()) {
            p.option->type_name(Capitals(row.value));
        }
        if (!row.choices.empty()) {
            p.option->transform(Choice(row.choices));
        }
        if (!row.byDefault.empty()) {
            p.option->default_str(std::string(row.byDefault));
        }
    }
    const auto option = [&](std::string_view name) {
        for (const SParsed& p : parsed) {
            if (p.row == optiontable::Find(name)) {
                return p.option;
            }
        }
        throw std::logic_error("no option " + std::string(name));
    };
    for (const SParsed& p : parsed) {
        for (std::string_view other : p.row->excludes) {
            p.option->excludes(option(other));
        }
        // One option needed is the parser's own rule; one of several is checked below.
        if (p.row->needs.size() == 1) {
            p.option->needs(option(p.row->needs.front()));
        }
    }

    try {
        app.parse(argc, argv);
        settings.check.orbit.nowMicroseconds =
            std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
        for (const SParsed& p : parsed) {
            if (p.row->set == nullptr || p.option->count() == 0) {
                continue;
            }
            if (const std::string why = p.row->set(settings, p.values); !why.empty()) {
                throw CLI::ValidationError(std::string(optiontable::LongName(*p.row)) + " " + why);
            }
        }
        for (const SParsed& p : parsed) {
            if (p.option->count() == 0 || p.row->needs.size() < 2) {
                continue;
            }
            if (std::ranges::none_of(p.row->needs, [&](std::string_view other) {
                    return option(other)->count() > 0;
                })) {
                throw CLI::ValidationError(std::string(optiontable::LongName(*p.row)),
                                           "needs " + OneOf(p.row->needs));
            }
        }
        for (const SOptionRule& rule : optiontable::Rules()) {
            if (rule.broken(settings)) {
                throw CLI::ValidationError(std::string(rule.option), std::string(rule.message));
            }
        }
        if (const char* wrong = tlefastpath::UseKernelFromEnvironment(); wrong != nullptr) {
            throw CLI::ValidationError("ORVANTA_FASTPATH", wrong);
        }
        if (const char* wrong = batchpath::UseFromEnvironment(); wrong != nullptr) {
            throw CLI::ValidationError("ORVANTA_ORBITPATH", wrong);
        }
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Every usage error (ours are validation errors, one kind of parse error) names the
        // program, so that it stands out in a script's log.
        std::string message = e.what();
        // The parser writes "--format: wants ..."; the option wants it, as the others say.
        if (const size_t at = message.find(": wants "); at != std::string::npos) {
            message.erase(at, 1);
        }
        // The message may quote what was typed: its controls show escaped.
        std::fprintf(err, "%s: %s\n", std::string(optiontable::kProgram).c_str(),
                     tlelinetext::EscapeControls(message).c_str());
        return kExitError;
    }
    return -1;
}

} // namespace commandline
