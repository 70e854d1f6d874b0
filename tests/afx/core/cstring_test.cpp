/*
 * Tests the CString class: printf-style formatting past any first buffer size, one-character
 * replacement with its count, SetAt and GetAt at and past the ends, concatenation, ordering,
 * emptying, and a null pointer comparing equal to the empty text.
 */
#include "afx/core/cstring.h"

#include <gtest/gtest.h>

TEST(CString, FormatsLikePrintf) {
    CString s = "old";
    s.Format("%4d-%3s-%2d", 2018, "jan", 4);
    EXPECT_STREQ(s, "2018-jan- 4");
    s.Format("Sums: %d - %d\n", 9, 3);
    EXPECT_STREQ(s, "Sums: 9 - 3\n");
    // Longer than any fixed first guess.
    s.Format("%s", std::string(500, 'x').c_str());
    EXPECT_EQ(s.GetLength(), 500);
}

TEST(CString, ReplacesOneCharacterByAnother) {
    CString s = "2018-jan- 4 12: 2";
    // Replace returns how many characters it changed: the sample holds three spaces, so 3.
    EXPECT_EQ(s.Replace(' ', '0'), 3);
    EXPECT_STREQ(s, "2018-jan-04012:02");
}

TEST(CString, SetAtAndGetAtStayInsideTheText) {
    CString s = "abc";
    s.SetAt(1, 'X');
    EXPECT_STREQ(s, "aXc");
    EXPECT_EQ(s.GetAt(2), 'c');
    // A single-byte string: the no-break space is one character.
    CString nbsp("a\xA0"
                 "b");
    EXPECT_EQ(nbsp.GetLength(), 3);
    EXPECT_EQ(static_cast<unsigned char>(nbsp.GetAt(1)), 0xA0);
}

TEST(CStringDeathTest, AnIndexOutsideTheTextNeverWrites) {
#ifdef NDEBUG
    CString s = "abc";
    s.SetAt(3, 'X');
    s.SetAt(-1, 'X');
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetAt(3), '\0');
#else
    CString s = "abc";
    EXPECT_DEATH(s.SetAt(3, 'X'), "");
    EXPECT_DEATH(s.SetAt(-1, 'X'), "");
#endif
}

TEST(CString, ConcatenatesComparesAndEmpties) {
    CString a = "2018-jan-04";
    const CString b = a + " " + CString("12:13:27");
    EXPECT_EQ(b, "2018-jan-04 12:13:27");
    EXPECT_TRUE(a < b);
    a += '!';
    EXPECT_EQ(a, CString("2018-jan-04!"));
    a.Empty();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetLength(), 0);
    const char* none = nullptr;
    EXPECT_TRUE(a == none) << "a null text is the empty text";
    EXPECT_FALSE(b == none);
    // The fill constructor repeats '-' three times; the two-argument text constructor keeps only
    // the first 3 characters.
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("abcdef", 3), "abc");
}
