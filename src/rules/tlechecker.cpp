#include "rules/tlechecker.h"

#include <cstring>

namespace {

constexpr int kMonthLengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthNames[13] = {"0",   "jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};

bool AllBlank(const char* line, const int* table, int count) {
    bool ok = true;
    for (int k = 0; k < count; ++k) {
        ok &= CTleChecker::IsBlank(line[table[k]]);
    }
    return ok;
}

bool AllEqual(const char* line, const int* table, int count, char want) {
    bool ok = true;
    for (int k = 0; k < count; ++k) {
        ok &= line[table[k]] == want;
    }
    return ok;
}

} // namespace

bool CTleChecker::HasLineLength(const char* line) {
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
    int sum = 0;
    for (int i = 0; i < kChecksumIndex; ++i) {
        sum += ChecksumValue(line[i]);
    }
    *pCode = sum % 10;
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
    return value;
}

bool CTleChecker::CheckTle(const char* line1, const char* line2) const {
    bool ok = HasLineLength(line1);
    ok &= HasLineLength(line2);

    ok &= line1[0] == '1' && line1[1] == ' ';
    ok &= line2[0] == '2' && line2[1] == ' ';

    ok &= AllBlank(line1, nSpaces1, nSpaces1Count);
    ok &= AllBlank(line2, nSpaces2, nSpaces2Count);

    ok &= AllEqual(line1, nDots1, nDots1Count, '.');
    ok &= AllEqual(line2, nDots2, nDots2Count, '.');

    for (int k = 0; k < nComa1Count; ++k) {
        ok &= IsExponentSign(line1[nComa1[k]]);
    }

    int code1 = -1;
    int code2 = -1;
    ok &= CheckSum(line1, &code1);
    ok &= CheckSum(line2, &code2);

    int fm = kNoradFirst;
    const int id1 = ReadNumber(line1, &fm, kNoradLast);
    fm = kNoradFirst;
    const int id2 = ReadNumber(line2, &fm, kNoradLast);
    ok &= id1 == id2;

    return ok;
}

bool CTleChecker::GetTleDate(const char* line1, CString& strDate) const {
    bool inRange = true;

    int fm = 18;
    const int yearDay = ReadNumber(line1, &fm, 22);
    fm = 24;
    const int fraction = ReadNumber(line1, &fm, 31);

    // Only the two-digit years 00 to 29 give a date.
    if (yearDay < 1 || yearDay > 30000) {
        inRange = false;
    }
    const int yy = yearDay / 1000;
    const int dayOfYear = yearDay % 1000;
    const int year = 2000 + yy;
    const bool leap = yy % 4 == 0;

    int month = 1;
    int day = dayOfYear;
    if (dayOfYear < 1 || dayOfYear > (leap ? 366 : 365)) {
        inRange = false;
    } else {
        DayToDate(dayOfYear, &month, &day, leap);
    }

    double x = fraction / 100000000.0;
    x *= 24;
    const int hours = static_cast<int>(x);
    x -= hours;
    x *= 60;
    const int minutes = static_cast<int>(x);
    x -= minutes;
    x *= 60;
    const int seconds = static_cast<int>(x);

    if (!inRange) {
        strDate = "unknown";
        return false;
    }

    char szMonth[4];
    GetMonthName(month, szMonth);
    CString strDays;
    strDays.Format("%4d-%3s-%2d", year, szMonth, day);
    CString strTime;
    strTime.Format("%2d:%2d:%2d", hours, minutes, seconds);
    strDays.Replace(' ', '0');
    strTime.Replace(' ', '0');
    strDate = strDays + " " + strTime;
    return true;
}

void CTleChecker::DayToDate(int nDayOfYear, int* pMonth, int* pDay, bool bLeapYear) const {
    int month = 1;
    int day = nDayOfYear;
    while (month <= 12) {
        const int length = kMonthLengths[month] + (month == 2 && bLeapYear ? 1 : 0);
        if (day <= length) {
            break;
        }
        day -= length;
        ++month;
    }
    if (month > 12) {
        // Past the end of the year: no month holds the day; the starting values stay.
        month = 1;
        day = nDayOfYear;
    }
    *pMonth = month;
    *pDay = day;
}

void CTleChecker::GetMonthName(int nMonth, char* szMonth) const {
    if (nMonth < 1 || nMonth > 12) {
        nMonth = 0;
    }
    std::strcpy(szMonth, kMonthNames[nMonth]);
}
