#include "rules/tlechecker.h"
#include "testname.h"
#include "tlelines.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

using namespace tletest;

namespace {

const CTleChecker checker;

bool Verdict(const std::string& l1, const std::string& l2) {
    const auto b1 = Buffer(l1);
    const auto b2 = Buffer(l2);
    return checker.CheckTle(b1.data(), b2.data());
}

// A real current-catalog set, with "+" exponent signs.
const std::string kIss1 = "1 25544U 98067A   26150.51748228  .00011776  00000+0  21767-3 0  9998";
const std::string kIss2 = "2 25544  51.6337  27.5746 0007245 114.7080 245.4664 15.49496548569014";

} // namespace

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
const std::string kL2 = Plain(kAo91Line2);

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
        PairCase{"two empty lines", "", "", false}),
    [](const auto& p) { return TestName(p.param.rule); });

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

TEST(NoradId, IsComparedAsANumber) {
    // 00005 on line 1 and "5    " on line 2 both read 5.
    std::string l1 = kL1;
    l1.replace(2, 5, "00005");
    std::string l2 = kL2;
    l2.replace(2, 5, "5    ");
    int code = 0;
    auto fix = [&](std::string& line) {
        auto b = Buffer(line);
        checker.CheckSum(b.data(), &code);
        line[68] = static_cast<char>('0' + code);
    };
    fix(l1);
    fix(l2);
    EXPECT_TRUE(Verdict(l1, l2));

    // Both beginning with a letter read 0, whatever follows.
    l1.replace(2, 5, "A1234");
    l2.replace(2, 5, "B9876");
    fix(l1);
    fix(l2);
    EXPECT_TRUE(Verdict(l1, l2));
}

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

// The tables as the format defines them, zero slots included: a column moved onto a
// neighbouring blank would still pass the reference-line check below.
TEST(PositionTables, HoldTheFixedColumnsFollowedByZeros) {
    using V = std::vector<int>;
    const auto all = [](const auto& table) { return V(std::begin(table), std::end(table)); };
    EXPECT_EQ(all(CTleChecker::nSpaces1), (V{1, 8, 17, 32, 43, 52, 61, 63, 0, 0}));
    EXPECT_EQ(all(CTleChecker::nSpaces2), (V{1, 7, 16, 25, 33, 42, 51, 0, 0}));
    EXPECT_EQ(all(CTleChecker::nDots1), (V{23, 34, 0}));
    EXPECT_EQ(all(CTleChecker::nDots2), (V{11, 20, 37, 46, 54, 0}));
    EXPECT_EQ(all(CTleChecker::nComa1), (V{50, 59, 0, 0}));
    EXPECT_EQ(CTleChecker::nSpaces1Count, 8);
    EXPECT_EQ(CTleChecker::nSpaces2Count, 7);
    EXPECT_EQ(CTleChecker::nDots1Count, 2);
    EXPECT_EQ(CTleChecker::nDots2Count, 5);
    EXPECT_EQ(CTleChecker::nComa1Count, 2);
}

TEST(PositionTables, MatchTheReferenceLines) {
    for (int k = 0; k < CTleChecker::nSpaces1Count; ++k) {
        EXPECT_EQ(kL1[CTleChecker::nSpaces1[k]], ' ') << k;
    }
    for (int k = 0; k < CTleChecker::nSpaces2Count; ++k) {
        EXPECT_EQ(kL2[CTleChecker::nSpaces2[k]], ' ') << k;
    }
    for (int k = 0; k < CTleChecker::nDots1Count; ++k) {
        EXPECT_EQ(kL1[CTleChecker::nDots1[k]], '.') << k;
    }
    for (int k = 0; k < CTleChecker::nDots2Count; ++k) {
        EXPECT_EQ(kL2[CTleChecker::nDots2[k]], '.') << k;
    }
    for (int k = 0; k < CTleChecker::nComa1Count; ++k) {
        EXPECT_EQ(kL1[CTleChecker::nComa1[k]], '-') << k;
    }
}
