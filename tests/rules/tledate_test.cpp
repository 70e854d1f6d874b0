#include "rules/tlechecker.h"
#include "testname.h"
#include "tlelines.h"

#include <gtest/gtest.h>

using namespace tletest;

namespace {

// Line 1 of the reference set with another epoch in columns 19 to 32.
std::string WithEpoch(const std::string& epoch) {
    std::string line = Plain(kAo91Line1);
    line.replace(18, epoch.size(), epoch);
    return line;
}

struct DateCase {
    const char* epoch;
    const char* text;
    bool inRange;
};

// ctest lists a case by this text instead of its bytes.
void PrintTo(const DateCase& param, std::ostream* os) {
    *os << param.epoch;
}

class EpochTable : public testing::TestWithParam<DateCase> {};

} // namespace

TEST_P(EpochTable, GivesTheDateText) {
    const DateCase& c = GetParam();
    const auto line = Buffer(WithEpoch(c.epoch));
    CString text = "previous";
    EXPECT_EQ(CTleChecker().GetTleDate(line.data(), text), c.inRange) << c.epoch;
    EXPECT_STREQ(text, c.text) << c.epoch;
}

INSTANTIATE_TEST_SUITE_P(Epochs, EpochTable,
                         testing::Values(DateCase{"18004.50934508", "2018-jan-04 12:13:27", true},
                                         DateCase{"18032.25000000", "2018-feb-01 06:00:00", true},
                                         DateCase{"18059.00000000", "2018-feb-28 00:00:00", true},
                                         DateCase{"18060.00000000", "2018-mar-01 00:00:00", true},
                                         DateCase{"18365.99999999", "2018-dec-31 23:59:59", true},
                                         DateCase{"00001.00000000", "2000-jan-01 00:00:00", true},
                                         DateCase{"29365.50000000", "2029-dec-31 12:00:00", true},
                                         // Leap years: a two-digit year divisible by 4.
                                         DateCase{"20060.00000000", "2020-feb-29 00:00:00", true},
                                         DateCase{"20061.00000000", "2020-mar-01 00:00:00", true},
                                         DateCase{"20366.50000000", "2020-dec-31 12:00:00", true},
                                         DateCase{"00366.00000000", "2000-dec-31 00:00:00", true},
                                         DateCase{"19366.00000000", "unknown", false},
                                         DateCase{"19365.00000000", "2019-dec-31 00:00:00", true},
                                         DateCase{"30001.00000000", "unknown", false},
                                         DateCase{"98123.00000000", "unknown", false},
                                         DateCase{"18000.00000000", "unknown", false},
                                         DateCase{"18367.00000000", "unknown", false},
                                         DateCase{"00000.00000000", "unknown", false},
                                         // A blank ends a number early.
                                         DateCase{"18004.5       ", "2018-jan-04 00:00:00", true},
                                         DateCase{"18 04.50000000", "2000-jan-18 12:00:00", true}),
                         [](const auto& p) { return TestName(p.param.epoch); });

TEST(DayToDate, WalksTheMonths) {
    const CTleChecker checker;
    struct {
        int day;
        bool leap;
        int month;
        int dom;
    } cases[] = {{1, false, 1, 1},     {31, false, 1, 31},  {32, false, 2, 1},
                 {59, false, 2, 28},   {60, false, 3, 1},   {60, true, 2, 29},
                 {365, false, 12, 31}, {366, true, 12, 31}, {366, false, 1, 366}};
    for (const auto& c : cases) {
        int month = -1;
        int dom = -1;
        checker.DayToDate(c.day, &month, &dom, c.leap);
        EXPECT_EQ(month, c.month) << c.day << (c.leap ? " leap" : "");
        EXPECT_EQ(dom, c.dom) << c.day << (c.leap ? " leap" : "");
    }
}

TEST(GetMonthName, GivesThreeLettersOrZero) {
    const CTleChecker checker;
    char name[4];
    checker.GetMonthName(1, name);
    EXPECT_STREQ(name, "jan");
    checker.GetMonthName(12, name);
    EXPECT_STREQ(name, "dec");
    checker.GetMonthName(0, name);
    EXPECT_STREQ(name, "0");
    checker.GetMonthName(13, name);
    EXPECT_STREQ(name, "0");
}
