#include "rules/tlerepair.h"

#include "rules/tlelines.h"

#include <gtest/gtest.h>

#include <string>

using namespace tlerepair;

TEST(FormatFictiveId, KeepsTheLastThreeDigitsAfter98) {
    struct {
        int number;
        const char* text;
    } cases[] = {{0, "98000"},      {5, "98005"},         {999, "98999"}, {1234, "98234"},
                 {5000, "98000"},   {99999, "98999"},     {-1, "98999"},  {-1000, "98000"},
                 {-32768, "98232"}, {2147483647, "98647"}};
    for (const auto& c : cases) {
        char szNorad[6] = {};
        FormatFictiveId(c.number, szNorad);
        EXPECT_STREQ(szNorad, c.text) << c.number;
    }
}

TEST(ReplaceNoradIdAt, WritesFiveCharactersOrLeavesAShortLineAlone) {
    std::string text = "N\r\n1 25544U\r\n2 25544 5";
    EXPECT_TRUE(ReplaceNoradIdAt(text, 3, "98005"));
    EXPECT_TRUE(ReplaceNoradIdAt(text, 13, "98005"));
    EXPECT_EQ(text, "N\r\n1 98005U\r\n2 98005 5");

    // The field would include the line break and the next line's start: still replaced.
    std::string shortLine = "N\n1 25\n2 25544";
    EXPECT_TRUE(ReplaceNoradIdAt(shortLine, 2, "98005"));
    EXPECT_EQ(shortLine, "N\n1 9800525544");

    // The text ends fewer than five characters after the blank: left alone.
    std::string end = "N\n1 255";
    EXPECT_FALSE(ReplaceNoradIdAt(end, 2, "98005"));
    EXPECT_EQ(end, "N\n1 255");
}

TEST(RepairChecksum, WritesOrAppendsTheDigitAndLeavesOtherLinesWithTheReason) {
    using tletest::kIss1;
    using tletest::kIss2;
    const std::string ao91 = tletest::Plain(tletest::kAo91Line1);
    // Line 1 of the ISS with a blank lost in the pad of its element-set number: 68 characters
    // that end in their own checksum digit.
    const std::string lostPadBlank = kIss1.substr(0, 64) + kIss1.substr(65);
    // A blank lost before the epoch, and a last digit that is no checksum: the digit would
    // stand one column early.
    const std::string lostDesignatorBlank =
        tletest::With(kIss1.substr(0, 17) + kIss1.substr(18), 67, '7');
    // A zero-padded last number had no blank to lose, whatever its last digit.
    const std::string zeroPadded =
        "1 10206U 77065AK  08064.83079553 -.00000511 +00000-0 -42889-3 0 0626";
    struct {
        const char* name;
        std::string line;
        int number;
        EChecksumRepair outcome;
        std::string after; // the line after the repair
        const char* reason;
    } cases[] = {
        {"right digit", kIss1, 1, EChecksumRepair::Kept, kIss1, ""},
        {"wrong digit", tletest::With(kIss2, 68, '0'), 2, EChecksumRepair::Written, kIss2, ""},
        {"letter for a digit", tletest::With(kIss1, 68, 'X'), 1, EChecksumRepair::Written, kIss1,
         ""},
        {"typed without its digit", kIss2.substr(0, 68), 2, EChecksumRepair::Appended, kIss2, ""},
        {"typed without its digit, line 1", ao91.substr(0, 68), 1, EChecksumRepair::Appended, ao91,
         ""},
        {"zero-padded, last digit fits", zeroPadded, 1, EChecksumRepair::Appended, zeroPadded + "2",
         ""},
        {"a pad blank lost", lostPadBlank, 1, EChecksumRepair::Left, lostPadBlank,
         "line 1 is 68 characters long and its last digit already fits as its checksum, so a "
         "blank may be lost instead; if the digit is missing, it is 6"},
        {"68 characters, a blank lost in the designator", lostDesignatorBlank, 1,
         EChecksumRepair::Left, lostDesignatorBlank,
         "line 1 is 68 characters long and breaks other rules, so blanks may be lost (the "
         "realign puts them back)"},
        {"too long", kIss2 + " ", 2, EChecksumRepair::Left, kIss2 + " ",
         "line 2 is 70 characters long, wants 69 (or 68 without its checksum digit)"},
        {"too short", kIss1.substr(0, 67), 1, EChecksumRepair::Left, kIss1.substr(0, 67),
         "line 1 is 67 characters long, wants 69 (or 68 without its checksum digit)"},
        {"empty", "", 2, EChecksumRepair::Left, "",
         "line 2 is 0 characters long, wants 69 (or 68 without its checksum digit)"},
        {"zero byte", tletest::With(kIss1, 30, '\0'), 1, EChecksumRepair::Left,
         tletest::With(kIss1, 30, '\0'), "line 1 holds a zero byte"},
    };
    for (auto& c : cases) {
        const SChecksumRepair repair = RepairChecksum(c.line, c.number);
        EXPECT_EQ(repair.outcome, c.outcome) << c.name;
        EXPECT_EQ(c.line, c.after) << c.name;
        EXPECT_EQ(repair.reason, c.reason) << c.name;
    }
}
