/*
 * Tests CTleChecker's verdict on a pair of lines, its CheckSum and ReadNumber helpers, and
 * CTleModel's diagnosis. Most cases take a valid set and break a single column. Verdict copies
 * each line into a buffer from Buffer and passes the raw pointers to CheckTle. With and Put write
 * bytes at 0-based indices into copies of the sample lines. Rows that change a counted byte either
 * wrap the line in Sum or set index 68, column 69, by hand, so that only the rule a row names can
 * decide it. VerdictTable and CatalogTable are parameterised over named cases; FixedColumns checks
 * that CTleModel reports each fault's kind at its exact column.
 */
#include "rules/tlechecker.h"
#include "rules/tlemodel.h"
#include "testname.h"
#include "tlelines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

using namespace tletest;

namespace {

// One const checker serves every test, so every method used here is called on a const object.
const CTleChecker checker;

// The buffers outlive the CheckTle call, which sees only their data pointers.
bool Verdict(const std::string& l1, const std::string& l2) {
    const auto b1 = Buffer(l1);
    const auto b2 = Buffer(l2);
    return checker.CheckTle(b1.data(), b2.data());
}

// A real current-catalog set, with "+" exponent signs.

} // namespace

// Both sample lines must be exactly 69 bytes, and the verdict must hold for them and for their
// Plain forms. CheckSum writes the digit it computes, 9 and 3, into its out-parameter.
TEST(Ao91Reference, IsValidWithItsNoBreakSpacesAndSums9And3) {
    ASSERT_EQ(kAo91Line1.size(), 69u);
    ASSERT_EQ(kAo91Line2.size(), 69u);
    EXPECT_TRUE(Verdict(kAo91Line1, kAo91Line2));
    EXPECT_TRUE(Verdict(Plain(kAo91Line1), Plain(kAo91Line2)));

    int code1 = -1;
    int code2 = -1;
    const auto b1 = Buffer(kAo91Line1);
    const auto b2 = Buffer(kAo91Line2);
    EXPECT_TRUE(checker.CheckSum(b1.data(), &code1));
    EXPECT_TRUE(checker.CheckSum(b2.data(), &code2));
    EXPECT_EQ(code1, 9);
    EXPECT_EQ(code2, 3);
}

// rule names the case in the printed output and the generated test name; valid is the verdict
// expected from CheckTle.
struct PairCase {
    const char* rule;
    std::string line1;
    std::string line2;
    bool valid;
};

// ctest lists a case by this text instead of its bytes.
void PrintTo(const PairCase& param, std::ostream* os) {
    *os << param.rule;
}

class VerdictTable : public testing::TestWithParam<PairCase> {};

TEST_P(VerdictTable, FollowsEveryRule) {
    const PairCase& c = GetParam();
    EXPECT_EQ(Verdict(c.line1, c.line2), c.valid) << c.rule;
}

// Line 1 with every checksum-neutral change noted; the checksum column is fixed by hand.
const std::string kL1 = Plain(kAo91Line1);
// The first rows edit kL1 and kL2 with With at 0-based indices, so index 68 is column 69, the
// checksum.
const std::string kL2 = Plain(kAo91Line2);

// The exponent-sign rows set column 69 to '8', one below the line's 9: the replaced byte counts 1
// and '+', a blank, a letter or '0' there counts nothing. The high-byte row keeps '9', since 0xFF
// at a blank counts nothing. The epoch rows show day 366 passing only in leap years: 2024, 2000,
// 2056 and 1996 pass, while 2026 and 1957 fail. A no-break space may stand where a blank is
// allowed, but Windows-1252 dashes are refused at minus signs.
INSTANTIATE_TEST_SUITE_P(
    Rules, VerdictTable,
    testing::Values(
        PairCase{"current catalog set with '+' exponent signs", kIss1, kIss2, true},
        PairCase{"line 1 of 68 characters", kL1.substr(0, 68), kL2, false},
        PairCase{"line 1 of 70: a blank after column 69", kL1 + " ", kL2, false},
        PairCase{"line 2 of 70", kL1, kL2 + "3", false},
        PairCase{"letter in column 69", With(kL1, 68, 'A'), kL2, false},
        PairCase{"blank in column 69", With(kL1, 68, ' '), kL2, false},
        PairCase{"wrong checksum on line 2 alone", kL1, With(kL2, 68, '4'), false},
        PairCase{"wrong checksum on line 1 alone", With(kL1, 68, '8'), kL2, false},
        PairCase{"'+' at column 51 is an exponent sign", With(With(kL1, 50, '+'), 68, '8'), kL2,
                 true},
        PairCase{"'+' at column 60 is an exponent sign", With(With(kL1, 59, '+'), 68, '8'), kL2,
                 true},
        PairCase{"blank at an exponent sign", With(With(kL1, 50, ' '), 68, '8'), kL2, false},
        PairCase{"letter at an exponent sign", With(With(kL1, 59, 'E'), 68, '8'), kL2, false},
        PairCase{"digit at an exponent sign", With(With(kL1, 59, '0'), 68, '8'), kL2, false},
        PairCase{"letter at a blank position of line 2", kL1, With(With(kL2, 7, 'X'), 68, '3'),
                 false},
        PairCase{"0xA0 and other high bytes pass a blank position",
                 With(With(kL1, 8, '\xFF'), 68, '9'), With(kL2, 51, '\x80'), true},
        PairCase{"comma at a point position", With(kL1, 23, ','), kL2, false},
        PairCase{"line numbers swapped", kL2, kL1, false},
        PairCase{"line 1 without the blank after its number", With(kL1, 1, 'X'), kL2, false},
        PairCase{"different Norad IDs", kL1, With(With(kL2, 6, '8'), 68, '4'), false},
        PairCase{"two empty lines", "", "", false},
        // The field rules: each row breaks one field of the current set (a letter O for a
        // zero and an l for a one leave the checksum as it was, or it is put right).
        PairCase{"letter O for a zero in the epoch", With(kIss1, 22, 'O'), kIss2, false},
        PairCase{"letter O in the eccentricity", kIss1, With(kIss2, 26, 'O'), false},
        PairCase{"classification other than U, C, S", Sum(With(kIss1, 7, 'X')), kIss2, false},
        PairCase{"classified and secret sets", Sum(With(kIss1, 7, 'C')), kIss2, true},
        PairCase{"blank international designator", Sum(Put(kIss1, 9, "        ")), kIss2, true},
        PairCase{"designator with a blank among its digits", Sum(Put(kIss1, 9, "98 67A  ")), kIss2,
                 false},
        PairCase{"lower-case designator piece", Sum(Put(kIss1, 9, "98067a  ")), kIss2, false},
        // The launch piece: one to three capitals from column 15 on, then blanks; blanks
        // before it, or no piece at all, only warn (published sets hold both).
        PairCase{"three-letter piece", Sum(Put(kIss1, 9, "98067ABC")), kIss2, true},
        PairCase{"piece with a leading blank", Sum(Put(kIss1, 9, "98067 K ")), kIss2, true},
        PairCase{"piece with an inner blank", Sum(Put(kIss1, 9, "98067Y Z")), kIss2, false},
        PairCase{"piece in its last column", Sum(Put(kIss1, 9, "98067  Y")), kIss2, true},
        PairCase{"launch without a piece", Sum(Put(kIss1, 9, "98067   ")), kIss2, true},
        PairCase{"no-break space before the piece", Sum(Put(kIss1, 9, "98067\xA0K ")), kIss2,
                 false},
        PairCase{"blank then a no-break space before the piece", Sum(Put(kIss1, 9, "98067 \xA0K")),
                 kIss2, false},
        PairCase{"blank then a digit in the piece", Sum(Put(kIss1, 9, "98067 1 ")), kIss2, false},
        PairCase{"epoch day 000", Sum(Put(kIss1, 20, "000")), kIss2, false},
        // Day 366 only in leap years; 57 to 99 are 19xx, 00 to 56 are 20xx.
        PairCase{"epoch day 366 of 2024", Sum(Put(kIss1, 18, "24366")), kIss2, true},
        PairCase{"epoch day 366 of 2026", Sum(Put(kIss1, 18, "26366")), kIss2, false},
        PairCase{"epoch day 366 of 2000", Sum(Put(kIss1, 18, "00366")), kIss2, true},
        PairCase{"epoch day 366 of 2056", Sum(Put(kIss1, 18, "56366")), kIss2, true},
        PairCase{"epoch day 366 of 1957", Sum(Put(kIss1, 18, "57366")), kIss2, false},
        PairCase{"epoch day 366 of 1996", Sum(Put(kIss1, 18, "96366")), kIss2, true},
        PairCase{"epoch day 365 of 2026", Sum(Put(kIss1, 18, "26365")), kIss2, true},
        PairCase{"epoch day 367", Sum(Put(kIss1, 20, "367")), kIss2, false},
        PairCase{"first derivative with a minus sign", Sum(With(kIss1, 33, '-')), kIss2, true},
        PairCase{"first derivative with a letter for its sign", Sum(With(kIss1, 33, 'x')), kIss2,
                 false},
        // Windows-1252's dashes stand for a minus: read as blanks they would turn the sign.
        PairCase{"en dash for the first derivative's minus", Sum(With(kIss1, 33, '\x96')), kIss2,
                 false},
        PairCase{"em dash for the drag term's minus", Sum(With(kIss1, 53, '\x97')), kIss2, false},
        PairCase{"en dash for the second derivative's minus", Sum(With(kIss1, 44, '\x96')), kIss2,
                 false},
        PairCase{"no-break space at the drag term's sign", Sum(With(kIss1, 53, '\xA0')), kIss2,
                 true},
        PairCase{"drag term with a blank among its digits", Sum(With(kIss1, 56, ' ')), kIss2,
                 false},
        PairCase{"exponent digit a blank", Sum(With(kIss1, 60, ' ')), kIss2, false},
        PairCase{"blank ephemeris type", Sum(With(kIss1, 62, ' ')), kIss2, true},
        PairCase{"letter ephemeris type", Sum(With(kIss1, 62, 'E')), kIss2, false},
        PairCase{"element set number with a blank after a digit", Sum(Put(kIss1, 64, " 9 9")),
                 kIss2, false},
        PairCase{"inclination 180.0000", kIss1, Sum(Put(kIss2, 8, "180.0000")), true},
        PairCase{"inclination 180.0001", kIss1, Sum(Put(kIss2, 8, "180.0001")), false},
        PairCase{"right ascension 360.0000", kIss1, Sum(Put(kIss2, 17, "360.0000")), true},
        PairCase{"mean anomaly 360.5000", kIss1, Sum(Put(kIss2, 43, "360.5000")), false},
        PairCase{"an l for a one in the argument of perigee", kIss1, Sum(With(kIss2, 35, 'l')),
                 false},
        PairCase{"angle with a blank after its point", kIss1, Sum(With(kIss2, 12, ' ')), false},
        PairCase{"mean motion zero", kIss1, Sum(Put(kIss2, 52, " 0.00000000")), false},
        PairCase{"revolution number all blank", kIss1, Sum(Put(kIss2, 63, "     ")), true},
        PairCase{"revolution number with a letter", kIss1, Sum(Put(kIss2, 63, "5690A")), false},
        PairCase{"no-break spaces where field blanks are allowed",
                 Sum(Put(Put(kIss1, 15, "\xA0\xA0"), 33, "\xA0")),
                 Sum(Put(kIss2, 8,
                         "\xA0"
                         "51.6337")),
                 true}),
    [](const auto& p) { return TestName(p.param.rule); });

// Lengths 68, 70 and 0 make CheckSum return false and leave the out-parameter as it was, so -7
// survives.
TEST(CheckSum, WritesTheDigitOnlyForLinesOf69) {
    for (const std::string& line : {kL1.substr(0, 68), kL1 + " ", std::string()}) {
        int code = -7;
        const auto b = Buffer(line);
        EXPECT_FALSE(checker.CheckSum(b.data(), &code)) << line.size();
        EXPECT_EQ(code, -7) << line.size();
    }
}

TEST(CheckSum, CountsDigitsAndMinusButNotPlus) {
    // 67 blanks add nothing; the sign in column 1 decides the digit.
    const std::string blanks(67, ' ');
    // Column 69 itself is not added, so '7', 67 blanks and '7' gives 7. For '9', 66 blanks, '9',
    // '8', the sum 9 + 9 = 18 gives 8. A leading minus counts 1, while '+' and 0xA0 count 0.
    struct {
        std::string line;
        int digit;
    } cases[] = {{"-" + blanks + "1", 1},
                 {"+" + blanks + "0", 0},
                 {"7" + blanks + "7", 7},
                 {"\xA0" + blanks + "0", 0},
                 {"9" + std::string(66, ' ') + "9" + "8", 8}};
    for (const auto& c : cases) {
        int code = -1;
        const auto b = Buffer(c.line);
        EXPECT_TRUE(checker.CheckSum(b.data(), &code)) << c.line;
        EXPECT_EQ(code, c.digit) << c.line;
    }
}

struct CatalogCase {
    const char* rule;
    const char* field1;
    const char* field2;
    bool valid;
};
void PrintTo(const CatalogCase& param, std::ostream* os) {
    *os << param.rule;
}

class CatalogTable : public testing::TestWithParam<CatalogCase> {};

// The catalog numbers of both lines compare by value, each line's checksum put right.
TEST_P(CatalogTable, ComparesByValue) {
    const CatalogCase& c = GetParam();
    // put writes columns 3 to 7 and recomputes column 69 with CTleModel::ChecksumDigit, so only
    // the catalog comparison can turn the verdict.
    const auto put = [](std::string line, const char* field) {
        line.replace(2, 5, field);
        line[68] = static_cast<char>('0' + CTleModel::ChecksumDigit(line));
        return line;
    };
    EXPECT_EQ(Verdict(put(kIss1, c.field1), put(kIss2, c.field2)), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CatalogTable,
    testing::Values(CatalogCase{"leading zeros and leading blanks", "00005", "    5", true},
                    CatalogCase{"Alpha-5 numbers that differ", "A0001", "B0001", false},
                    CatalogCase{"the same Alpha-5 number", "Z9999", "Z9999", true},
                    CatalogCase{"blank-led numbers that differ", "   12", "   21", false},
                    CatalogCase{"trailing blanks are no number", "5    ", "5    ", false},
                    CatalogCase{"I is no Alpha-5 letter", "I0001", "I0001", false},
                    CatalogCase{"O is no Alpha-5 letter", "O0001", "O0001", false},
                    CatalogCase{"a letter after the first column", "1A001", "1A001", false},
                    CatalogCase{"all blank", "     ", "     ", false}),
    [](const auto& p) { return TestName(p.param.rule); });

TEST(CatalogNumber, ReadsAlpha5AsItsNumber) {
    const struct {
        const char* field;
        long long value;
    } cases[] = {{"A0000", 100000}, {"H9999", 179999}, {"J0000", 180000}, {"N0001", 220001},
                 {"P0000", 230000}, {"Z9999", 339999}, {"    5", 5},      {"99999", 99999}};
    for (const auto& c : cases) {
        std::string line = kIss1;
        line.replace(2, 5, c.field);
        // A fresh model for each case; CatalogNumber(1) is read after Diagnose has taken the pair.
        CTleModel model;
        model.Diagnose(line, kIss2);
        EXPECT_EQ(model.CatalogNumber(1), c.value) << c.field;
    }
}

// ReadNumber reads digits from index *from through index last, stops early at a non-digit, and
// leaves the cursor just past the last digit it took. "1 43017U" from 2 to 4 gives 430 with the
// cursor at 5. A leading blank or empty text gives 0 and leaves the cursor where it was.
TEST(ReadNumber, StopsAtTheFirstNonDigitAndLeavesTheCursorOnIt) {
    struct {
        const char* text;
        int from;
        int last;
        int value;
        int cursor;
    } cases[] = {
        {"1 43017U", 2, 6, 43017, 7}, {"1 43017U", 2, 4, 430, 5}, {"18 04", 0, 4, 18, 2},
        {" 1234", 0, 4, 0, 0},        {"", 0, 4, 0, 0},           {"12345678", 0, 7, 12345678, 8},
    };
    for (const auto& c : cases) {
        const auto b = Buffer(c.text);
        int fm = c.from;
        EXPECT_EQ(checker.ReadNumber(b.data(), &fm, c.last), c.value) << c.text;
        EXPECT_EQ(fm, c.cursor) << c.text;
    }
}

// The fixed columns as the format defines them (columns from 1): each one broken gives its
// own fault there, and the verdict fails; a column moved onto a neighbouring blank fails here.
TEST(FixedColumns, EachBrokenGivesItsFaultAtItsColumn) {
    // Each listed column holds a fixed blank, point or sign in the sample line. Writing 'X' there
    // and letting Sum fix the checksum must give a fault of that kind at that 1-based column.
    struct SCase {
        int line;
        ETleFault kind;
        std::vector<int> columns;
    } const cases[] = {
        {1, ETleFault::Blank, {2, 9, 18, 33, 44, 53, 62, 64}},
        {2, ETleFault::Blank, {2, 8, 17, 26, 34, 43, 52}},
        {1, ETleFault::Point, {24, 35}},
        {2, ETleFault::Point, {12, 21, 38, 47, 55}},
        {1, ETleFault::Sign, {51, 60}},
    };
    for (const SCase& c : cases) {
        for (const int column : c.columns) {
            std::string l1 = kL1;
            std::string l2 = kL2;
            (c.line == 1 ? l1 : l2)[static_cast<size_t>(column - 1)] = 'X';
            CTleModel model;
            model.Diagnose(Sum(l1), Sum(l2));
            // The model iterates as a range of STleFault; one match suffices, so other faults
            // reported with it are allowed.
            const bool found = std::any_of(model.begin(), model.end(), [&](const STleFault& f) {
                return f.kind == c.kind && f.line == c.line && f.column == column;
            });
            EXPECT_TRUE(found) << "line " << c.line << " column " << column;
            EXPECT_FALSE(model.IsValid());
        }
    }
}
