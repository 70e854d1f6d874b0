#include "elements/plaindecimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The one reader of plain decimals, for the TLE's fields and the command line's minutes:
// what it takes, and every neighbour of that which it refuses.
TEST(PlainDecimal, TakesSignDigitsAndOnePointOnly) {
    const struct {
        const char* text;
        bool read;
        double value;
    } cases[] = {
        {"120", true, 120},     {"-30", true, -30},
        {"+15", true, 15},      {".00002182", true, 2.182e-5},
        {"5.", true, 5},        {"-0", true, -0.0},
        {"0.0001", true, 1e-4}, {"", false, 0},
        {"-", false, 0},        {".", false, 0},
        {"1.2.3", false, 0},    {" 5", false, 0},
        {"5 ", false, 0},       {"1e3", false, 0},
        {"inf", false, 0},      {"nan", false, 0},
        {"+-5", false, 0},      {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        double value = 99;
        EXPECT_EQ(plaindecimal::Read(c.text, value), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
        }
    }
}
