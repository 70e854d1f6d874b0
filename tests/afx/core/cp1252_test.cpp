/*
 * Tests the cp1252 mapping: chosen code points, including ones in the 0x80–0x9F block and ones the
 * code page lacks (they come out as '?'), and a round trip of every byte through ToUnicode and
 * FromUnicode.
 */
#include "afx/core/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, MapsEachCharacterToOneByte) {
    struct {
        char32_t cp;
        unsigned char byte;
    } cases[] = {{U'A', 'A'},    {0x00A0, 0xA0}, {0x00E9, 0xE9}, {0x20AC, 0x80}, {0x2019, 0x92},
                 {0x0178, 0x9F}, {0x0081, 0x81}, {0x0100, '?'},  {0x1F6F0, '?'}, {0x2028, '?'}};
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252::FromUnicode(c.cp), c.byte) << std::hex << static_cast<int>(c.cp);
    }
}

TEST(Cp1252, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(cp1252::FromUnicode(cp1252::ToUnicode(byte)), byte) << b;
    }
}
