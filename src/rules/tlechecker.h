#pragma once

#include "afx/core/cstring.h"

// The rules of the TLE line format as far as Orvanta checks them: the fixed positions
// of both lines, the checksum of a line, a reader of unsigned numbers at fixed
// positions, the verdict on a pair of lines and the epoch as a date text.
//
// Lines are zero-terminated single-byte texts; the callers hand 81-byte buffers that
// are zero-filled beyond their line, so every fixed index (68 at most) can be read.
// Indexes count from 0: index 68 is column 69, the checksum digit.
class CTleChecker {
public:
    static constexpr int kLineLength = 69;
    static constexpr int kChecksumIndex = 68;
    static constexpr int kNoradFirst = 2;
    static constexpr int kNoradLast = 6;

    // Fixed positions. Each table is followed by zero slots after its used entries,
    // which a walking cursor may rest on: no later column matches a zero.
    static constexpr int nSpaces1[10] = {1, 8, 17, 32, 43, 52, 61, 63, 0, 0};
    static constexpr int nSpaces1Count = 8;
    static constexpr int nSpaces2[9] = {1, 7, 16, 25, 33, 42, 51, 0, 0};
    static constexpr int nSpaces2Count = 7;
    static constexpr int nDots1[3] = {23, 34, 0};
    static constexpr int nDots1Count = 2;
    static constexpr int nDots2[6] = {11, 20, 37, 46, 54, 0};
    static constexpr int nDots2Count = 5;
    // The signs of the two exponent fields of line 1 (columns 51 and 60).
    static constexpr int nComa1[4] = {50, 59, 0, 0};
    static constexpr int nComa1Count = 2;

    // A blank position accepts the space, a zero byte and every byte from 0x80 up
    // (pasted text brings no-break spaces, 0xA0).
    static bool IsBlank(char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == 0x20 || u == 0 || u >= 0x80;
    }
    // Public catalogs write a zero exponent as "+0", so both signs are accepted.
    static bool IsExponentSign(char c) { return c == '-' || c == '+'; }
    // Value of a character in the checksum: digits their value, '-' one, all else zero.
    static constexpr int ChecksumValue(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        return c == '-' ? 1 : 0;
    }

    // True when the line is 69 long and column 69 holds its checksum digit. The digit
    // is stored only for a line of 69; otherwise *pCode keeps its preset value.
    bool CheckSum(const char* line, int* pCode) const;

    // Reads an unsigned decimal number from *pCursor up to the index last (inclusive),
    // stopping at the first non-digit, on which the cursor is left.
    int ReadNumber(const char* line, int* pCursor, int last) const;

    // The verdict on a pair: no error in the rules model (CTleModel) of the two lines.
    bool CheckTle(const char* line1, const char* line2) const;

    // The epoch of line 1 as "2018-jan-04 12:13:27", or "unknown" when out of range
    // (years 2000 to 2029 only); returns whether it was in range.
    bool GetTleDate(const char* line1, CString& strDate) const;

    // Month and day of a day of the year. In a leap year February has 29 days.
    void DayToDate(int nDayOfYear, int* pMonth, int* pDay, bool bLeapYear = false) const;

    // Three-letter lower-case month name, or "0" outside 1 to 12; szMonth holds 4 bytes.
    void GetMonthName(int nMonth, char* szMonth) const;

    // True when the line is exactly 69 characters long. Reads at most 70 bytes.
    static bool HasLineLength(const char* line);
};
