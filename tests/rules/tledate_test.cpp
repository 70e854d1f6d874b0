#include "rules/tlechecker.h"
#include "testname.h"
#include "tlelines.h"

#include <gtest/gtest.h>

#include <cstdio>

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
    // inRange is what GetTleDate must return; every case with false expects the text "unknown".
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
    // Buffer copies the line into the 81-byte zero-filled array that the checker reads.
    const auto line = Buffer(WithEpoch(c.epoch));
    // Seeding the text with "previous" proves that the call writes the text on both paths,
    // including the false one.
    CString text = "previous";
    EXPECT_EQ(CTleChecker().GetTleDate(line.data(), text), c.inRange) << c.epoch;
    EXPECT_STREQ(text, c.text) << c.epoch;
}

// 96366 passes because 96 is divisible by 4, while 97366 fails because 97 is not. Day 0 and day
// 367 fail in any year. Each instance is named from its epoch through TestName.
INSTANTIATE_TEST_SUITE_P(Epochs, EpochTable,
                         testing::Values(DateCase{"18004.50934508", "2018-jan-04 12:13:27", true},
                                         DateCase{"18032.25000000", "2018-feb-01 06:00:00", true},
                                         DateCase{"18059.00000000", "2018-feb-28 00:00:00", true},
                                         DateCase{"18060.00000000", "2018-mar-01 00:00:00", true},
                                         DateCase{"18365.99999999", "2018-dec-31 23:59:59", true},
                                         // Whole seconds are exact, not one early.
                                         DateCase{"04004.82500000", "2004-jan-04 19:48:00", true},
                                         DateCase{"00001.00000000", "2000-jan-01 00:00:00", true},
                                         DateCase{"29365.50000000", "2029-dec-31 12:00:00", true},
                                         // One year rule with the orbit: 57 to 99 are 19xx.
                                         DateCase{"30001.00000000", "2030-jan-01 00:00:00", true},
                                         DateCase{"56366.50000000", "2056-dec-31 12:00:00", true},
                                         DateCase{"57001.00000000", "1957-jan-01 00:00:00", true},
                                         DateCase{"80183.75000000", "1980-jul-01 18:00:00", true},
                                         DateCase{"98123.00000000", "1998-may-03 00:00:00", true},
                                         DateCase{"99365.99999999", "1999-dec-31 23:59:59", true},
                                         DateCase{"96366.00000000", "1996-dec-31 00:00:00", true},
                                         DateCase{"97366.00000000", "unknown", false},
                                         // Leap years: a two-digit year divisible by 4.
                                         DateCase{"20060.00000000", "2020-feb-29 00:00:00", true},
                                         DateCase{"20061.00000000", "2020-mar-01 00:00:00", true},
                                         DateCase{"20366.50000000", "2020-dec-31 12:00:00", true},
                                         DateCase{"00366.00000000", "2000-dec-31 00:00:00", true},
                                         DateCase{"19366.00000000", "unknown", false},
                                         DateCase{"19365.00000000", "2019-dec-31 00:00:00", true},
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
    // The last case shows that the walk does not check the range: day 366 of a common year comes
    // back as month 1, day 366. Day 60 is the case where the leap flag decides between February 29
    // and March 1.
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
    // Three letters plus the terminating zero. A month outside 1 to 12 writes "0".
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

// Every second of the day: the first eight-digit fraction at or after it shows that very
// second, and the 3,200 seconds that eight digits hold exactly (every 27th) among them.
TEST(TimeOfDay, EverySecondGivesItsOwnSecond) {
    const CTleChecker checker;
    int exact = 0;
    for (long long second = 0; second < 86400; ++second) {
        // Adding 86399 before dividing rounds up to the smallest fraction at or after the second.
        // For second 1, 100000000 / 86400 is about 1157.4, so the fraction is 1158. That is 1.0005
        // seconds, which must still show 00:00:01.
        const long long fraction = (second * 100000000 + 86399) / 86400;
        // A fraction is exact when second × 100000000 is a multiple of 86400. The two share a
        // factor of 3200, so this holds for every 27th second, which is 86400 / 27 = 3200 seconds.
        exact += fraction * 86400 == second * 100000000 ? 1 : 0;
        char epoch[16];
        std::snprintf(epoch, sizeof epoch, "18004.%08lld", fraction);
        const auto line = Buffer(WithEpoch(epoch));
        CString text;
        ASSERT_TRUE(checker.GetTleDate(line.data(), text)) << epoch;
        char want[16];
        std::snprintf(want, sizeof want, "%02lld:%02lld:%02lld", second / 3600, second / 60 % 60,
                      second % 60);
        // "2018-jan-04 " is 12 characters, so substr(12) keeps only the hh:mm:ss part.
        ASSERT_EQ(text.str().substr(12), want) << epoch;
    }
    EXPECT_EQ(exact, 3200);
}
