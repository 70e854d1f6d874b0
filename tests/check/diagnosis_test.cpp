// Real faults from the published files in tests/data/tle, with the exact diagnostics.
#include "check/optionnames.h"
#include "checktext.h"
#include "rules/tlelines.h"
#include "rules/tlemodel.h"
#include "testname.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using checktest::Text;

namespace {

// From celestrak-2026/stations.tle.
using tletest::kIss1;
using tletest::kIss2;
const std::string kPoisk2 = "2 69180  41.4693  69.9411 0010598 308.7458  51.2433 15.60022969290055";

// The model's words for the fault of a set at a line and column, where the case is about
// where the program puts them rather than their wording (which the model's tests hold).
std::string ModelWords(const std::string& line1, const std::string& line2, int line, int column) {
    // Runs the model on the two lines as given and returns the message of the fault at the given
    // set line (1 or 2) and column, worded with the program's option names, so a case can embed
    // the model's exact wording.
    CTleModel model;
    model.Diagnose(line1, line2);
    for (const STleFault& fault : model) {
        if (fault.line == line && fault.column == column) {
            return tlemodel::FaultMessage(fault, kOptionNames);
        }
    }
    // With no fault at that position, this text goes into the expected report instead, so the
    // comparison fails and names the position that was looked up.
    return "no fault at " + std::to_string(line) + ":" + std::to_string(column);
}

// One input file and the program's whole text report for it: every diagnostic in file line and
// column order, then the summary line.
struct SFaultCase {
    const char* what;
    // The file's bytes, with line ends as written (LF, CR LF or lone CR) and sometimes no final
    // line break.
    std::string text;
    std::string diagnostics;
};

// ctest lists a case by this text instead of its bytes.
void PrintTo(const SFaultCase& param, std::ostream* os) {
    *os << param.what;
}

// Each instance runs one entry of kFaultCases.
class RealFaults : public testing::TestWithParam<SFaultCase> {};

TEST_P(RealFaults, GiveTheExactDiagnostics) {
    // The whole report is compared at once, so an extra, missing or reordered diagnostic fails the
    // case just as a changed word does.
    EXPECT_EQ(Text(GetParam().text), GetParam().diagnostics);
}

// tletest::With changes one byte by its zero-based index, so index 68 is column 69, as the
// checksum faults below report it. A line longer than 69 is reported at column 70, the first
// column past the end, whatever its length: 70, 71 or 104.
const SFaultCase kFaultCases[] = {
    {"68-character lines without checksum digit, tough.tle",
     "1 00552U 61015GM  08064.87325269 +.00000499 +00000-0 +47652-3 0 0413\n"
     "2 00552 067.7493 253.6703 0095155 108.8776 252.2652 13.8592400232834\n",
     "t.tle:1:69: error: line 1 is 68 characters long, wants 69\n"
     "t.tle:2:69: error: line 2 is 68 characters long, wants 69\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"one trailing blank makes a 70-character line 2, TWOLINE.TXT",
     "#   SL-6 R/B(2)         # 12h resonant ecc in the > 0.715 range\n"
     "1 22674U 93035D   06176.55909107  .00002121  00000-0  29868-3 0  6569\n"
     "2 22674  63.5035 354.4452 7541712 253.3264  18.7754  1.96679808 93877 \n",
     "t.tle:3:70: error: line 2 is 70 characters long, wants 69: blanks follow column 69, which "
     "--fix-blanks removes\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"two trailing blanks, TWOLINE.TXT",
     "1 22312U 93002D   06094.46235912  .99999999  81888-5  49949-3 0  3953\n"
     "2 22312  62.1486  77.4698 0308723 267.9229  88.7392 15.95744531 98783  \n",
     "t.tle:2:70: error: line 2 is 71 characters long, wants 69: blanks follow column 69, which "
     "--fix-blanks removes\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"stale checksum and text after column 69, SGP4-VER.TLE",
     "#                       # check error code 4\r\n"
     "1 33333U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534\r\n"
     "2 33333  96.4736 157.9986 9950000 244.0492 110.6523  4.00004038 10708      0.0"
     "       150.0          5.00\r\n",
     "t.tle:2:69: error: column 69 wants the checksum digit 2, found '4'\n"
     "t.tle:3:70: error: line 2 is 104 characters long, wants 69\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"collapsed blanks lose the exponent sign, TWOLINE.TXT",
     "#NOAA-06 (originally had convergence problem on single state vector)\n"
     "1 11416U          79318.07850216  .00002502           11328-2 0   681\n"
     "2 11416  98.7380 345.8233 0011358 235.3731 124.6417 14.22344451 19915",
     "t.tle:2:46: error: columns 46-50: a blank in the second derivative of the mean motion, "
     "each wants a digit\n"
     "t.tle:2:51: error: column 51 wants the exponent sign '-' or '+', found a blank\n"
     "t.tle:2:52: error: column 52: a blank in the second derivative of the mean motion, wants "
     "a digit\n"
     "t.tle:2:69: error: column 69 wants the checksum digit 2, found '1'\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"launch piece after blanks, TWOLINE.TXT: valid with a warning",
     "#OPS 3662 (VELA 3)\n"
     "1 00836U 64040  A 68333.71805548  .00000000  00000-0 +00000-0 0 00218\n"
     "2 00836  37.9564 182.1088 0145101 215.8663 266.6045  0.23924182003816\n",
     "t.tle:2:15: warning: columns 15-16: blanks before the launch piece's letters in the "
     "international designator (the verdict accepts it, strict readers do not)\n"
     "1 set read, 1 valid, 0 invalid\n"},
    {"no launch piece, spaceTrackTLEs_23_10_2013.txt: valid with a warning",
     "1 32309U 99025    13294.46266538  .00021220  00000-0  33842-2 0  1251\n"
     "2 32309 099.9573 025.2303 0094446 349.4522 010.4695 14.68985250331934\n",
     "t.tle:1:15: warning: columns 15-17: no launch piece letter in the international "
     "designator (the verdict accepts it, strict readers do not)\n"
     "1 set read, 1 valid, 0 invalid\n"},
    {"name that begins with a digit", "1998-067PC\r\n" + kIss1 + "\r\n" + kIss2 + "\r\n",
     "1 set read, 1 valid, 0 invalid\n"},
    {"CR LF file without a final line break, fault in the last line",
     "ISS (ZARYA)             \r\n" + kIss1 + "\r\n" + tletest::With(kIss2, 68, '5'),
     "t.tle:3:69: error: column 69 wants the checksum digit 4, found '5'\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"lone CR line ends", kIss1 + "\r" + kIss2 + "\r" + kIss1 + "\r" + kIss2,
     "2 sets read, 2 valid, 0 invalid\n"},
    {"no-break spaces at blank positions are notes, AO-91",
     "AO-91\n" + tletest::kAo91Line1 + "\n" + tletest::kAo91Line2 + "\n",
     "t.tle:2:16: note: columns 16-17 hold byte 0xA0 where a blank belongs in the international "
     "designator (the verdict accepts it)\n"
     "t.tle:2:33: note: column 33 holds byte 0xA0 where a blank belongs (the verdict accepts it)\n"
     "t.tle:2:44: note: column 44 holds byte 0xA0 where a blank belongs (the verdict accepts it)\n"
     "t.tle:2:53: note: column 53 holds byte 0xA0 where a blank belongs (the verdict accepts it)\n"
     "t.tle:2:64: note: column 64 holds byte 0xA0 where a blank belongs (the verdict accepts it)\n"
     "t.tle:3:8: note: column 8 holds byte 0xA0 where a blank belongs (the verdict accepts it)\n"
     "t.tle:3:34: note: column 34 holds byte 0xA0 where a blank belongs (the verdict accepts it)\n"
     "t.tle:3:64: note: column 64 holds byte 0xA0 where a blank belongs in the revolution number "
     "(the verdict accepts it)\n"
     "1 set read, 1 valid, 0 invalid\n"},
    {"lines of two satellites", kIss1 + "\n" + kPoisk2 + "\n",
     "t.tle:2:3: error: catalog number 69180 differs from line 1's 25544\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"every fault of a line, not the first, in column order",
     kIss1 + "\n" + tletest::With(tletest::With(tletest::With(kIss2, 11, '5'), 16, 'x'), 7, '\t') +
         "\n",
     "t.tle:2:8: error: column 8 wants a blank, found a tab\n"
     "t.tle:2:12: error: column 12 wants '.', found '5'\n"
     "t.tle:2:17: error: column 17 wants a blank, found 'x'\n"
     "t.tle:2:69: error: column 69 wants the checksum digit 9, found '4'\n"
     "1 set read, 0 valid, 1 invalid\n"},
    // The field rules, on typing mistakes that the checksum cannot see.
    {"a letter O for a zero in the epoch and the eccentricity",
     tletest::With(kIss1, 22, 'O') + "\n" + kIss2.substr(0, 26) + "OOO" + kIss2.substr(29) + "\n",
     "t.tle:1:23: error: column 23: 'O' in the epoch, wants a digit\n"
     "t.tle:2:27: error: " +
         ModelWords(kIss1, kIss2.substr(0, 26) + "OOO" + kIss2.substr(29), 2, 27) +
         "\n"
         "1 set read, 0 valid, 1 invalid\n"},
    {"an l for a one in the argument of perigee",
     kIss1 + "\n" + tletest::With(tletest::With(kIss2, 35, 'l'), 68, '3') + "\n",
     "t.tle:2:36: error: column 36: 'l' in the argument of perigee, wants a digit\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"values out of their ranges",
     "1 25544X 98067A   26367.51748228  .00011776  00000+0  21767-3 0  9998\n"
     "2 25544 181.0000  27.5746 0007245 114.7080 245.4664  0.00000000569014\n",
     "t.tle:1:8: error: column 8: 'X' in the classification, wants U, C or S\n"
     "t.tle:1:21: error: columns 21-23: 367 in the epoch, wants a day of the year from 001 to "
     "366\n"
     "t.tle:2:9: error: columns 9-16: 181.0000 in the inclination, wants at most 180\n"
     "t.tle:2:53: error: columns 53-63: 0.00000000 in the mean motion, wants more than zero\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"Alpha-5 catalog numbers compare by value and show as typed",
     "1 A0001U 98067A   26150.51748228  .00011776  00000+0  21767-3 0  9999\n"
     "2 B0001  51.6337  27.5746 0007245 114.7080 245.4664 15.49496548569015\n",
     "t.tle:2:3: error: catalog number B0001 (110001) differs from line 1's A0001 (100001)\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"leading zeros and leading blanks are the same catalog number",
     "1 00005U 98067A   26150.51748228  .00011776  00000+0  21767-3 0  9993\n"
     "2     5  51.6337  27.5746 0007245 114.7080 245.4664 15.49496548569019\n",
     "1 set read, 1 valid, 0 invalid\n"},
    {"a zero byte inside a line", kIss1 + "\n" + tletest::With(kIss2, 40, '\0') + "\n",
     "t.tle:2:41: error: column 41 holds a zero byte, which ends the line\n"
     "1 set read, 0 valid, 1 invalid\n"},
    {"lines outside sets",
     "header\n\n" + kIss1 + "\nSOMETHING\n" + kIss2 + "\n" + kIss1 + "\n" + kIss2 + "\ntrailer\n",
     "t.tle:1:1: warning: line belongs to no set\n"
     "t.tle:3:1: error: line 1 of a set without a line 2 after it\n"
     "t.tle:4:1: warning: line belongs to no set\n"
     "t.tle:5:1: error: line 2 of a set without a line 1 before it\n"
     "t.tle:8:1: warning: line belongs to no set\n"
     "1 set read, 1 valid, 0 invalid, 5 lines outside sets\n"},
};

// Instances are named from each case's what text through TestName, not by their index.
INSTANTIATE_TEST_SUITE_P(Check, RealFaults, testing::ValuesIn(kFaultCases),
                         [](const auto& param) { return TestName(param.param.what); });

// The UTF-8 no-break space (C2 A0) is one column, as its single byte is.
// An element line whose column 2 was damaged pairs into its set, which is read INVALID with
// the fault at column 2; other lines that begin with a 1 or a 2 stay outside sets.
TEST(Reading, ElementLinesWithADamagedColumn2PairAndOtherTextStaysOutside) {
    const std::string tail1 = kIss1.substr(2);
    const std::string tail2 = kIss2.substr(2);
    const struct {
        const char* what;
        std::string line1;
        std::string line2;
    } damaged[] = {
        {"line 1 lost its blank", "1" + tail1, kIss2},
        {"line 2 lost its blank", kIss1, "2" + tail2},
        {"both lost it", "1" + tail1, "2" + tail2},
        {"a tab", "1\t" + tail1, kIss2},
        {"a no-break space", kIss1, "2\xA0" + tail2},
        {"a no-break space in UTF-8", kIss1, "2\xC2\xA0" + tail2},
        {"a letter", "1x" + tail1, kIss2},
        {"Alpha-5", "1A0001" + kIss1.substr(7), "2\tA0001" + kIss2.substr(7)},
    };
    for (const auto& c : damaged) {
        const std::string out = Text("ISS\n" + c.line1 + "\n" + c.line2 + "\n");
        const int line = c.line1[1] == ' ' ? 3 : 2;
        // Found at offset 0, the column-2 error must be the first thing in the report.
        EXPECT_EQ(out.find("t.tle:" + std::to_string(line) + ":2: error: "), 0u) << c.what << out;
        EXPECT_NE(out.find("1 set read, 0 valid, 1 invalid\n"), std::string::npos) << c.what << out;
    }

    // Text that only begins like an element line: before a set it stays its name, and after
    // it belongs to no set, as does a damaged line without its partner. Alpha-5 has no I
    // and no O, so those letters begin no catalog number.
    for (const std::string& text :
         {"TLE1=" + tail1, std::string("2024 report"), std::string("1SAT-7"), "125544 " + tail1,
          "2" + tail2.substr(0, 8), "1" + tail1, "2\t" + tail2, "1I0001" + kIss1.substr(7),
          "2\tO0001" + kIss2.substr(7)}) {
        // Placed before a set, each text is taken as the set's name, so the report is only the
        // summary.
        EXPECT_EQ(Text(text + "\n" + kIss1 + "\n" + kIss2 + "\n"),
                  "1 set read, 1 valid, 0 invalid\n")
            << text;
        EXPECT_EQ(Text(kIss1 + "\n" + kIss2 + "\n" + text + "\n"),
                  "t.tle:3:1: warning: line belongs to no set\n"
                  "1 set read, 1 valid, 0 invalid, 1 line outside sets\n")
            << text;
    }
}

// A line of spaces and tabs holds nothing: before a set it is no name, after one no stray
// text. A line of no-break spaces is text: the set's name, or a line outside sets.
TEST(Reading, OnlySpacesAndTabsMakeAnEmptyLine) {
    // One valid set. The line under test goes before it, where it could be a name, or after it,
    // where it could be stray text.
    const std::string set = kIss1 + "\n" + kIss2 + "\n";
    const struct {
        const char* what;
        std::string line;
        // Whether the line should count as empty.
        bool empty;
    } lines[] = {
        {"spaces and tabs", " \t \t", true},
        {"a tab", "\t", true},
        {"no-break spaces in UTF-8", "\xC2\xA0\xC2\xA0", false},
        {"a no-break space and a tab", "\xA0\t", false},
    };
    for (const auto& c : lines) {
        // The JSON report has one object per line, the set's first. Its name is null only when the
        // line before the set was read as empty.
        const std::string json = checktest::Report(c.line + "\n" + set, CTleReport::EFormat::Json);
        const nlohmann::json first = nlohmann::json::parse(json.substr(0, json.find('\n')));
        EXPECT_EQ(first["name"].is_null(), c.empty) << c.what << json;
        EXPECT_EQ(Text(set + c.line + "\n"),
                  c.empty ? "1 set read, 1 valid, 0 invalid\n"
                          : "t.tle:3:1: warning: line belongs to no set\n"
                            "1 set read, 1 valid, 0 invalid, 1 line outside sets\n")
            << c.what;
    }
}

TEST(Encoding, Utf8LinesGiveTheSameColumnsAsSingleByteLines) {
    // Turns each single byte 0xA0 into its two-byte UTF-8 form C2 A0 and copies every other byte
    // unchanged.
    auto utf8 = [](const std::string& line) {
        std::string out;
        for (const char c : line) {
            if (static_cast<unsigned char>(c) == 0xA0) {
                out += "\xC2\xA0";
            } else {
                out += c;
            }
        }
        return out;
    };
    const std::string single = tletest::kAo91Line1 + "\n" + tletest::kAo91Line2 + "\n";
    const std::string multi = utf8(tletest::kAo91Line1) + "\n" + utf8(tletest::kAo91Line2) + "\n";
    // The AO-91 lines must hold at least one 0xA0 byte. Otherwise both texts would be the same
    // bytes and the comparison below would show nothing.
    ASSERT_NE(single, multi);
    // Equal reports mean each two-byte no-break space counts as one column, so every later column
    // and note matches the single-byte text.
    EXPECT_EQ(Text(multi), Text(single));
    EXPECT_NE(Text(single).find("t.tle:1:64: note"), std::string::npos);
}

TEST(Json, OneObjectPerSetWithNameLinesVerdictDateAndFaults) {
    const std::string text = "1998-067PC\r\n" + kIss1 + "\r\n" + kIss2 + "\r\n" + kIss1 + "\r\n" +
                             tletest::With(kIss2, 68, '0') + "\r\nstray\r\n";
    std::vector<nlohmann::json> objects;
    std::istringstream lines(checktest::Report(text, CTleReport::EFormat::Json));
    // Each report line is parsed as one separate JSON object.
    for (std::string line; std::getline(lines, line);) {
        objects.push_back(nlohmann::json::parse(line));
    }
    // Two sets, the stray line and the summary, in file order.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0]["type"], "set");
    EXPECT_EQ(objects[0]["source"], "t.tle");
    EXPECT_EQ(objects[0]["name"], "1998-067PC");
    EXPECT_EQ(objects[0]["name_line"], 1);
    EXPECT_EQ(objects[0]["line1"], 2);
    EXPECT_EQ(objects[0]["line2"], 3);
    EXPECT_EQ(objects[0]["valid"], true);
    EXPECT_EQ(objects[0]["date"], "2026-may-30 12:25:10");
    EXPECT_EQ(objects[0]["checksums"], nlohmann::json::parse("[8, 4]"));
    EXPECT_TRUE(objects[0]["faults"].empty());

    // The second set follows the first directly, so no line is left to name it.
    EXPECT_TRUE(objects[1]["name"].is_null());
    EXPECT_EQ(objects[1]["valid"], false);
    ASSERT_EQ(objects[1]["faults"].size(), 1u);
    const auto& fault = objects[1]["faults"][0];
    EXPECT_EQ(fault["line"], 5);
    EXPECT_EQ(fault["column"], 69);
    EXPECT_EQ(fault["severity"], "error");
    EXPECT_EQ(fault["kind"], "checksum");

    EXPECT_EQ(objects[2]["type"], "stray");
    EXPECT_EQ(objects[2]["line"], 6);
    EXPECT_EQ(objects[3]["type"], "summary");
    EXPECT_EQ(objects[3]["invalid"], 1);
}

// Splits a row of the coloured grid into the colour pair of each cell.
std::vector<std::string> CellPairs(const std::string& row) {
    // An escape byte starts a sequence ESC [ params m. The params between the two-byte prefix and
    // the 'm' become the current pair, and every other byte is one cell in that pair. For example,
    // ESC[30;107mAB gives two cells, each "30;107".
    std::vector<std::string> pairs;
    std::string current;
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\x1b') {
            const size_t end = row.find('m', i);
            current = row.substr(i + 2, end - i - 2);
            // Jumps to the 'm', and the loop's increment steps past it.
            i = end;
        } else {
            pairs.push_back(current);
        }
    }
    return pairs;
}

TEST(Grid, MarksEachFaultWithTheColourPairOfItsKind) {
    // Line 1: a blank for the exponent sign in column 51, a wrong digit in column 69, a letter
    // at the blank of column 9 and a comma for the point of column 24. Line 2: a digit for the
    // point of column 12 and a no-break space (a note) at the blank of column 8.
    std::string line1 = tletest::With(tletest::With(kIss1, 50, ' '), 8, 'A');
    // Zero-based indices: 8 is column 9, 23 is column 24, 50 is column 51 and 68 is column 69, as
    // the comment above counts them.
    line1 = tletest::With(tletest::With(line1, 23, ','), 68, '0');
    const std::string line2 = tletest::With(tletest::With(kIss2, 11, '5'), 7, '\xA0');
    // Both rows must split into exactly 69 cells, one per column, for the checks per column below.
    const std::vector<std::string> rows = checktest::ColouredGridRows(line1, line2);
    ASSERT_EQ(rows.size(), 2u);
    const auto cells1 = CellPairs(rows[0]);
    const auto cells2 = CellPairs(rows[1]);
    ASSERT_EQ(cells1.size(), 69u);
    ASSERT_EQ(cells2.size(), 69u);
    // i is zero-based, and the failure message reports it as column i + 1.
    for (int i = 0; i < 69; ++i) {
        // Column 69 expects white on black in both rows. Every column without a fault expects
        // black on white.
        const char* want1 = i == 8    ? "91;103"  // blank: red on yellow
                            : i == 23 ? "92;103"  // point of line 1: green on yellow
                            : i == 50 ? "94;103"  // exponent sign: blue on yellow
                            : i == 68 ? "97;40"   // checksum: white on black
                                      : "30;107"; // black on white
        const char* want2 = i == 7    ? "91;103"
                            : i == 11 ? "94;103" // point of line 2: blue on yellow
                            : i == 68 ? "97;40"
                                      : "30;107";
        EXPECT_EQ(cells1[static_cast<size_t>(i)], want1) << "line 1 column " << i + 1;
        EXPECT_EQ(cells2[static_cast<size_t>(i)], want2) << "line 2 column " << i + 1;
    }
}

TEST(Grid, WithoutColourMarksTheFaultyColumnsUnderEachLine) {
    // The text report with the grid: the faulty line is echoed, followed by a line of marks under
    // it.
    const std::string out = checktest::Report(kIss1 + "\n" + tletest::With(kIss2, 16, 'x') + "\n",
                                              CTleReport::EFormat::Text, true);
    // Four columns of indent and then 16 blanks put the caret under column 17, where With placed
    // the 'x' at index 16.
    const std::string marks = "    " + std::string(16, ' ') + "^\n";
    EXPECT_NE(out.find(tletest::With(kIss2, 16, 'x') + "\n" + marks), std::string::npos) << out;
    // No escape byte anywhere: without colour, the mark line alone shows the fault.
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
}

TEST(Grid, ShowsControlCharactersOfTheNameAsQuestionMarks) {
    // A name that would clear the screen and ring the bell, and ends in a C1 control.
    const std::string out = checktest::Report("ISS \x1b[2J\x07(ZARYA)\x9D\n" + kIss1 + "\n" +
                                                  tletest::With(kIss2, 16, 'x') + "\n",
                                              CTleReport::EFormat::Text, true);
    // The name holds ESC, BEL and the byte 0x9D. Each becomes one '?' in the echoed name line,
    // which is indented by four columns.
    EXPECT_NE(out.find("    ISS ?[2J?(ZARYA)?\n"), std::string::npos) << out;
    // Neither ESC nor BEL may reach the output at all, in the name or anywhere else.
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
}

} // namespace
