#include "rules/tlecleanup.h"

#include "realsets.h"
#include "rules/tlechecker.h"
#include "rules/tlefields.h"
#include "rules/tlelines.h"

#include <gtest/gtest.h>

#include <string>

using namespace tlecleanup;
using tletest::kAo91Line1;
using tletest::kAo91Line2;
using tletest::Plain;

namespace {

bool IsAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The AO-91 set as a web page gives it: no-break spaces at fixed blank columns, in the
// designator's trailing pad and in the revolution number's leading pad.
TEST(CleanUp, AWebPasteBecomesPlainAsciiAndValid) {
    const std::string text = "AO-91\r\n" + kAo91Line1 + "\r\n" + kAo91Line2 + "\r\n";
    const std::string cleaned = CleanUpText(text);
    EXPECT_EQ(cleaned, "AO-91\r\n" + Plain(kAo91Line1) + "\r\n" + Plain(kAo91Line2) + "\r\n");
    EXPECT_TRUE(IsAscii(cleaned));
    EXPECT_TRUE(CTleChecker().CheckTle(Plain(kAo91Line1).c_str(), Plain(kAo91Line2).c_str()));
}

// One high byte put into a plain AO-91 line: does the clean-up make it a blank?
TEST(CleanUp, ChangesHighBytesOnlyWhereABlankBelongs) {
    struct {
        const char* what;
        int number;
        std::size_t index;
        char byte;
        bool blanked;
    } cases[] = {
        {"a fixed blank column, any high byte", 2, 51, '\x96', true},
        {"the designator's trailing pad", 1, 16, '\xA0', true},
        {"a sign's column: a dash may stand for a minus", 1, 33, '\x96', false},
        {"a sign's column, even a no-break space", 1, 53, '\xA0', false},
        {"the ephemeris type's place", 1, 62, '\xA0', true},
        {"an inclination's leading pad", 2, 8, '\xA0', true},
        {"the revolution number's leading pad", 2, 63, '\xA0', true},
        {"between digits", 2, 10, '\xA0', false},
        {"after the pad's first digit", 1, 66, '\xE9', false},
        {"in the epoch", 1, 20, '\xA0', false},
        {"in the checksum's place", 1, 68, '\xA0', false},
    };
    for (const auto& c : cases) {
        const std::string plain = Plain(c.number == 1 ? kAo91Line1 : kAo91Line2);
        std::string line = plain;
        line[c.index] = c.byte;
        const std::string put = line;
        EXPECT_EQ(BlankHighBytes(line, c.number), c.blanked ? 1 : 0) << c.what;
        std::string blanked = put;
        blanked[c.index] = ' ';
        EXPECT_EQ(line, c.blanked ? blanked : put) << c.what;
    }

    // The whole run of the designator's pad, up to its first other character.
    std::string line = Plain(kAo91Line1);
    line[14] = '\xA0'; // in place of the piece letter
    line[15] = '\xA0';
    EXPECT_EQ(BlankHighBytes(line, 1), 2);
    EXPECT_EQ(line.substr(9, 9), "17073    ");

    std::string shortLine = "1\xA0"
                            "430";
    EXPECT_EQ(BlankHighBytes(shortLine, 1), 1);
    EXPECT_EQ(shortLine, "1 430");
}

// A Windows-1252 dash (0x96, 0x97) where a sign belongs is a minus typed as a dash: it
// becomes '-'; anywhere else it stays for the diagnosis to show.
TEST(CleanUp, DashesBecomeMinusOnlyWhereASignBelongs) {
    const std::string line1 = Plain(kAo91Line1);
    const std::string line2 = Plain(kAo91Line2);
    ASSERT_EQ(line1.substr(59, 1), "-");
    std::string dashed = line1;
    dashed[59] = '\x96';
    dashed[52] = '\x97';
    EXPECT_EQ(MinusFromDashes(dashed, 1), 1);
    EXPECT_EQ(dashed.substr(59, 1), "-");
    EXPECT_EQ(dashed.substr(52, 1), "\x97");
    // In a digit column the dash stays.
    std::string inDigits = line2;
    inDigits[20] = '\x96';
    EXPECT_EQ(MinusFromDashes(inDigits, 2), 0);

    std::string text = line1 + "\n" + line2 + "\n";
    text[59] = '\x96';
    EXPECT_EQ(CleanUpText(text), line1 + "\n" + line2 + "\n");
}

TEST(CleanUp, TrimsLineEndsAndDropsEmptyLinesAfterTheSet) {
    struct {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"blanks at line ends, any line end kept", "NAME \t\r\n1 a \xA0\n2 b\r",
         "NAME\r\n1 a\n2 b\r"},
        {"empty and blank lines after the set", "1 a\n2 b\n\n  \r\n\n", "1 a\n2 b\n"},
        {"the last line without a line end", "1 a\n2 b  ", "1 a\n2 b"},
        {"empty lines before and between stay", "\n1 a\n\n2 b\n", "\n1 a\n\n2 b\n"},
        {"only blanks", " \n \xA0", ""},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanUpText(c.text), c.expected) << c.what;
    }
}

// Only a line 1 directly followed by a line 2 is a set: other lines keep their high
// bytes, apart from those at their ends.
TEST(CleanUp, HighBytesOutsideSetsStay) {
    const std::string name = "1\xA0NAME\xA0X";
    const std::string text = name + "\n" + kAo91Line1 + "\n" + kAo91Line2 + "\n" + kAo91Line2;
    EXPECT_EQ(CleanUpText(text),
              name + "\n" + Plain(kAo91Line1) + "\n" + Plain(kAo91Line2) + "\n" + kAo91Line2);
    EXPECT_EQ(ElementLineNumber("2\xA0x"), 2);
    EXPECT_EQ(ElementLineNumber("1x"), 0);
    EXPECT_EQ(ElementLineNumber("3 x"), 0);
}

// Over the real sets, with a dash where a blank or plus stood in a sign column, no-break
// spaces at fixed blanks and, in every other set, a mistyped digit: the clean-up blanks
// only high bytes outside the sign columns, reads a dash in a sign column as '-' (which the
// checksum then tells from the sign that stood there), and a mistyped set stays invalid.
TEST(CleanUp, OverRealSetsChangesOnlyBlanksAndForgesNothing) {
    int mistyped = 0;
    for (const tletest::SRealPair& pair : tletest::RealPairs()) {
        if (pair.line1.size() != 69 || pair.line2.size() != 69) {
            continue;
        }
        std::string line1 = pair.line1;
        std::string line2 = pair.line2;
        if (line1[53] != '-') { // a dash for a minus would change the checksum itself
            line1[53] = '\x96';
        }
        line1[8] = '\xA0';
        line2[7] = '\xA0';
        const bool mistype = pair.number % 2 == 0;
        if (mistype) {
            line2[60] = line2[60] == '9' ? '0' : static_cast<char>(line2[60] + 1);
        }
        const std::string text = line1 + "\r\n" + line2;
        const std::string cleaned = CleanUpText(text);
        ASSERT_EQ(cleaned.size(), text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (cleaned[i] != text[i]) {
                const std::size_t column = i < 69 ? i : i - 71;
                const int number = i < 69 ? 1 : 2;
                const bool sign =
                    tlefields::CellAt(number, static_cast<int>(column)) == tlefields::ECell::Sign;
                EXPECT_TRUE(sign ? cleaned[i] == '-' && text[i] == '\x96'
                                 : cleaned[i] == ' ' && static_cast<unsigned char>(text[i]) >= 0x80)
                    << pair.line1 << ": column " << column + 1;
            }
        }
        if (mistype && CTleChecker().CheckTle(pair.line1.c_str(), pair.line2.c_str())) {
            ++mistyped;
            EXPECT_FALSE(
                CTleChecker().CheckTle(cleaned.substr(0, 69).c_str(), cleaned.substr(71).c_str()))
                << pair.line1;
        }
    }
    EXPECT_GT(mistyped, 100);
}

} // namespace
