/*
 * Checks tleelements::Read against one sample pair. Each field must land in SElements in its own
 * units. A field that does not read as a number must make Read return false, while column rules
 * such as the checksum must not. The epoch day is bounded, the catalog number is read in its
 * several forms, and two-digit years map to centuries. Each test copies the constant lines and
 * overwrites a few columns before reading again, so each case differs from the sample only in the
 * bytes it names.
 */
#include "rules/tleelements.h"

#include <gtest/gtest.h>

namespace {

// The tests below edit copies of these lines by fixed index, with the epoch at indices 18 to 31
// (columns 19 to 32) and the catalog number at indices 2 to 6 (columns 3 to 7), so any new sample
// must keep those fields at those columns.
const char* const kLine1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
const char* const kLine2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";

TEST(TleElements, ReadsEveryFieldInItsUnits) {
    SElements e;
    ASSERT_TRUE(tleelements::Read(kLine1, kLine2, e));
    EXPECT_EQ(e.epoch.nYear, 2008);
    // Exact equality: DayOfYear must rebuild the same double as the literal from nDayOfYear and
    // the eight fraction digits.
    EXPECT_EQ(elements::DayOfYear(e.epoch), 264.51782528);
    EXPECT_EQ(e.epoch.nDayOfYear, 264);
    // The fraction stays an integer with its digit count, so 51782528 over 8 digits means
    // 0.51782528 of a day and no rounding enters the epoch.
    EXPECT_EQ(e.epoch.nFraction, 51782528);
    EXPECT_EQ(e.epoch.nFractionDigits, 8);
    EXPECT_DOUBLE_EQ(e.dMeanMotionDot, -0.00002182);
    // The field "00000-0" gives zero whatever its exponent.
    EXPECT_DOUBLE_EQ(e.dMeanMotionDDot, 0.0);
    // The drag field "-11606-4" has an assumed point before its digits and a trailing exponent:
    // -0.11606 × 10^-4.
    EXPECT_DOUBLE_EQ(e.dBstar, -0.11606e-4);
    EXPECT_DOUBLE_EQ(e.dInclination, 51.6416);
    EXPECT_DOUBLE_EQ(e.dRaan, 247.4627);
    EXPECT_DOUBLE_EQ(e.dEccentricity, 0.0006703);
    EXPECT_DOUBLE_EQ(e.dArgPerigee, 130.5360);
    EXPECT_DOUBLE_EQ(e.dMeanAnomaly, 325.0288);
    EXPECT_DOUBLE_EQ(e.dMeanMotion, 15.72125391);
    EXPECT_EQ(e.nEphemerisType, 0);
    EXPECT_EQ(e.nCatalogNumber, 25544);
    EXPECT_EQ(e.cClassification, 'U');
    // "98067A" is given back with a four-digit year and a dash; 98 becomes 1998 by the split
    // tested in TwoDigitYearsSplitAt1957.
    EXPECT_EQ(e.strDesignator, "1998-067A");
    EXPECT_EQ(e.nElementSetNumber, 292);
    EXPECT_EQ(e.nRevolutionNumber, 56353);
}

// A field that does not read as a number stops the reading; the column rules (checksum,
// blanks elsewhere) are not the reader's business.
TEST(TleElements, RefusesAFieldThatIsNoNumber) {
    struct SCase {
        const char* name;
        int line;
        int column; // from 1
        char byte;
        bool reads;
    };
    // A wrong checksum digit and a blank inside the eccentricity both still read, since Read only
    // asks that each field parse; a letter at that same column does not.
    const SCase cases[] = {
        {"checksum digit wrong", 1, 69, '0', true},
        {"letter in the epoch", 1, 25, 'x', false},
        {"second point in the epoch", 1, 22, '.', false},
        {"sign in the epoch year", 1, 19, '-', false},
        {"letter in the mean motion", 2, 60, 'O', false},
        {"letter in the drag exponent", 1, 61, 'a', false},
        {"bad exponent sign", 1, 60, '*', false},
        {"blank in the eccentricity", 2, 30, ' ', true},
        {"letter in the eccentricity", 2, 30, 'l', false},
        {"point in the inclination's digits", 2, 10, '.', false},
    };
    for (const SCase& c : cases) {
        std::string l1 = kLine1;
        std::string l2 = kLine2;
        (c.line == 1 ? l1 : l2)[static_cast<std::size_t>(c.column - 1)] = c.byte;
        SElements e;
        EXPECT_EQ(tleelements::Read(l1, l2, e), c.reads) << c.name;
    }
    SElements e;
    EXPECT_FALSE(tleelements::Read(kLine1, std::string(kLine2).substr(0, 60), e)) << "short";
}

// The epoch's day is bounded before any time is counted from it: twelve digits without a
// point once overflowed the epoch in microseconds.
TEST(TleElements, AnEpochDayOutsideTheYearGivesNoEpoch) {
    // Each string replaces all fourteen epoch columns. The cases are fourteen digits with no
    // point, day 000, day 367, and a point moved so the day reads 12345. The last is a blank after
    // the year.
    for (const char* epoch : {"26999999999999", "26000.51782528", "26367.51782528",
                              "2612345.782528", "26 0000000001"}) {
        std::string l1 = kLine1;
        l1.replace(18, 14, epoch);
        SElements e;
        EXPECT_FALSE(tleelements::Read(l1, kLine2, e)) << epoch;
    }
    // These replace only their own length, so "26366" keeps the sample's fraction after it; Read
    // accepts day 366 of 2026 here, so its bound is the day range and not the leap year.
    for (const char* epoch : {"26001.00000000", "24366.99999999", "26  1.5       ", "26366"}) {
        std::string l1 = kLine1;
        l1.replace(18, std::string(epoch).size(), epoch);
        SElements e;
        EXPECT_TRUE(tleelements::Read(l1, kLine2, e)) << epoch;
    }
}

// The catalog number as the verdict reads it: blanks that pass as blanks before it, the
// Alpha-5 form; anything else gives none.
TEST(TleElements, ReadsTheCatalogNumberAsTheVerdictDoes) {
    // 0xA0 before the digits passes as a blank. "A0001" is Alpha-5, with A as 10: 10 × 10000 + 1 =
    // 100001. Trailing blanks, all blanks, the letter I, a blank before a letter and a blank
    // between digits give kNotGiven, yet Read still succeeds.
    const struct {
        const char* field;
        std::int64_t value;
    } cases[] = {
        {"25544", 25544},
        {"  544", 544},
        {"\xA0 544", 544},
        {"A0001", 100001},
        {"5    ", SElements::kNotGiven},
        {"     ", SElements::kNotGiven},
        {"I0001", SElements::kNotGiven},
        {" A001", SElements::kNotGiven},
        {"2 544", SElements::kNotGiven},
    };
    for (const auto& c : cases) {
        std::string l1 = kLine1;
        l1.replace(2, 5, c.field);
        SElements e;
        ASSERT_TRUE(tleelements::Read(l1, kLine2, e)) << c.field;
        EXPECT_EQ(e.nCatalogNumber, c.value) << c.field;
    }
}

// The four pairs are the edges of both ranges: 57 and 99 give 19xx, 00 and 56 give 20xx.
TEST(TleElements, TwoDigitYearsSplitAt1957) {
    for (const auto& [yy, year] :
         {std::pair{"57", 1957}, {"99", 1999}, {"00", 2000}, {"56", 2056}}) {
        std::string l1 = kLine1;
        // Only columns 19 and 20 change; the day 264.51782528 stays.
        l1.replace(18, 2, yy);
        SElements e;
        ASSERT_TRUE(tleelements::Read(l1, kLine2, e));
        EXPECT_EQ(e.epoch.nYear, year) << yy;
    }
}

} // namespace
