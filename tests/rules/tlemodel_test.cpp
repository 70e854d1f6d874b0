// The rules model: which faults a pair has, where, and what a grid marks.
#include "afx/core/asciitwins.h"
#include "afx/core/cp1252.h"
#include "realsets.h"
#include "rules/testnames.h"
#include "rules/tlechecker.h"
#include "rules/tlemodel.h"
#include "rules/tlerepair.h"
#include "testname.h"
#include "tlelines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace tletest;

namespace {

std::string Erase(std::string line, size_t index) {
    return line.erase(index, 1);
}

std::string Insert(std::string line, size_t index, const std::string& text) {
    return line.insert(index, text);
}

// A fault as "line:column-last kind severity".
std::vector<std::string> Faults(const std::string& line1, const std::string& line2) {
    CTleModel model;
    model.Diagnose(line1, line2);
    std::vector<std::string> out;
    for (const STleFault& f : model) {
        out.push_back(std::to_string(f.line) + ":" + std::to_string(f.column) + "-" +
                      std::to_string(f.last) + " " + tlemodel::KindName(f.kind) + " " +
                      tlemodel::SeverityName(f.severity));
    }
    return out;
}

bool AnyErrorMark(const CTleModel& model) {
    for (int line = 1; line <= 2; ++line) {
        for (int i = 0; i < CTleModel::kColumns; ++i) {
            if (model.IsErrorMark(line, i)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

struct FaultsCase {
    const char* what;
    std::string line1;
    std::string line2;
    std::vector<std::string> faults;
};
void PrintTo(const FaultsCase& param, std::ostream* os) {
    *os << param.what;
}

class ModelFaults : public testing::TestWithParam<FaultsCase> {};

TEST_P(ModelFaults, ListsEachLinesFaultsInColumnOrder) {
    EXPECT_EQ(Faults(GetParam().line1, GetParam().line2), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ModelFaults,
    testing::Values(FaultsCase{"a right set", kIss1, kIss2, {}},
                    FaultsCase{"a run of the same fault is one fault over its columns",
                               kIss1,
                               Put(kIss2, 26, "OOO"),
                               {"2:27-29 field error"}},
                    FaultsCase{"a short line covers its missing columns",
                               kIss1.substr(0, 60),
                               kIss2,
                               {"1:61-69 length error"}},
                    FaultsCase{"a long line is reported past column 69",
                               kIss1,
                               kIss2 + "  ",
                               {"2:70-71 length error"}},
                    FaultsCase{"catalog numbers that differ cover line 2's catalog columns",
                               kIss1,
                               Put(Put(kIss2, 2, "25545"), 68, "5"),
                               {"2:3-7 catalog-number error"}},
                    FaultsCase{"faults of line 1 before those of line 2, each in column order",
                               Put(Put(kIss1, 0, "7"), 50, " "),
                               Put(Put(kIss2, 11, ","), 7, "x"),
                               {"1:1-1 line-number error", "1:51-51 exponent-sign error",
                                "1:69-69 checksum error", "2:8-8 blank error",
                                "2:12-12 point error"}},
                    FaultsCase{"a no-break space in a field's blank is a note",
                               Put(kIss1, 33, "\xA0"),
                               kIss2,
                               {"1:34-34 field note"}},
                    FaultsCase{"a value out of range covers its field",
                               kIss1,
                               Sum(Put(kIss2, 8, "190.0000")),
                               {"2:9-16 field error"}},
                    FaultsCase{"a blank lost is one shift where the rest went wrong",
                               Erase(kIss1, 32),
                               kIss2,
                               {"1:34-34 shift error"}},
                    FaultsCase{"a blank added is one shift at the extra column",
                               kIss1,
                               Insert(kIss2, 16, " "),
                               {"2:19-19 shift error"}},
                    FaultsCase{"a blank lost before a short angle shifts from its column",
                               kIss1,
                               Erase(kIss2, 17),
                               {"2:18-18 shift error"}},
                    FaultsCase{"two characters lost are one shift of two",
                               Erase(Erase(kIss1, 32), 32),
                               kIss2,
                               {"1:33-33 shift error"}},
                    FaultsCase{"a tab for two blanks is a fault of its own and a shift after it",
                               kIss1.substr(0, 32) + "\t" + kIss1.substr(34),
                               kIss2,
                               {"1:33-33 blank error", "1:34-34 shift error"}},
                    FaultsCase{"a shift keeps the faults before it and the other line's",
                               Put(kIss1, 7, "X"),
                               Erase(Put(kIss2, 68, "0"), 30),
                               {"1:8-8 field error", "2:33-33 shift error"}},
                    // The element set number's pad could as well have lost a blank.
                    FaultsCase{"a missing checksum digit is the length's fault, not a shift",
                               kIss1.substr(0, 68),
                               kIss2,
                               {"1:65-68 length error"}}),
    [](const auto& p) { return TestName(p.param.what); });

TEST(ModelMarks, FixedPositionsKeepTheirPairsAndOtherErrorsAreFieldMarks) {
    CTleModel model;
    // Line 1: a letter O in the epoch and a blank for an exponent sign; line 2 cut short.
    model.Diagnose(Put(Put(kIss1, 22, "O"), 50, " "), kIss2.substr(0, 30));
    EXPECT_EQ(model.Mark(1, 22), EMark::Field);
    EXPECT_EQ(model.Mark(1, 50), EMark::Sign);
    // 'O' and a blank count as the '0' and '+' they replace: the checksum digit stays right.
    EXPECT_EQ(model.Mark(1, 68), EMark::None);
    EXPECT_EQ(model.Mark(1, 23), EMark::None);
    // The missing columns of line 2: its fixed positions in their pairs, the rest as fields.
    EXPECT_EQ(model.Mark(2, 29), EMark::None);
    EXPECT_EQ(model.Mark(2, 30), EMark::Field);
    EXPECT_EQ(model.Mark(2, 33), EMark::Blank);
    EXPECT_EQ(model.Mark(2, 37), EMark::Point2);
    EXPECT_EQ(model.Mark(2, 68), EMark::Checksum);
    for (int i = 30; i < 69; ++i) {
        EXPECT_TRUE(model.IsErrorMark(2, i)) << i;
    }
}

TEST(ModelMarks, NoBreakSpacesAtFixedBlanksAreNoteMarks) {
    CTleModel model;
    model.Diagnose(kAo91Line1, kAo91Line2);
    EXPECT_TRUE(model.IsValid());
    EXPECT_EQ(model.Mark(1, 32), EMark::Blank);
    EXPECT_FALSE(model.IsErrorMark(1, 32));
    // A no-break space in a field's blank is a note without a mark.
    EXPECT_EQ(model.Mark(1, 15), EMark::None);
    EXPECT_FALSE(AnyErrorMark(model));
}

// The rules hold their own list of the bytes that read as a dash, apart from the framework
// layer's code page: the two lists agree on every byte.
TEST(ModelBytes, TheDashesAreTheCodePagesDashes) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(tlemodel::ReadsAsMinus(byte),
                  b >= 0x80 && asciitwins::Of(cp1252::ToUnicode(byte)) == '-')
            << b;
    }
}

TEST(ModelMarks, CatalogMismatchMarksBothLinesAndALongLineItsLastCell) {
    CTleModel model;
    model.Diagnose(kIss1 + " ", Put(Put(kIss2, 2, "25545"), 68, "5"));
    for (int i = 2; i <= 6; ++i) {
        EXPECT_EQ(model.Mark(1, i), EMark::Field) << i;
        EXPECT_EQ(model.Mark(2, i), EMark::Field) << i;
    }
    EXPECT_EQ(model.Mark(1, 68), EMark::Field);
    EXPECT_TRUE(model.IsErrorMark(1, 68));
    EXPECT_EQ(model.Length(1), 70);
}

TEST(ModelCells, SayTheColumnTheFieldAndEachFaultThere) {
    CTleModel model;
    model.Diagnose(kIss1, Put(kIss2, 26, "OOO"));
    EXPECT_EQ(tlemodel::CellText(model, 2, 27, kTestNames),
              "line 2, column 28: eccentricity\n"
              "error: columns 27-29: 'O' in the eccentricity, each wants a digit");
    EXPECT_EQ(tlemodel::CellText(model, 1, 0, kTestNames), "line 1, column 1: line number");

    // A shift is an error at the column where it starts; a cell it moved names it as the
    // cause.
    model.Diagnose(Erase(kIss1, 32), kIss2);
    EXPECT_EQ(tlemodel::CellText(model, 1, 33, kTestNames),
              "line 1, column 34: first derivative of the mean motion\n"
              "error: a character is missing before column 34");
    EXPECT_EQ(tlemodel::CellText(model, 1, 34, kTestNames),
              "line 1, column 35: first derivative of the mean motion\n"
              "moved by the character missing before column 34");
    EXPECT_TRUE(model.IsErrorMark(1, 33));

    model.Diagnose(kIss1 + "xyz", kIss2);
    EXPECT_EQ(tlemodel::CellText(model, 1, 68, kTestNames),
              "line 1, column 69: checksum\n"
              "error: line 1 is 72 characters long, wants 69");
}

// Every fault is an error or a note with words; a pair is invalid exactly when at least one
// cell carries an error mark, on the real sets and on sets broken in many ways. A diagnosis
// that goes only as deep as the verdict gives the same verdict, and has faults exactly when
// the whole one has.
TEST(ModelInvariant, InvalidExactlyWhenAnErrorIsMarked) {
    const std::vector<SRealPair> pairs = RealPairs();
    ASSERT_EQ(pairs.size(), 40783u);
    const std::string bytes = std::string(" 0123456789.-+AOlIx\t\xA0\xFF", 22) + '\0';
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    CTleModel model;
    CTleModel verdict;
    const auto check = [&](const std::string& l1, const std::string& l2) {
        model.Diagnose(l1, l2);
        ASSERT_EQ(!model.IsValid(), AnyErrorMark(model)) << l1 << "\n" << l2;
        verdict.Diagnose(l1, l2, CTleModel::EDepth::Verdict);
        ASSERT_EQ(verdict.IsValid(), model.IsValid()) << l1 << "\n" << l2;
        ASSERT_EQ(verdict.Count() > 0, model.Count() > 0) << l1 << "\n" << l2;
        for (const STleFault& f : model) {
            ASSERT_FALSE(tlemodel::FaultMessage(f, kTestNames).empty());
        }
    };
    int valid = 0;
    for (const SRealPair& p : pairs) {
        check(p.line1, p.line2);
        valid += model.IsValid() ? 1 : 0;
        std::string l1 = p.line1;
        std::string l2 = p.line2;
        std::string& target = next(2) == 0 ? l1 : l2;
        switch (next(4)) {
        case 0:
            if (!target.empty()) {
                target[next(static_cast<std::uint32_t>(target.size()))] = bytes[next(23)];
            }
            break;
        case 1:
            target.resize(next(75));
            break;
        case 2:
            target += bytes[next(23)];
            break;
        default:
            std::swap(l1, l2);
            break;
        }
        check(l1, l2);
    }
    // The guard: every real set that passed before the field rules still passes (three of
    // them with a warning: their launch piece is missing or stands apart from column 15).
    EXPECT_EQ(valid, 40589);
}

// The words point to the repair that mends the fault: the pad where blanks went missing or
// came in (and the realign), the clean-up for trailing blanks, and for a collapsed line its
// cause once, the first faults and a count of the rest.
TEST(ModelWords, PointToTheRepair) {
    const std::string set1 =
        "1 00005U 58002B   09242.90398693 -.00000004  00000-0 -29632-4 0  4991";
    const std::string set2 =
        "2 00005  34.2572 128.1674 1851523 258.6174  80.1784 10.83994891777211";
    std::string collapsed = set1;
    collapsed.erase(std::unique(collapsed.begin(), collapsed.end(),
                                [](char a, char b) { return a == ' ' && b == ' '; }),
                    collapsed.end());
    // Its element set number written with a leading zero, as "0499", and no checksum digit:
    // a number with leading zeros has no pad to lose, so the repair appends the digit.
    std::string leadingZero = set1.substr(0, 64) + "049";
    leadingZero += static_cast<char>('0' + CTleModel::ChecksumDigit(leadingZero));
    const struct {
        const char* what;
        std::string line1;
        std::vector<std::string> messages; // line 1's
    } cases[] = {
        {"a blank lost in the element set number's pad, which the checksum repair leaves",
         set1.substr(0, 64) + set1.substr(65),
         {"line 1 is 68 characters long, wants 69: a blank is missing in the pad of the "
          "element set number; try REALIGN, or only its checksum digit is missing "
          "(FIX-CHECKSUMS cannot tell which, and leaves it)"}},
        {"a last number with a leading zero, whose checksum digit the repair appends",
         leadingZero,
         {"line 1 is 68 characters long, wants 69: a blank is missing in the pad of the "
          "element set number; try REALIGN, or only its checksum digit is missing "
          "(FIX-CHECKSUMS adds it)"}},
        {"a blank added in the element set number's pad",
         set1.substr(0, 64) + " " + set1.substr(64),
         {"line 1 is 70 characters long, wants 69: a blank is extra in the pad of the element "
          "set number; try REALIGN"}},
        {"blanks after column 69",
         set1 + "  ",
         {"line 1 is 71 characters long, wants 69: blanks follow column 69, which FIX-BLANKS "
          "removes"}},
        {"a collapsed line",
         collapsed,
         {"line 1 looks collapsed (65 characters, every run of blanks one blank); try REALIGN",
          "column 17: '0' in the international designator, wants a letter or a blank",
          "column 18 wants a blank, found '9'", "column 22: '.' in the epoch, wants a digit",
          "and 19 more faults after column 22"}},
    };
    for (const auto& c : cases) {
        CTleModel model;
        model.Diagnose(c.line1, set2);
        std::vector<std::string> messages;
        for (const STleFault& f : model) {
            if (f.line == 1) {
                messages.push_back(tlemodel::FaultMessage(f, kTestNames));
            }
        }
        EXPECT_EQ(messages, c.messages) << c.what;
    }
    // The words name what the checksum repair really does with those two lines.
    std::string lostBlank = set1.substr(0, 64) + set1.substr(65);
    EXPECT_EQ(tlerepair::RepairChecksum(lostBlank, 1).outcome, tlerepair::EChecksumRepair::Left);
    EXPECT_EQ(tlerepair::RepairChecksum(leadingZero, 1).outcome,
              tlerepair::EChecksumRepair::Appended);
}
