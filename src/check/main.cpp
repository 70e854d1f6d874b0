// orvanta-check: the dialog's diagnosis and repairs for whole TLE files.
#include "afx/core/filereplacement.h"
#include "check/checkrun.h"
#include "check/tlefastpath.h"
#include "check/tlelinetext.h"
#include "orbit/batchpropagator.h"
#include "orbit/orbitsummary.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

// A decimal number from min to max, as an option's value is written: digits only, so that
// a leading zero never turns it octal and "0x" never hexadecimal.
bool ReadDecimal(const std::string& text, long long min, long long max, long long& value) {
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoll(text);
    return value >= min && value <= max;
}

// A value from a list of names, in any case; the message says what the option wants.
CLI::Validator Choice(const std::string& wants, std::vector<std::string> names) {
    return CLI::Validator(
        [wants, names](std::string& value) -> std::string {
            std::string lower = value;
            for (char& c : lower) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            for (const std::string& name : names) {
                if (lower == name) {
                    value = name;
                    return {};
                }
            }
            return "wants " + wants;
        },
        "");
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Checks two-line element sets (TLE) column by column, as the Orvanta dialog "
                 "does, for whole files.\nExit status: 0 every set valid, 1 any set invalid, "
                 "2 usage or input/output error.",
                 "orvanta-check"};
    // The version names the kernels a run takes, as the environment may force them.
    app.set_version_flag("--version", [] {
        tlefastpath::UseKernelFromEnvironment();
        batchpath::UseFromEnvironment();
        return std::string("orvanta-check " ORVANTA_VERSION "\nquick test: ") +
               tlefastpath::KernelName() +
               "\norbit propagator: " + batchpath::Name(batchpath::InForce());
    });

    SCheckOptions options;
    app.add_option("files", options.files, "TLE files; none or '-' reads standard input");

    // Names only: the enums' numbers are no part of the command line.
    std::string format = "text";
    auto* formatOption =
        app.add_option("--format", format,
                       "text: FILE:LINE:COLUMN diagnostics; json: one object per set (JSON Lines)")
            ->transform(Choice("text or json", {"text", "json"}))
            ->capture_default_str();
    bool json = false;
    app.add_flag("--json", json, "the same as --format json")->excludes(formatOption);
    auto* grid = app.add_flag("--grid", options.grid, "draw each faulty set as the debug grid");
    std::string colour = "auto";
    app.add_option("--color", colour, "grid colours: auto (on a terminal), always, never")
        ->transform(Choice("auto, always or never", {"auto", "always", "never"}))
        ->capture_default_str();
    app.add_flag("-q,--quiet", options.quiet, "print only the summary line");
    app.add_flag("--strict", options.strict,
                 "exit status 1 on notes and warnings as well (for strict readers)");
    bool noSource = false;
    app.add_flag("--no-source", noSource,
                 "leave out the line and the caret under its column after each diagnostic");

    auto* realign = app.add_flag("--realign", options.realign,
                                 "put the fields of each set back at their columns after blanks "
                                 "were lost, added or turned into tabs");
    auto* blanks = app.add_flag("--fix-blanks", options.fixBlanks,
                                "turn bytes from 0x80 up where a blank belongs into blanks, "
                                "remove blanks at line ends and empty lines at the end");
    auto* fix = app.add_flag("--fix-checksums", options.fixChecksums,
                             "write the right digit into column 69 of each 69-character line, "
                             "appending it to a 68-character one");
    // Numbers are read here, as decimal, rather than by the parser.
    std::string fictiveId;
    auto* fictive = app.add_option("--fictive-id", fictiveId,
                                   "put 98000 + N (0 to 999) into the catalog number of both "
                                   "lines and repair their checksums");
    app.add_flag("-i,--in-place", options.inPlace,
                 "replace each file by its repaired text (atomically)");
    std::string jobs;
    auto* jobsOption = app.add_option("-j,--jobs", jobs,
                                      "threads for large files, 1 to 256 (default: one per core)");

    std::string ephemeris;
    auto* ephemerisOption =
        app.add_option("--ephemeris", ephemeris,
                       "also give each set's position and velocity (TEME, km and km/s, by "
                       "SGP4) at START, START+STEP, ... up to STOP, in minutes from its epoch")
            ->type_name("START:STOP:STEP");

    auto* orbitFlag = app.add_flag("--orbit", options.orbit.summary,
                                   "also decode each set's elements (JSON: an \"orbit\" object) "
                                   "and run its orbit hourly for a week; warn where it stops");
    std::string now;
    auto* nowOption = app.add_option("--now", now,
                                     "the time --orbit counts a set's age to, ISO 8601 UTC "
                                     "(default: the clock)")
                          ->type_name("TIME")
                          ->needs(orbitFlag);

    realign->excludes(grid);
    for (CLI::Option* repair : {realign, blanks, fix, fictive}) {
        repair->excludes(ephemerisOption);
        repair->excludes(orbitFlag);
    }
    blanks->excludes(grid);
    fix->excludes(grid);
    fictive->excludes(grid);

    // A number option's message names the range it takes.
    const auto number = [](CLI::Option* option, const std::string& text, long long min,
                           long long max, auto& value) {
        long long n = 0;
        if (option->count() > 0 && !ReadDecimal(text, min, max, n)) {
            throw CLI::ValidationError(option->get_name() + " wants a number from " +
                                       std::to_string(min) + " to " + std::to_string(max));
        }
        if (option->count() > 0) {
            value = static_cast<std::remove_reference_t<decltype(value)>>(n);
        }
    };
    try {
        app.parse(argc, argv);
        options.source = !noSource;
        number(fictive, fictiveId, 0, 999, options.fictiveId);
        number(jobsOption, jobs, 1, 256, options.jobs);
        if (std::string why; ephemerisOption->count() > 0 &&
                             !orbitreport::ParseRange(ephemeris, options.orbit.range, why)) {
            throw CLI::ValidationError("--ephemeris", why);
        }
        options.orbit.ephemeris = ephemerisOption->count() > 0;
        options.orbit.nowMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count();
        if (nowOption->count() > 0 &&
            !orbitsummary::ReadIsoTime(now, options.orbit.nowMicroseconds)) {
            throw CLI::ValidationError("--now", "wants a UTC time as 2026-06-01T12:00:00Z");
        }
        options.format =
            format == "json" || json ? SCheckOptions::EFormat::Json : SCheckOptions::EFormat::Text;
        options.colour = colour == "always"  ? SCheckOptions::EColour::Always
                         : colour == "never" ? SCheckOptions::EColour::Never
                                             : SCheckOptions::EColour::Auto;
        const bool repair =
            options.realign || options.fixChecksums || options.fictiveId >= 0 || options.fixBlanks;
        if (options.inPlace && !repair) {
            throw CLI::ValidationError(
                "--in-place", "needs --realign, --fix-blanks, --fix-checksums or --fictive-id");
        }
        if (repair && options.format == SCheckOptions::EFormat::Json) {
            throw CLI::ValidationError("--format json", "cannot be combined with a repair");
        }
        if (const char* wrong = tlefastpath::UseKernelFromEnvironment(); wrong != nullptr) {
            throw CLI::ValidationError("ORVANTA_FASTPATH", wrong);
        }
        if (const char* wrong = batchpath::UseFromEnvironment(); wrong != nullptr) {
            throw CLI::ValidationError("ORVANTA_ORBITPATH", wrong);
        }
        if (options.inPlace) {
            for (const std::string& f : options.files) {
                if (f == "-") {
                    throw CLI::ValidationError("--in-place", "cannot replace standard input");
                }
            }
            if (options.files.empty()) {
                throw CLI::ValidationError("--in-place", "needs at least one file");
            }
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
        std::fprintf(stderr, "orvanta-check: %s\n", tlelinetext::EscapeControls(message).c_str());
        return kExitError;
    }
    // A run that fails in any unforeseen way (out of memory, say) says so and exits as on
    // an input/output error; what it unwinds removes its temporary file.
    CFileReplacement::RemoveOnSignals();
    try {
        return RunCheck(options, stdout, stderr);
    } catch (const std::bad_alloc&) {
        std::fputs("orvanta-check: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvanta-check: %s\n", e.what());
    }
    return kExitError;
}
