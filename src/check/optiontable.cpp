// The rows of orvanta-check's command line. An option's texts, its value, what it cannot come
// with and how it sets the run's settings stand together here; the manual page's OPTIONS
// section is made from the rows and a test holds the page to them.
#include "check/optiontable.h"

#include "check/ephemerisrange.h"

#include "orbit/orbitsummary.h"

#include <algorithm>
#include <array>

namespace {

using EKind = SOptionRow::EKind;
using Values = std::span<const std::string>;

// A decimal number from min to max, as an option's value is written: digits only, so that
// a leading zero never turns it octal and "0x" never hexadecimal.
template <typename T> std::string ReadNumber(const std::string& text, T min, T max, T& value) {
    // At most 18 digits keeps std::stoll within long long (up to about 9.22e18), so it cannot
    // overflow. Digits only also rules out signs and blanks, so '-1' or ' 5' fail here. Example:
    // '010' passes as 10; with min 0 and max 999, '999' passes and '1000' fails.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoll(text) < static_cast<long long>(min) ||
        std::stoll(text) > static_cast<long long>(max)) {
        // A non-empty string is the failure, and value is left untouched. For --jobs it reads
        // 'wants a number from 1 to 256'.
        return "wants a number from " + std::to_string(min) + " to " + std::to_string(max);
    }
    // The cast stays in range, since the value was checked against min and max, both of type T.
    value = static_cast<T>(std::stoll(text));
    // An empty string is the success value, as every setter returns it.
    return {};
}

// The setter of a flag that sets one field of the check's options.
template <auto field, auto value = true> std::string Sets(SCommandLine& s, Values) {
    // field is a pointer to a member of SCheckOptions and value is a template constant, so each
    // flag row gets its own setter without a lambda. Sets<&SCheckOptions::source, false> clears a
    // field instead of setting it.
    s.check.*field = value;
    return {};
}

// A repair is on when any of the four repairs is asked for. fictiveId counts from 0, so a negative
// value means it was not given.
bool Repairs(const SCheckOptions& o) {
    // --fictive-id 0 sets fictiveId to 0 and so counts as a repair.
    return o.realign || o.fixChecksums || o.fictiveId >= 0 || o.fixBlanks;
}

// Each row has a kind (Files for the positional words, Help, Version, Flag or Value) and its names
// as a comma list, short name first. It also has the value's placeholder, a one-line help that the
// zsh completion shows too, fixed choices for bash and zsh, and the options it excludes or needs,
// compared by long name. Last come its setter and its roff paragraph for the manual. The order
// here is the order of the manual's OPTIONS section and of the completions.
const std::vector<SOptionRow> kRows = {
    {.kind = EKind::Files,
     .names = "files",
     .value = "file",
     .help = "TLE files; none or '-' reads standard input",
     .set =
         [](SCommandLine& s, Values v) {
             // Every positional word is copied in at once; an earlier list is replaced.
             s.check.files.assign(v.begin(), v.end());
             return std::string();
         }},
    {.kind = EKind::Help,
     .names = "-h,--help",
     .help = "Print this help message and exit",
     .manual = R"roff(Print the options and exit.
)roff"},
    {.kind = EKind::Version,
     .names = "--version",
     .help = "Display program version information and exit",
     .manual = R"roff(Print the program's version and exit.
)roff"},
    // Names only: the enums' numbers are no part of the command line.
    {.kind = EKind::Value,
     .names = "--format",
     .value = "format",
     .help = "text: FILE:LINE:COLUMN diagnostics; json: one object per set (JSON Lines)",
     .choices = {"text", "json"},
     .byDefault = "text",
     .excludes = {"--json"},
     .set =
         [](SCommandLine& s, Values v) {
             // Only an exact 'json' selects JSON; every other value reads as text.
             s.check.format =
                 v[0] == "json" ? SCheckOptions::EFormat::Json : SCheckOptions::EFormat::Text;
             return std::string();
         },
     .manual = R"roff(.B text
(the default): one diagnostic per fault, then the summary.
.B json
(JSON Lines): one object per set, with
.BR type ,
.BR source ,
.B format
.RB ( tle ,
.BR kvn ,
.BR xml ,
.B json
or
.BR csv ),
.B norad_cat_id
(the catalog number as an integer, up to nine digits; null where a TLE's two lines
disagree or an OMM gives none),
.BR name ,
.B name_line
(or null),
.BR line1 ,
.BR line2 ,
.BR valid ,
.BR date ,
.B checksums
(the digits the lines' characters give),
.B catalog
(both lines' catalog numbers, null where the field is faulty) and
.BR faults ;
each fault has
.BR line ,
.BR column ,
.B last_column
(a fault may cover a run of columns, a whole field or everything after a line's end),
.BR severity ,
.B kind
and
.BR message .
A line outside sets is an object with
.BR type ,
.BR source ,
.B line
(its number),
.BR severity ,
.B message
and
.B text
(the line), of one of these types:
.B orphan\-line\-1
(a line 1 without a line 2 after it) and
.B orphan\-line\-2
(a line 2 without a line 1 before it), errors;
.B stray
(other text), a warning;
.B too\-long
(a line longer than 4096 bytes, its first bytes as
.BR text ),
an error.
A file without a set is an object of type
.B no\-sets
with
.BR source ,
.B severity
and
.BR message .
The last object, of type
.BR summary ,
holds the counts:
.BR sets ,
.BR valid ,
.B invalid
and
.BR outside_sets .
Names and lines are UTF-8: a line of well-formed UTF-8 as it stands, any other read as
Windows-1252 text, as the checks read it; control characters, the C1 and the bidi ones
(U+202A to U+202E, U+2066 to U+2069) among them, are \eu escapes
.RB ( \eu001b ,
.BR \eu202e ).
.B source
is the file name as messages show it (see above).
The kinds are
.BR length ,
.BR line\-number ,
.BR zero\-byte ,
.BR blank ,
.BR point ,
.BR exponent\-sign ,
.BR checksum ,
.BR catalog\-number ,
.BR field ,
.BR shift ,
.B collapsed
(a line whose every run of blanks is one blank; its first three faults follow) and
.B more\-faults
(how many more such a line has).
A set of an OMM file is an object with
.BR type ,
.BR source ,
.BR format ,
.BR norad_cat_id ,
.B name
(null when it has none),
.B line
and
.B last_line
(the lines it spans),
.BR valid ,
.B epoch
(ISO 8601 UTC with microseconds, or null) and
.BR faults ;
each fault has
.BR line ,
.B column
(of the keyword's value; in JSON, of the value's first character),
.BR severity ,
.B keyword
(null for a fault of no one keyword) and
.BR message .
A fault of an OMM file itself (a document that does not parse or breaks off) is an object
of type
.B file\-fault
with
.BR source ,
.BR format ,
.BR line ,
.BR column ,
.BR severity ,
.B keyword
and
.BR message ;
it counts among the lines outside sets.
The names may be written in any case.
Cannot be combined with a repair.
)roff"},
    {.kind = EKind::Flag,
     .names = "--json",
     .help = "the same as --format json",
     .set = Sets<&SCheckOptions::format, SCheckOptions::EFormat::Json>,
     .manual = R"roff(The same as
.BR "\-\-format json" .
)roff"},
    {.kind = EKind::Flag,
     .names = "--grid",
     .help = "draw each faulty set as the debug grid",
     .set = Sets<&SCheckOptions::grid>,
     .manual =
         R"roff(After each faulty set's diagnostics, draw the set as the dialog's debug grid, with a
ruler of column numbers and a caret under each faulty column; a line longer than 69
characters ends in
.BR \(Fc .
Cannot be combined with a repair.
)roff"},
    {.kind = EKind::Value,
     .names = "--color",
     .value = "when",
     .help = "grid colours: auto (on a terminal), always, never",
     .choices = {"auto", "always", "never"},
     .byDefault = "auto",
     .set =
         [](SCommandLine& s, Values v) {
             // Only an exact 'always' or 'never' is matched; any other value, 'auto' included,
             // reads as auto.
             s.check.colour = v[0] == "always"  ? SCheckOptions::EColour::Always
                              : v[0] == "never" ? SCheckOptions::EColour::Never
                                                : SCheckOptions::EColour::Auto;
             return std::string();
         },
     .manual = R"roff(Colours of the grid:
.B auto
(the default: when standard output is a terminal),
.B always
or
.BR never ,
in any case.
)roff"},
    {.kind = EKind::Flag,
     .names = "-q,--quiet",
     .help = "print only the summary line",
     .set = Sets<&SCheckOptions::quiet>,
     .manual = R"roff(Print only the summary line.
)roff"},
    {.kind = EKind::Flag,
     .names = "--strict",
     .help = "exit status 1 on notes and warnings as well (for strict readers)",
     .set = Sets<&SCheckOptions::strict>,
     .manual =
         R"roff(Count notes and warnings as errors for the exit status: a no-break space where a blank
belongs and an international designator without its launch piece letters or with blanks
before them, which the verdict accepts but strict readers refuse, a line outside sets, a
repair left undone.
For scripts that feed such readers.
)roff"},
    {.kind = EKind::Flag,
     .names = "--no-source",
     .help = "leave out the line and the caret under its column after each diagnostic",
     .set = Sets<&SCheckOptions::source, false>,
     .manual = R"roff(Leave out the line and the caret after each diagnostic.
)roff"},
    {.kind = EKind::Flag,
     .names = "--realign",
     .help = "put the fields of each set back at their columns after blanks were lost, added "
             "or turned into tabs",
     .excludes = {"--grid", "--ephemeris", "--orbit"},
     .set = Sets<&SCheckOptions::realign>,
     .manual =
         R"roff(Put the fields of each set back at their columns after blanks were lost, added or turned
into tabs: each element line is split into the format's fields by their content (fields
that ran together included) and laid out again.
The result is kept only when the pair then passes every rule with the checksum digits
the lines already carried, and no character other than a blank was changed, added,
dropped or moved; otherwise the set stays as it was and a warning says why.
Where the blanks left cannot tell two layouts apart (as when a blank between two fields
was lost), the set stays as well, and the warning names both readings.
When no layout keeps the checksum digits, the fields' shapes alone decide: a single
layout is kept and its checksum fault stays, for
.B \-\-fix\-checksums
(in the same run or later) to write.
)roff"},
    {.kind = EKind::Flag,
     .names = "--fix-blanks",
     .help = "turn bytes from 0x80 up where a blank belongs into blanks, remove blanks at line "
             "ends and empty lines at the end",
     .excludes = {"--grid", "--ephemeris", "--orbit"},
     .set = Sets<&SCheckOptions::fixBlanks>,
     .manual =
         R"roff(Clean up text pasted from a web page: in each set, dashes and the minus sign (U+2010,
U+2011, U+2013, U+2014, U+2212, U+FE63, U+FF0D) become
.B \-
and typographic spaces a blank; each other byte from 0x80 up (a no-break space, say) that
stands where a blank belongs becomes a blank, but never in a sign's column; blanks at the
end of a line are removed and empty lines at the end of a file are dropped.
Nothing else changes: no digit, sign or checksum, so a set invalid for another reason
stays invalid.
)roff"},
    {.kind = EKind::Flag,
     .names = "--fix-checksums",
     .help = "write the right digit into column 69 of each 69-character line, appending it to "
             "a 68-character one",
     .excludes = {"--grid", "--ephemeris", "--orbit"},
     .set = Sets<&SCheckOptions::fixChecksums>,
     .manual =
         R"roff(Write the right checksum digit into column 69 of each line of 69 characters, and append
it to a line of 68 characters, typed without it.
A line of another length is left, and a warning says why; so is a line of 68 whose last
digit already fits as its checksum, since a line that lost a blank in the pad of its last
number looks the same (the warning gives the digit).
)roff"},
    {.kind = EKind::Value,
     .names = "--fictive-id",
     .value = "N",
     .help = "put 98000 + N (0 to 999) into the catalog number of both lines and repair their "
             "checksums",
     .excludes = {"--grid", "--ephemeris", "--orbit"},
     .set = [](SCommandLine& s, Values v) { return ReadNumber(v[0], 0, 999, s.check.fictiveId); },
     .manual = R"roff(Put 98000 +
.I N
into the catalog number of both lines and repair their checksums.
.I N
is a decimal number from 0 to 999
.RB ( 010
is ten).
)roff"},
    {.kind = EKind::Flag,
     .names = "-i,--in-place",
     .help = "replace each file by its repaired text (atomically)",
     .needs = {"--realign", "--fix-blanks", "--fix-checksums", "--fictive-id"},
     .set = Sets<&SCheckOptions::inPlace>,
     .manual = R"roff(Replace each file by its repaired text.
Needs a repair and at least one file, and cannot replace standard input.
)roff"},
    {.kind = EKind::Value,
     .names = "-j,--jobs",
     .value = "n",
     .help = "threads for large files, 1 to 256 (default: one per core)",
     .set = [](SCommandLine& s, Values v) { return ReadNumber(v[0], 1u, 256u, s.check.jobs); },
     .manual = R"roff(Threads for large files, from 1 to 256; the default is one per core.
Without this option, a pipe on a machine of two cores or fewer is read and checked by one
thread, since the program writing into it needs the other core.
The output is the same, in file order, whatever the number.
)roff"},
    {.kind = EKind::Value,
     .names = "--ephemeris",
     .value = "start:stop:step",
     .help = "also give each set's position and velocity (TEME, km and km/s, by SGP4) at START, "
             "START+STEP, ... up to STOP, in minutes from its epoch",
     .set =
         [](SCommandLine& s, Values v) {
             std::string why;
             // Parse writes the range into orbit.range and its complaint into why; the row returns
             // why as its result, as the other setters return theirs.
             s.check.orbit.ephemeris = ephemerisrange::Parse(v[0], s.check.orbit.range, why);
             return why;
         },
     .manual =
         R"roff(Also give each set's position and velocity by the SGP4 orbit model (SDP4 for periods of
225 minutes or more; WGS\-72 constants, the improved operation mode) at
.IR start ,
.IR start + step ,
\&... up to
.IR stop ,
and at
.I stop
itself when the steps miss it, in minutes from the set's epoch (decimal numbers,
negative before the epoch; write
.B \-\-ephemeris=\-60:0:10
or
.B \-\-ephemeris \-60:0:10
alike).
A set is propagated when its element fields read as numbers: a checksum fault alone does
not stop it, and its faults are reported as usual, before its states.
In text, one line per state after the set's diagnostics:
.I "catalog minutes x y z vx vy vz"
(the true\-equator, mean\-equinox frame of the epoch, TEME; km with 8 decimals, km/s
with 9).
Where the model stops on one of its errors (SGP4's codes 1 to 6: the mean eccentricity
or the mean motion out of range, the perturbed eccentricity out of range, a negative
semi\-latus rectum, sub\-orbital elements, a radius below the earth's surface; 7, not
SGP4's, for a time or a state that is not a finite number; and 8 for an SGP4\-XP set,
ephemeris type 4, whose theory this model does not run: it is refused at the first time,
with no states), a diagnostic on the set's line 1 says when and why after the last good
state.
With
.BR "\-\-format json" ,
an object of type
.B ephemeris
follows each set's own:
.B format
and
.B norad_cat_id
(as in the set's own),
.BR line1 ,
.B catalog
(null where the field is faulty),
.B states
(each with
.BR minutes ,
.B r
and
.BR v )
and
.B error
(null, or
.BR code ,
.B minutes
and
.BR message ).
A set of an OMM file is propagated as its TLE would be: its catalog column holds its
.B NORAD_CAT_ID
(up to nine digits), and its
.B line1
is the line where the set begins.
With
.BR \-q ,
the states are still printed; the diagnostics are not.
A
.I step
of 0 or less, a
.I stop
before
.IR start ,
a time more than 100000000 minutes (some 190 years) from the epoch, or more than
1000000 states per set is a usage error.
Cannot be combined with a repair.
)roff"},
    {.kind = EKind::Flag,
     .names = "--orbit",
     .help = "also decode each set's elements (JSON: an \"orbit\" object) and run its orbit "
             "hourly for a week; warn where it stops",
     .set =
         [](SCommandLine& s, Values) {
             // Only the summary flag is set; the now time it uses comes from the --now row.
             s.check.orbit.summary = true;
             return std::string();
         },
     .manual =
         R"roff(Also decode each set's elements and give its orbit a trial run: the SGP4 model (as for
.BR \-\-ephemeris )
at the epoch and at every whole hour up to 7 days after it (0 to 10080 minutes).
With
.BR "\-\-format json" ,
each set's object gets an object
.B orbit
(null where the element fields do not read as numbers):
.B epoch
(ISO 8601 UTC with microseconds, exact from the epoch's digits; years 57 to 99 are 19xx,
00 to 56 are 20xx),
.B mean_motion
(rev/day),
.BR eccentricity ,
.BR inclination ,
.BR raan ,
.B arg_perigee
and
.B mean_anomaly
(degrees, as the set writes them),
.BR bstar ,
.B semi_major_axis
(km, from the mean motion as SGP4 initialises it; this and the three after it are null
where the model refuses the elements),
.B period
(minutes, 1440 / mean motion),
.B perigee
and
.B apogee
(heights in km above the WGS\-72 equatorial radius, 6378.135 km, from that semi\-major
axis),
.B age_days
(from the epoch to now, or to
.BR \-\-now )
and
.BR sgp4 :
.B {"ok":true}
or the first error of the trial run,
.BR {"code": k ", " "minutes": t ", " "message": "..."}
.RI ( t
null where the model refuses the elements: a mean motion not above zero, an eccentricity
outside 0 to below 1).
In text, each set gets a line on its line 1:
.I orbit:
its name and catalog number, the period, the perigee and apogee heights, the inclination,
the age, and the trial:
.IR "flies the week" ,
when and why it stops, or, for a stop before now,
.IR "came down before now (stops 141 h after its epoch, 201 days ago)" ;
for elements the model refuses, only the age and why.
A set whose trial stops, or whose elements the model refuses, gets a warning that names
the set
.RI ( "ISS (ZARYA) 25544: the orbit stops 2 hours after the epoch: mean eccentricity \-0.001329 out of range, the orbit decays (SGP4 error 1)" ),
and one whose perigee is below 100 km at the epoch a note.
The warnings and notes leave the exit status alone (real decaying objects have right
sets) unless
.B \-\-strict
is given; the column verdict never changes for an orbit reason.
Cannot be combined with a repair.
)roff"},
    {.kind = EKind::Value,
     .names = "--now",
     .value = "time",
     .help = "the time --orbit counts a set's age to and --to writes as the OMM's creation "
             "date, ISO 8601 UTC (default: the clock)",
     .needs = {"--orbit", "--to"},
     .set =
         [](SCommandLine& s, Values v) {
             // ReadIsoTime writes nowMicroseconds and returns whether the text read as a UTC time;
             // on failure the row returns a message showing the expected shape.
             return orbitsummary::ReadIsoTime(v[0], s.check.orbit.nowMicroseconds)
                        ? std::string()
                        : std::string("wants a UTC time as 2026-06-01T12:00:00Z");
         },
     .manual = R"roff(The time
.B age_days
counts to, and the
.B CREATION_DATE
that
.B \-\-to
writes, in UTC:
.BR 2026\-06\-01T12:00:00Z ,
with the seconds, a fraction of them and the
.B Z
optional.
Needs
.B \-\-orbit
or
.BR \-\-to .
)roff"},
    {.kind = EKind::Value,
     .names = "--to",
     .value = "format",
     .help = "write every set of the input, TLE or OMM, as a TLE or as OMM in one of its "
             "encodings on standard output; to a TLE, --fictive-id N writes a catalog number "
             "past 339999 as 98000 + N",
     .choices = {"tle", "kvn", "xml", "json", "csv"},
     .excludes = {"--format", "--json", "--grid", "--realign", "--fix-blanks", "--fix-checksums",
                  "--in-place", "--ephemeris", "--orbit"},
     .set =
         [](SCommandLine& s, Values v) {
             // --to switches the whole run to conversion, so main calls RunConvert instead of
             // RunCheck. The row's excludes keep the check-only options out of such a run.
             s.convert = true;
             // The target is picked by matching the value against each target's name; a value that
             // matches none leaves s.target as it was.
             for (auto target : {SConvertOptions::ETarget::Tle, SConvertOptions::ETarget::Kvn,
                                 SConvertOptions::ETarget::Xml, SConvertOptions::ETarget::Json,
                                 SConvertOptions::ETarget::Csv}) {
                 if (v[0] == convertrun::TargetName(target)) {
                     s.target = target;
                 }
             }
             // Returns no complaint whatever the value, even one that matches no target.
             return std::string();
         },
     .manual = R"roff(Write every set of the inputs as
.B tle
or as OMM in
.BR kvn ,
.BR xml ,
.B json
or
.B csv
on standard output (see
.BR Conversion ).
With
.BR tle ,
.B \-\-fictive\-id
gives the number a catalog number past 339999 is written as.
Cannot be combined with a repair other than that,
.BR \-\-format ,
.BR \-\-json ,
.BR \-\-grid ,
.BR \-\-orbit ,
.B \-\-ephemeris
or
.BR \-\-in\-place .
An input is read whole, up to 512 MB.
)roff"},
};

// Rules that no single row's excludes or needs list can express. Each holds the option it blames,
// the complaint, and a test that is true when the command line breaks the rule.
const std::array<SOptionRule, 4> kRules = {{
    {"--fictive-id", "with --to writes a TLE: it needs --to tle",
     [](const SCommandLine& s) {
         // With --to, fictiveId only renumbers catalog numbers when a TLE is written. Example:
         // --to kvn --fictive-id 5 breaks the rule; --to tle --fictive-id 5 keeps it.
         return s.convert && s.check.fictiveId >= 0 && s.target != SConvertOptions::ETarget::Tle;
     }},
    {"--format json", "cannot be combined with a repair",
     [](const SCommandLine& s) {
         // --format lists only --json as excluded, so its clash with the repairs is checked here
         // on the settings. --realign, --fix-blanks, --fix-checksums or any --fictive-id together
         // with --format json or --json each trip it.
         return s.check.format == SCheckOptions::EFormat::Json && Repairs(s.check);
     }},
    {"--in-place", "cannot replace standard input",
     [](const SCommandLine& s) {
         // A file named '-' stands for standard input, which cannot be replaced. Example: -i a.tle
         // - breaks the rule; -i a.tle b.tle does not.
         return s.check.inPlace && std::ranges::find(s.check.files, "-") != s.check.files.end();
     }},
    {"--in-place", "needs at least one file",
     [](const SCommandLine& s) { return s.check.inPlace && s.check.files.empty(); }},
}};

} // namespace

namespace optiontable {

std::span<const SOptionRow> Rows() {
    return kRows;
}

// Both spans view static storage, so they stay valid for the whole run.
std::span<const SOptionRule> Rules() {
    return kRules;
}

// Splits the comma list in names, keeping the order written: '-q,--quiet' gives '-q' then
// '--quiet'. The views point into row.names, so they live as long as the row does.
std::vector<std::string_view> Names(const SOptionRow& row) {
    std::vector<std::string_view> names;
    // Each pass takes the text up to the next comma, or all that is left when there is none.
    for (std::string_view rest = row.names; !rest.empty();) {
        const size_t comma = rest.find(',');
        // substr with npos as the length takes the rest, so the last name is taken whole.
        names.push_back(rest.substr(0, comma));
        // A trailing comma ends the loop without adding an empty name, since the rest becomes
        // empty; no spaces are trimmed.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return names;
}

std::string_view LongName(const SOptionRow& row) {
    // The last name written, which is the long one where a row has both: '-j,--jobs' gives
    // '--jobs'. The view points into row.names, not into the temporary vector, so it stays valid
    // after that vector goes.
    return Names(row).back();
}

// Looks up any name, short or long, by linear search over all rows; the pointer returned refers
// into the static table.
const SOptionRow* Find(std::string_view name) {
    // Rows are searched in table order, and the first row holding the name wins.
    for (const SOptionRow& row : kRows) {
        // Names builds a vector for each row visited, so each lookup costs one small allocation
        // per row.
        if (const auto names = Names(row); std::ranges::find(names, name) != names.end()) {
            return &row;
        }
    }
    // A misspelt name or a positional word gives nullptr here, apart from 'files', which is the
    // files row's own name.
    return nullptr;
}

} // namespace optiontable
