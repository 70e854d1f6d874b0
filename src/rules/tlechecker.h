#pragma once

#include "afx/core/cstring.h"
#include "rules/tlefields.h"

// The rules of the TLE line format as far as Orvanta checks them: the checksum of a line,
// a reader of unsigned numbers at fixed positions, the verdict on a pair of lines and the
// epoch as a date text. A face in the framework layer's types over the rules, which work on
// std::string_view and know nothing of this layer: the columns are tlefields' tables, the
// verdict the model's (tlemodel), the date tledate's.
//
// Lines are zero-terminated single-byte texts; the callers hand 81-byte buffers that
// are zero-filled beyond their line, so every fixed index (68 at most) can be read.
// Indexes count from 0: index 68 is column 69, the checksum digit.
class CTleChecker {
public:
    static constexpr int kLineLength = tlefields::kLineLength;
    static constexpr int kChecksumIndex = tlefields::kChecksumIndex;
    static constexpr int kNoradFirst = tlefields::kCatalogFirst;
    static constexpr int kNoradLast = tlefields::kCatalogLast;

    // True when the line is 69 long and column 69 holds its checksum digit. The digit
    // is stored only for a line of 69; otherwise *pCode keeps its preset value.
    bool CheckSum(const char* line, int* pCode) const;

    // Reads an unsigned decimal number from *pCursor up to the index last (inclusive),
    // stopping at the first non-digit, on which the cursor is left.
    int ReadNumber(const char* line, int* pCursor, int last) const;

    // The verdict on a pair: no error in the rules model (CTleModel) of the two lines.
    bool CheckTle(const char* line1, const char* line2) const;

    // The epoch of line 1 as "2018-jan-04 12:13:27", or "unknown" when its day is not a day
    // of its year; returns whether it was. Two-digit years 57 to 99 are 1957 to 1999, 00 to
    // 56 are 2000 to 2056.
    bool GetTleDate(const char* line1, CString& strDate) const;

    // Month and day of a day of the year. In a leap year February has 29 days.
    void DayToDate(int nDayOfYear, int* pMonth, int* pDay, bool bLeapYear = false) const;

    // Three-letter lower-case month name, or "0" outside 1 to 12; szMonth holds 4 bytes.
    void GetMonthName(int nMonth, char* szMonth) const;

    // True when the line is exactly 69 characters long. Reads at most 70 bytes.
    static bool HasLineLength(const char* line);
};
