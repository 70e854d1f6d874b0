// The program as a user runs it: exit statuses, messages, files replaced in place, and
// input that is not TLE text at all.
#include "check/tlefastpath.h"
#include "checktext.h"
#include "orbit/batchpropagator.h"
#include "rules/tlelines.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

// GCC 12 at -O3 takes `"'" + path + "'"` for a memcpy of overlapping buffers (a false
// positive of its string inlining, fixed in later releases).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace fs = std::filesystem;

namespace {

using tletest::kIss1;
using tletest::kIss2;

using checktest::SRun;

class Cli : public checktest::CProgramTest {};

TEST_F(Cli, ExitStatusesForValidInvalidAndMissingFiles) {
    const std::string valid = checktest::DataPath("celestrak-2026/stations.tle");
    const std::string invalid = checktest::DataPath("vallado/tough.tle");

    const SRun ok = Run("'" + valid + "'");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "25 sets read, 25 valid, 0 invalid\n");

    const SRun bad = Run("-q '" + valid + "' '" + invalid + "'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "146 sets read, 25 valid, 121 invalid\n");

    const std::string missing = (m_dir / "missing.tle").string();
    const SRun gone = Run("'" + valid + "' '" + missing + "'");
    EXPECT_EQ(gone.status, 2);
    EXPECT_EQ(gone.err, "orvanta-check: " + missing + ": cannot open: No such file or directory\n");
    EXPECT_EQ(gone.out, "25 sets read, 25 valid, 0 invalid\n");

    const SRun folder = Run("'" + m_dir.string() + "'");
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "orvanta-check: " + m_dir.string() + ": cannot read: Is a directory\n");
}

TEST_F(Cli, UsageErrorsHelpAndVersion) {
    EXPECT_EQ(Run("--no-such-option").status, 2);
    EXPECT_EQ(Run("--format xml").status, 2);
    // Options take names, not the numbers behind them.
    EXPECT_EQ(Run("--format 1").status, 2);
    EXPECT_EQ(Run("--grid --color 2").status, 2);
    EXPECT_EQ(Run("--format JSON", kIss1 + "\n" + kIss2 + "\n").out.front(), '{');
    EXPECT_EQ(Run("--fictive-id -3 x").status, 2);
    // The quick test's kernel is one of those named, or the run stops before it reads.
    const SRun kernel = Shell("ORVANTA_FASTPATH=fast " ORVANTA_CHECK_EXE " -q x.tle");
    EXPECT_EQ(kernel.status, 2);
    EXPECT_EQ(kernel.err, "orvanta-check: ORVANTA_FASTPATH wants avx2, scalar or off\n");
    const SRun inPlace = Run("--in-place x.tle");
    EXPECT_EQ(inPlace.status, 2);
    EXPECT_NE(inPlace.err.find("--fix-checksums"), std::string::npos) << inPlace.err;
    EXPECT_EQ(Run("--fix-checksums --in-place -").status, 2);

    const SRun help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--fix-checksums"), std::string::npos);
    const SRun version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("orvanta-check ", 0), 0u);
}

// --version names the quick test's kernel and the orbit propagator's path in force: the
// best the processor runs, or what the environment forces (ctest runs this again with
// ORVANTA_FASTPATH=scalar and off).
TEST_F(Cli, VersionNamesTheKernelsInForce) {
    const char* fast = std::getenv("ORVANTA_FASTPATH");
    const std::string kernel = fast != nullptr ? fast : tlefastpath::HasAvx2() ? "avx2" : "scalar";
    const SRun version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("\nquick test: " + kernel + "\n"), std::string::npos) << version.out;
    const std::string best = batchpath::Name(batchpath::Best());
    EXPECT_NE(version.out.find("\norbit propagator: " + best + "\n"), std::string::npos)
        << version.out;
    const SRun scalar = Shell("ORVANTA_ORBITPATH=scalar " ORVANTA_CHECK_EXE " --version");
    EXPECT_NE(scalar.out.find("\norbit propagator: scalar\n"), std::string::npos) << scalar.out;
    const SRun wrong = Shell("ORVANTA_ORBITPATH=sse " ORVANTA_CHECK_EXE " - < /dev/null");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("ORVANTA_ORBITPATH"), std::string::npos) << wrong.err;
}

TEST_F(Cli, NumbersAreDecimalAndOutOfRangeNamesTheRange) {
    const std::string set = kIss1 + "\n" + kIss2 + "\n";
    // A leading zero is no octal prefix.
    for (const auto& [value, norad] : {std::pair{"010", "98010"}, std::pair{"08", "98008"},
                                       std::pair{"0", "98000"}, std::pair{"999", "98999"}}) {
        const SRun r = Run(std::string("--fictive-id ") + value, set);
        EXPECT_EQ(r.status, 0) << value << r.err;
        EXPECT_EQ(r.out.substr(2, 5), norad) << value;
    }
    for (const char* value : {"1000", "-3", "0x10", "1e2", "", "99999999999999999999999"}) {
        const SRun r = Run(std::string("--fictive-id '") + value + "'", set);
        EXPECT_EQ(r.status, 2) << value;
        EXPECT_EQ(r.err, "orvanta-check: --fictive-id wants a number from 0 to 999\n") << value;
    }
    for (const char* value : {"08", "010", "256"}) {
        EXPECT_EQ(Run(std::string("-q -j ") + value, set).status, 0) << value;
    }
    for (const char* value : {"0", "257", "0x2", "-1"}) {
        const SRun r = Run(std::string("-j ") + value, set);
        EXPECT_EQ(r.status, 2) << value;
        EXPECT_EQ(r.err, "orvanta-check: --jobs wants a number from 1 to 256\n") << value;
    }
}

TEST_F(Cli, FileNamesAreShownEscaped) {
    const std::string faulty = kIss1 + "\n" + kIss2.substr(0, 68) + "0\n";
    struct SName {
        std::string raw;
        std::string shown;
    };
    const SName names[] = {
        {"clear\x1b[2J\x1b]0;title\x07.tle", "clear\\x1b[2J\\x1b]0;title\\x07.tle"},
        {"two\nlines\r.tle", "two\\nlines\\r.tle"},
        {"bad\xff.tle", "bad\\xff.tle"},
        {"bad\xfe.tle", "bad\\xfe.tle"},
        {"bad\\xff.tle", "bad\\\\xff.tle"},
        {"c1\xc2\x9b.tle", "c1\\xc2\\x9b.tle"},
        {"\xc3\xa9t\xc3\xa9.tle", "\xc3\xa9t\xc3\xa9.tle"},
        {"\xd0\xbc\xd0\xb8\xd1\x80.tle", "\xd0\xbc\xd0\xb8\xd1\x80.tle"}, // Cyrillic stays
        {"exe\xe2\x80\xae"
         "elt.tle",
         "exe\\u202eelt.tle"}, // bidi controls
        {"x\xe2\x81\xa6y.tle", "x\\u2066y.tle"},
    };
    std::set<std::string> sources;
    for (const SName& name : names) {
        const std::string path = Write(name.raw, faulty);
        const std::string shown = m_dir.string() + "/" + name.shown;
        const std::string quoted = "'" + path + "'";
        const SRun text = Run(quoted);
        EXPECT_EQ(text.status, 1) << name.shown;
        EXPECT_EQ(text.out.rfind(shown + ":2:69: error: ", 0), 0u) << text.out;
        const SRun json = Run("--format json " + quoted);
        const auto line = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')));
        EXPECT_EQ(line["source"], shown);
        sources.insert(line["source"].get<std::string>());
        std::filesystem::remove(path);
        const SRun missing = Run("--fix-checksums -i " + quoted);
        EXPECT_EQ(missing.err.substr(0, missing.err.find('\n') + 1),
                  "orvanta-check: " + shown + ": cannot open: No such file or directory\n");
    }
    EXPECT_EQ(sources.size(), std::size(names));
}

// What a message quotes of the command line or of a line reaches the terminal without its
// controls: C0, C1 and bidi controls escaped; a quoted line keeps one column per character.
TEST_F(Cli, MessagesShowTheControlsTheyQuoteEscaped) {
    const SRun option = Run("\"$(printf '\\055-bad\\033[2J\\302\\233\\342\\200\\256')\"");
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.err,
              "orvanta-check: The following argument was not expected: --bad\\x1b[2J\\xc2\\x9b"
              "\\u202e\n");

    // A tab and an escape in line 1: each a visible mark in its one column.
    const std::string line1 =
        kIss1.substr(0, 17) + "\t" + kIss1.substr(18, 10) + "\x1b" + kIss1.substr(29);
    const SRun source = Shell(std::string(ORVANTA_CHECK_EXE) + " '" +
                              Write("marks.tle", line1 + "\n" + kIss2 + "\n") + "'");
    const std::string shown =
        kIss1.substr(0, 17) + "\u2409" + kIss1.substr(18, 10) + "\u241b" + kIss1.substr(29);
    EXPECT_NE(source.out.find(":1:18: error: column 18 wants a blank, found a tab\n" + shown +
                              "\n" + std::string(17, ' ') + "^\n"),
              std::string::npos)
        << source.out;
    EXPECT_EQ(source.out.find('\x1b'), std::string::npos);

    // The realign's reason quotes the line: its C1 control (a byte Windows-1252 leaves
    // undefined) and its escape show escaped.
    const std::string web = "1 25544U 98067A 26150.5174\x1b\x81"
                            "8 .00011776 00000+0 21767-3 0 9998\n" +
                            tletest::kIssCollapsed2 + "\n";
    const SRun reason = Run("--realign", web);
    EXPECT_NE(reason.err.find("warning: not realigned: line 1: \"26150.5174\\x1b\\xc2\\x81"),
              std::string::npos)
        << reason.err;
}

// JSON keeps a name of well-formed UTF-8 as it stands, reads any other as Windows-1252, and
// escapes control characters, C1 and bidi ones too.
TEST_F(Cli, JsonNamesKeepUtf8AndEscapeControls) {
    const std::string set = "\n" + kIss1 + "\n" + kIss2 + "\n";
    const struct {
        std::string name;
        std::string json; // as it stands in the output
    } cases[] = {
        {"\xd0\x9c\xd0\x98\xd0\xa0", "\"\xd0\x9c\xd0\x98\xd0\xa0\""}, // Cyrillic
        {"\xe5\x9c\x8b\xe9\x9a\x9b", "\"\xe5\x9c\x8b\xe9\x9a\x9b\""}, // CJK
        {"SAT\xc9", "\"SAT\xc3\x89\""},                               // single-byte É
        {"A\xe2\x80\xae"
         "B\xc2\x9b"
         "C\x1b"
         "D",
         "\"A\\u202eB\\u009bC\\u001bD\""},
    };
    for (const auto& c : cases) {
        const SRun r = Run("--json", c.name + set);
        EXPECT_NE(r.out.find("\"name\":" + c.json + ","), std::string::npos) << r.out;
        EXPECT_EQ(nlohmann::json::parse(r.out.substr(0, r.out.find('\n')))["valid"], true);
    }
    EXPECT_EQ(Run("--json", set).out, Run("--format json", set).out);
    EXPECT_EQ(Run("--json --format text", set).status, 2);
}

TEST_F(Cli, ReadsStandardInputWithOrWithoutDash) {
    const std::string text = "\xEF\xBB\xBFISS\r\n" + kIss1 + "\r\n" + kIss2;
    for (const char* args : {"", "-"}) {
        const SRun r = Run(args, text);
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.out, "1 set read, 1 valid, 0 invalid\n") << args;
    }
    const SRun bad = Run("-", kIss1 + "\n" + kIss1 + "\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out.substr(0, 11), "<stdin>:1:1");
}

TEST_F(Cli, FixBlanksInPlaceLeavesPlainAscii) {
    const std::string web =
        "ISS \n" + kIss1.substr(0, 8) + "\xA0" + kIss1.substr(9) + "\n" + kIss2 + "\xA0\n\n";
    const std::string path = Write("web.tle", web);
    const SRun r = Run("--fix-blanks --in-place '" + path + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(checktest::ReadFile(path), "ISS\n" + kIss1 + "\n" + kIss2 + "\n");
    EXPECT_EQ(Run("--fix-blanks", web).out, "ISS\n" + kIss1 + "\n" + kIss2 + "\n");
}

TEST_F(Cli, InPlaceRepairReplacesTheFileByteExact) {
    const std::string original = "ISS\r\n" + kIss1.substr(0, 68) + "0\r\n" + kIss2 + "\r\nnote\n";
    const std::string path = Write("set.tle", original);
    const SRun r = Run("--fix-checksums --in-place '" + path + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(checktest::ReadFile(path), "ISS\r\n" + kIss1 + "\r\n" + kIss2 + "\r\nnote\n");
    // Nothing but the file itself and the test's own files is left in the folder.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        files += entry.path().filename().string().rfind("set.tle", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(Run("'" + path + "'").status, 0);
}

TEST_F(Cli, InPlaceRepairWritesThroughASymbolicLink) {
    const std::string target = Write("real.tle", kIss1.substr(0, 68) + "0\n" + kIss2 + "\n");
    const fs::path link = m_dir / "link.tle";
    fs::create_symlink("real.tle", link);
    const SRun r = Run("--fix-checksums --in-place '" + link.string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(checktest::ReadFile(target), kIss1 + "\n" + kIss2 + "\n");
}

TEST_F(Cli, CompilerOutputCaretsSingularsFilesWithoutSetsAndUsageErrors) {
    // The faulty line and a caret under the cause, as compilers print them.
    const std::string lost = kIss1.substr(0, 32) + kIss1.substr(33);
    const SRun one = Shell(std::string(ORVANTA_CHECK_EXE) + " < '" +
                           Write("one.tle", lost + "\n" + kIss2 + "\n") + "'");
    EXPECT_EQ(one.out, "<stdin>:1:34: error: a character is missing before column 34\n" + lost +
                           "\n" + std::string(33, ' ') + "^\n1 set read, 0 valid, 1 invalid\n");
    EXPECT_EQ(one.status, 1);

    // A file without any set is an error of its own, in text and in JSON.
    const std::string empty = Write("launch.txt", "");
    const SRun none = Run("'" + empty + "'");
    EXPECT_EQ(none.out, empty + ": error: no TLE set found\n0 sets read, 0 valid, 0 invalid\n");
    EXPECT_EQ(none.status, 1);
    const SRun json = Run("--format json", "hello\n");
    EXPECT_EQ(json.out, "{\"type\":\"stray\",\"source\":\"<stdin>\",\"line\":1,\"severity\":"
                        "\"warning\",\"message\":\"line belongs to no set\",\"text\":\"hello\"}\n"
                        "{\"type\":\"no-sets\",\"source\":\"<stdin>\",\"severity\":\"error\","
                        "\"message\":\"no TLE set found\"}\n"
                        "{\"type\":\"summary\",\"sets\":0,\"valid\":0,\"invalid\":0,"
                        "\"outside_sets\":1}\n");
    EXPECT_EQ(json.status, 1);

    // Every usage error names the program and what the option wants.
    for (const auto& [args, message] :
         {std::pair{"--format xml", "orvanta-check: --format wants text or json\n"},
          std::pair{"--color 2", "orvanta-check: --color wants auto, always or never\n"},
          std::pair{"--fictive-id abc",
                    "orvanta-check: --fictive-id wants a number from 0 to 999\n"}}) {
        const SRun r = Run(args);
        EXPECT_EQ(r.err, message) << args;
        EXPECT_EQ(r.status, 2) << args;
    }
    EXPECT_EQ(Run("--no-such-option").err.rfind("orvanta-check: ", 0), 0u);
}

TEST_F(Cli, RealignPutsCollapsedSetsBackAndSaysWhyItLeavesOne) {
    // A web page's copy: every run of blanks one blank; the third set lost a digit.
    const std::string& web1 = tletest::kIssCollapsed1;
    const std::string& web2 = tletest::kIssCollapsed2;
    const std::string& lost = tletest::kIssCollapsedLostDigit1;
    const std::string text = "ISS\r\n" + web1 + "\r\n" + web2 + "\r\n" + web1 + "\n" + web2 + "\n" +
                             lost + "\n" + web2 + "\n";
    const std::string path = Write("web.tle", text);

    const SRun out = Run("--realign '" + path + "'");
    const std::string rest = lost + "\n" + web2 + "\n";
    EXPECT_EQ(out.out,
              "ISS\r\n" + kIss1 + "\r\n" + kIss2 + "\r\n" + kIss1 + "\n" + kIss2 + "\n" + rest);
    EXPECT_EQ(out.err, path + ":6: warning: not realigned: line 1: \"26150.517482\" does not fit "
                              "the epoch, which wants five digits, a point and eight digits\n"
                              "orvanta-check: 3 sets read, 2 valid, 1 invalid after repair, "
                              "4 lines repaired\n");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(checktest::ReadFile(path), text);

    const SRun inPlace = Run("--realign -i '" + path + "'");
    EXPECT_EQ(inPlace.status, 1);
    EXPECT_EQ(checktest::ReadFile(path), out.out);
    EXPECT_EQ(Run("--realign --grid '" + path + "'").status, 2);
}

// The model's words send a command-line user to the options that mend a fault, and each
// option they name is one the program takes.
TEST_F(Cli, FaultsNameTheOptionsThatMendThem) {
    const std::string lostPad = kIss1.substr(0, 64) + kIss1.substr(65);
    const std::string text = kIss1 + "  \n" + kIss2 + "\n" + tletest::kIssCollapsed1 + "\n" +
                             tletest::kIssCollapsed2 + "\n" + lostPad + "\n" + kIss2 + "\n";
    const SRun r = Run("", text);
    const struct {
        const char* words;
        const char* option;
    } cases[] = {
        {"blanks follow column 69, which --fix-blanks removes", "--fix-blanks"},
        {"every run of blanks one blank); try --realign", "--realign"},
        {"(--fix-checksums cannot tell which, and leaves it)", "--fix-checksums"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(r.out.find(c.words), std::string::npos) << c.words << "\n" << r.out;
        EXPECT_NE(Run(std::string(c.option) + " -q", text).status, 2) << c.option;
    }
}

TEST_F(Cli, RepairToStandardOutputLeavesTheFileAlone) {
    const std::string original = kIss1 + "\n" + kIss2.substr(0, 68) + "1\n";
    const std::string path = Write("set.tle", original);
    const SRun r = Run("--fictive-id 234 '" + path + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(checktest::ReadFile(path), original);
    ASSERT_EQ(r.out.size(), original.size());
    EXPECT_EQ(r.out.substr(2, 5), "98234");
    EXPECT_EQ(r.out.substr(70 + 2, 5), "98234");
    EXPECT_NE(r.err.find("1 set read, 1 valid, 0 invalid after repair, 2 lines repaired"),
              std::string::npos)
        << r.err;
}

// Notes (a pasted no-break space) and warnings (a line outside sets) pass unless --strict;
// errors fail either way, and a repair that removes the notes passes.
TEST_F(Cli, StrictCountsNotesAndWarningsAsErrors) {
    const std::string clean = kIss1 + "\n" + kIss2 + "\n";
    const std::string noted = kIss1 + "\n" + tletest::With(kIss2, 7, '\xA0') + "\n";
    const struct {
        const char* what;
        std::string text;
        const char* repair;
        int status;
        int strict;
    } cases[] = {
        {"clean", clean, "", 0, 0},
        {"a note", noted, "", 0, 1},
        {"a warning", "header\n\n" + clean, "", 0, 1},
        {"a designator without its piece", tletest::Put(kIss1, 9, "98067   ") + "\n" + kIss2 + "\n",
         "", 0, 1},
        {"an error", kIss1 + "\n" + tletest::With(kIss2, 68, '0') + "\n", "", 1, 1},
        {"a note the repair removes", noted, "--fix-blanks", 0, 0},
        {"a note the repair keeps", noted, "--fix-checksums", 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::string(c.repair) + " -q", c.text).status, c.status) << c.what;
        EXPECT_EQ(Run(std::string(c.repair) + " -q --strict", c.text).status, c.strict) << c.what;
    }
}

// Line 2 typed without its digit gains it; line 1 is too long to say where its digit goes.
TEST_F(Cli, ChecksumRepairCompletesALineOf68AndSaysWhyItLeavesAnother) {
    const std::string path =
        Write("typed.tle", "ISS\n" + kIss1 + "7\n" + kIss2.substr(0, 68) + "\n");
    const SRun r = Run("--fix-checksums '" + path + "'");
    EXPECT_EQ(r.out, "ISS\n" + kIss1 + "7\n" + kIss2 + "\n");
    EXPECT_EQ(r.err, path + ":2: warning: checksum not written: line 1 is 70 characters long, "
                            "wants 69 (or 68 without its checksum digit)\n"
                            "orvanta-check: 1 set read, 0 valid, 1 invalid after repair, "
                            "1 line repaired\n");
    EXPECT_EQ(r.status, 1);
}

// A line whose last digit may be data or its checksum digit: the ISS's line 2 lost a blank
// and its checksum digit (revolution number 56901), and line 1 of the second set reads the
// same as one typed without its digit (element set 9998) or one that lost its pad blank
// (999, checksum 8). The first comes back whole from the realign and the checksum repair,
// in one run or two; the second is left by every order, naming both readings.
TEST_F(Cli, RealignAndChecksumRepairNeverReadADataDigitAsTheChecksum) {
    const std::string lostBoth = kIss2.substr(0, 51) + kIss2.substr(52, 16);
    const std::string typed = kIss1.substr(0, 64) + kIss1.substr(65);
    const std::string text = kIss1 + "\n" + lostBoth + "\n" + typed + "\n" + kIss2 + "\n";
    const std::string note =
        "<stdin>:3: warning: not realigned: line 1 is ambiguous: ' 999' in columns 65-68 and the "
        "checksum digit 8, or '9998' and no checksum digit\n";

    const SRun both = Run("--realign --fix-checksums", text);
    EXPECT_EQ(both.out, kIss1 + "\n" + kIss2 + "\n" + typed + "\n" + kIss2 + "\n");
    EXPECT_NE(both.err.find(note), std::string::npos) << both.err;
    EXPECT_NE(both.err.find("2 sets read, 1 valid, 1 invalid after repair"), std::string::npos);
    EXPECT_EQ(both.status, 1);

    // The realign alone gives back line 2 without its digit, which a second run adds.
    const SRun realigned = Run("--realign", text);
    EXPECT_EQ(realigned.out,
              kIss1 + "\n" + kIss2.substr(0, 68) + "\n" + typed + "\n" + kIss2 + "\n");
    EXPECT_EQ(Run("--fix-checksums", realigned.out).out, both.out);

    // The checksum repair first leaves both lines; the realign after it is the realign alone.
    const SRun summed = Run("--fix-checksums", text);
    EXPECT_EQ(summed.out, text);
    EXPECT_NE(summed.err.find("line 1 is 68 characters long and its last digit already fits as "
                              "its checksum"),
              std::string::npos)
        << summed.err;
    const SRun twice = Run("--realign", summed.out);
    EXPECT_EQ(twice.out, realigned.out);
    EXPECT_NE(twice.err.find(note), std::string::npos) << twice.err;
}

// A web page's copy whose drag term carries a Unicode minus (U+2212): with the clean-up, the
// minus is read as '-' before the realign places the fields; without it, the realign leaves
// the set and quotes the minus as it stands in the file.
TEST_F(Cli, CleanUpReadsAUnicodeMinusBeforeTheRealignAndItsQuoteShowsIt) {
    const std::string minus = "\xE2\x88\x92";
    std::string web1 = tletest::kIssCollapsed1;
    web1.replace(web1.find("-3"), 1, minus);
    const std::string text = web1 + "\n" + tletest::kIssCollapsed2 + "\n";

    const SRun both = Run("--fix-blanks --realign", text);
    EXPECT_EQ(both.out, kIss1 + "\n" + kIss2 + "\n");
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_NE(both.err.find("2 lines repaired, 1 dash read as '-'\n"), std::string::npos)
        << both.err;

    // A Windows-1252 dash in the sign column of a line at its columns: a fault, which the
    // clean-up mends and counts.
    const std::string dashed = tletest::With(kIss1, 59, '\x96') + "\n" + kIss2 + "\n";
    EXPECT_EQ(Run("-q", dashed).status, 1);
    const SRun cleaned = Run("--fix-blanks", dashed);
    EXPECT_EQ(cleaned.out, kIss1 + "\n" + kIss2 + "\n");
    EXPECT_NE(cleaned.err.find("1 line repaired, 1 dash read as '-'\n"), std::string::npos)
        << cleaned.err;

    const SRun alone = Run("--realign", text);
    EXPECT_EQ(alone.out, text);
    EXPECT_NE(alone.err.find("line 1: \"21767" + minus + "3 0 99\" does not fit the drag term"),
              std::string::npos)
        << alone.err;
}

TEST_F(Cli, RepairNamesTheLinesWithoutPartnerThatMakeItFail) {
    const SRun r = Run("--fix-checksums", kIss1 + "\n" + kIss2 + "\n" + kIss1 + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("1 set read, 1 valid, 0 invalid after repair, 0 lines repaired, 1 "
                         "element lines without a partner\n"),
              std::string::npos)
        << r.err;
}

TEST_F(Cli, InPlaceFailureNamesTheFileAndKeepsIt) {
    // A folder in the way of the temporary file's name cannot happen, but a folder given
    // as the file can: it is reported and nothing is written.
    const fs::path folder = m_dir / "folder.tle";
    fs::create_directories(folder);
    const SRun r = Run("--fix-checksums --in-place '" + folder.string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(folder.string() + ": cannot read"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(Cli, GridColoursOnlyWhenAsked) {
    const std::string path = Write("bad.tle", kIss1 + "\n" + kIss2.substr(0, 68) + "0\n");
    const SRun plain = Run("--grid '" + path + "'");
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
    EXPECT_NE(plain.out.find("    " + std::string(68, ' ') + "^\n"), std::string::npos);
    const SRun colour = Run("--grid --color=always '" + path + "'");
    EXPECT_NE(colour.out.find("\x1b[97;40m0\x1b[0m"), std::string::npos);
}

TEST_F(Cli, JsonLinesForEveryFile) {
    const SRun r =
        Run("--format json '" + checktest::DataPath("celestrak-2026/military.tle") + "'");
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    int objects = 0;
    for (std::string line; std::getline(lines, line); ++objects) {
        EXPECT_EQ(line.front(), '{');
        EXPECT_EQ(line.back(), '}');
    }
    EXPECT_EQ(objects, 23 + 1);
}

TEST_F(Cli, MalformedInputNeverCrashes) {
    std::string binary;
    for (int i = 0; i < 1 << 16; ++i) {
        binary += static_cast<char>((i * 7919) >> 3);
    }
    const SRun b = Run("'" + Write("binary.bin", binary) + "'");
    EXPECT_TRUE(b.status == 0 || b.status == 1) << b.err;

    const SRun nul =
        Run("'" +
            Write("nul.tle", kIss1 + "\n" + kIss2.substr(0, 40) + '\0' + kIss2.substr(41) + "\n") +
            "'");
    EXPECT_EQ(nul.status, 1);
    EXPECT_NE(nul.out.find(":2:41: error: column 41 holds a zero byte"), std::string::npos);
}

TEST_F(Cli, LinesTooLongAreReportedFromTheirHeadAndSkippedInFileAndPipeAlike) {
    // Too long lines where a line 1, its partner and a name would stand, around the limit
    // and far past it, with each line end; a too long line splits whatever stands around
    // it, and a repair keeps it byte for byte.
    const std::string faulty2 = kIss2.substr(0, 68) + "0";
    for (const std::size_t length : {std::size_t{4097}, std::size_t{3} << 19}) {
        for (const char* end : {"\n", "\r\n", "\r"}) {
            const std::string eol = end;
            const std::string one = "1 " + std::string(length - 2, 'x');
            const std::string two = "2 " + std::string(length - 2, 'y');
            const std::string name = std::string(length, 'N');
            const std::string text = kIss1 + eol + kIss2 + eol + one + eol + faulty2 + eol + kIss1 +
                                     eol + two + eol + name + eol + kIss1 + eol + faulty2 + eol +
                                     std::string(4096, 'k');
            const std::string where = std::to_string(length) + (eol == "\r" ? " CR" : " LF");
            // The reading in memory, of the whole text at once, and what it must say.
            std::string want = checktest::Text(text);
            for (std::size_t at = want.find("t.tle:"); at != std::string::npos;
                 at = want.find("t.tle:", at)) {
                want.replace(at, 5, "<stdin>");
            }
            for (const int line : {3, 6, 7}) {
                EXPECT_NE(want.find("<stdin>:" + std::to_string(line) +
                                    ":1: error: line is longer than 4096 bytes; the rest of "
                                    "it is skipped\n"),
                          std::string::npos)
                    << want;
            }
            EXPECT_NE(want.find("<stdin>:4:1: error: line 2 of a set without a line 1"),
                      std::string::npos);
            EXPECT_NE(want.find("<stdin>:5:1: error: line 1 of a set without a line 2"),
                      std::string::npos);
            EXPECT_NE(want.find("<stdin>:10:1: warning: line belongs to no set\n"
                                "2 sets read, 1 valid, 1 invalid, 6 lines outside sets\n"),
                      std::string::npos)
                << want;
            // One thread alone reads a pipe into one buffer, whose rest moves to its start.
            for (const char* jobs : {"", "-j 1 "}) {
                for (const bool piped : {false, true}) {
                    const SRun r = Run(std::string(jobs) + "-", text, piped);
                    EXPECT_EQ(r.status, 1) << where << jobs;
                    EXPECT_EQ(r.out, want) << where << jobs << (piped ? " piped" : "");
                }
            }
            const std::string path = Write("long.tle", text);
            const SRun fix = Run("--fix-checksums -i '" + path + "'");
            EXPECT_EQ(fix.status, 1) << where;
            std::string repaired = text;
            repaired.replace(repaired.rfind(faulty2), 69, kIss2.substr(0, 68) + "4");
            EXPECT_TRUE(checktest::ReadFile(path) == repaired) << where;
            EXPECT_NE(fix.err.find("2 sets read, 2 valid, 0 invalid after repair, 1 line "
                                   "repaired, 2 element lines without a partner, 3 lines too "
                                   "long\n"),
                      std::string::npos)
                << fix.err;
        }
    }
}

} // namespace
