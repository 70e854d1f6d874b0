/*
 * Puts CTleChecker's calls on zero-terminated buffers and CString onto the rules. The line length
 * and checksum are checked here. The pair verdict, the epoch date, the calendar and the month
 * names are passed to tlemodel and tledate, and the date text is copied into the CString.
 */
#include "rules/tlechecker.h"

#include "rules/tledate.h"
#include "rules/tlemodel.h"

#include <cstring>
#include <string>

bool CTleChecker::HasLineLength(const char* line) {
    // Any terminator in the first 69 bytes means a short line, and stopping there keeps the read
    // inside a shorter buffer.
    for (int i = 0; i < kLineLength; ++i) {
        if (line[i] == '\0') {
            return false;
        }
    }
    return line[kLineLength] == '\0';
}

bool CTleChecker::CheckSum(const char* line, int* pCode) const {
    if (!HasLineLength(line)) {
        return false;
    }
    *pCode = CTleModel::ChecksumDigit({line, kChecksumIndex});
    // A non-digit in the checksum column never matches, because its value minus '0' falls outside
    // 0 to 9.
    return line[kChecksumIndex] - '0' == *pCode;
}

int CTleChecker::ReadNumber(const char* line, int* pCursor, int last) const {
    int value = 0;
    while (*pCursor <= last) {
        const char c = line[*pCursor];
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        ++*pCursor;
    }
    // With no digit at the cursor it returns 0 and leaves the cursor where it was.
    return value;
}

bool CTleChecker::CheckTle(const char* line1, const char* line2) const {
    return tlemodel::IsValidPair(line1, line2);
}

bool CTleChecker::GetTleDate(const char* line1, CString& strDate) const {
    std::string text;
    const bool inRange = tledate::DateText(line1, text);
    strDate = text.c_str();
    return inRange;
}

void CTleChecker::DayToDate(int nDayOfYear, int* pMonth, int* pDay, bool bLeapYear) const {
    tledate::DayToDate(nDayOfYear, pMonth, pDay, bLeapYear);
}

void CTleChecker::GetMonthName(int nMonth, char* szMonth) const {
    std::strcpy(szMonth, tledate::MonthName(nMonth));
}
