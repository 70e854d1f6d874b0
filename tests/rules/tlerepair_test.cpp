#include "rules/tlerepair.h"

#include <gtest/gtest.h>

using namespace tlerepair;

TEST(FindLines, FindsALineAtTheStartOfTheTextOrAfterALineFeed) {
    struct {
        const char* text;
        int line1;
        int line2;
    } cases[] = {
        {"NAME\r\n1 x\r\n2 y", 6, 11},    // three-line set
        {"1 x\r\n2 y", 0, 5},             // two-line set: line 1 begins the text
        {"\r\n1 x\r\n2 y", 2, 7},         // empty first line
        {"N\n1 a\n1 b\n2 c\n1 d", 6, 10}, // the last line 1 before line 2
        {"1 N\n1 a\n2 c", 4, 8},          // a name like a line 1 gives way to line 1
        {"2 N\n1 a\n2 c", 4, 8},          // the first line is never line 2
        {"N\n2 c\n1 d", -1, 2},           // line 1 after line 2 is not found
        {"N\n1x\n2 c", -1, 5},            // the blank after the number is needed
        {"1 ", 0, -1},
        {"\n1", -1, -1}, // no blank after the number
        {"1", -1, -1},
        {"", -1, -1},
    };
    for (const auto& c : cases) {
        const LineStarts found = FindLines(c.text);
        EXPECT_EQ(found.line1, c.line1) << c.text;
        EXPECT_EQ(found.line2, c.line2) << c.text;
    }
}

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
    CString text = "N\r\n1 25544U\r\n2 25544 5";
    EXPECT_TRUE(ReplaceNoradIdAt(text, 3, "98005"));
    EXPECT_TRUE(ReplaceNoradIdAt(text, 13, "98005"));
    EXPECT_EQ(text, "N\r\n1 98005U\r\n2 98005 5");

    // The field would include the line break and the next line's start: still replaced.
    CString shortLine = "N\n1 25\n2 25544";
    EXPECT_TRUE(ReplaceNoradIdAt(shortLine, 2, "98005"));
    EXPECT_EQ(shortLine, "N\n1 9800525544");

    // The text ends fewer than five characters after the blank: left alone.
    CString end = "N\n1 255";
    EXPECT_FALSE(ReplaceNoradIdAt(end, 2, "98005"));
    EXPECT_EQ(end, "N\n1 255");
}
