#include "rules/tlechecker.h"

#include "rules/tlemodel.h"

#include <cstring>

namespace {

constexpr int kMonthLengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthNames[13] = {"0",   "jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};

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
    *pCode = CTleModel::ChecksumDigit({line, kChecksumIndex});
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
    CTleModel model;
    model.Diagnose(line1, line2, CTleModel::EDepth::Verdict);
    return model.IsValid();
}

bool CTleChecker::GetTleDate(const char* line1, CString& strDate) const {
    bool inRange = true;

    int fm = 18;
    const int yearDay = ReadNumber(line1, &fm, 22);
    fm = 24;
    const int fraction = ReadNumber(line1, &fm, 31);

    // Every two-digit year gives a date, by the same rule as the orbit's epoch: 57 to 99 are
    // 1957 to 1999, 00 to 56 are 2000 to 2056.
    const int yy = yearDay / 1000;
    const int dayOfYear = yearDay % 1000;
    const int year = tlefields::FourDigitYear(yy);
    const bool leap = tlefields::IsLeapYear(yy);

    int month = 1;
    int day = dayOfYear;
    if (dayOfYear < 1 || dayOfYear > (leap ? 366 : 365)) {
        inRange = false;
    } else {
        DayToDate(dayOfYear, &month, &day, leap);
    }

    // Whole seconds of the day, cut: the fraction is in hundred-millionths of a day and a day
    // has 86,400 seconds, so seconds = fraction * 864 / 1,000,000 exactly, in integers
    // (floating point put 1,536 of the 3,200 whole-second epochs one second early).
    const long long second = static_cast<long long>(fraction) * 864 / 1000000;
    const int hours = static_cast<int>(second / 3600);
    const int minutes = static_cast<int>(second / 60 % 60);
    const int seconds = static_cast<int>(second % 60);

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
