#include "rules/tledate.h"

#include "rules/tlefields.h"

#include <cstdio>

namespace {

constexpr int kMonthLengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthNames[13] = {"0",   "jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};

constexpr const tlefields::SField& kEpoch = tlefields::FieldNamed(1, "epoch");
constexpr const tlefields::SValueRule& kDay = tlefields::kDayOfYear;
// The epoch's columns, from 1: the year and the day of the year, a point, the fraction.
constexpr int kWholeLast = kDay.last;
constexpr int kFractionFirst = kWholeLast + 2;
static_assert(kEpoch.first == kDay.leapYearAt && kEpoch.cells[kWholeLast - kEpoch.first] == 'd' &&
                  kEpoch.cells[kFractionFirst - 1 - kEpoch.first] == '.',
              "the epoch: the year's digits and the day's, then its point");

// The year and the day read as one number part at the day's digits.
constexpr int DaySplit() {
    int split = 1;
    for (int c = kDay.first; c <= kDay.last; ++c) {
        split *= 10;
    }
    return split;
}

// The digits of columns first to last (from 1), up to the first byte that is no digit.
int LeadingNumber(std::string_view line, int first, int last) {
    int value = 0;
    for (auto i = static_cast<std::size_t>(first - 1);
         i < static_cast<std::size_t>(last) && i < line.size() && tlefields::IsDigit(line[i]);
         ++i) {
        value = value * 10 + (line[i] - '0');
    }
    return value;
}

} // namespace

namespace tledate {

bool DateText(std::string_view line1, std::string& text) {
    const int yearDay = LeadingNumber(line1, kEpoch.first, kWholeLast);
    const int fraction = LeadingNumber(line1, kFractionFirst, kEpoch.last);

    // Every two-digit year gives a date, by the same rule as the orbit's epoch.
    const int yy = yearDay / DaySplit();
    const int dayOfYear = yearDay % DaySplit();
    const bool leap = tlefields::IsLeapYear(yy);
    if (dayOfYear < kDay.least || dayOfYear > (leap ? kDay.most : kDay.most - 1)) {
        text = "unknown";
        return false;
    }
    int month = 1;
    int day = dayOfYear;
    DayToDate(dayOfYear, &month, &day, leap);

    // Whole seconds of the day, cut: the fraction is in hundred-millionths of a day and a day
    // has 86,400 seconds, so seconds = fraction * 864 / 1,000,000 exactly, in integers
    // (floating point put 1,536 of the 3,200 whole-second epochs one second early).
    const long long second = static_cast<long long>(fraction) * 864 / 1000000;
    char date[64];
    std::snprintf(date, sizeof date, "%04d-%3s-%02d %02d:%02d:%02d", tlefields::FourDigitYear(yy),
                  MonthName(month), day, static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    text = date;
    return true;
}

void DayToDate(int dayOfYear, int* pMonth, int* pDay, bool leapYear) {
    int month = 1;
    int day = dayOfYear;
    while (month <= 12) {
        const int length = kMonthLengths[month] + (month == 2 && leapYear ? 1 : 0);
        if (day <= length) {
            break;
        }
        day -= length;
        ++month;
    }
    if (month > 12) {
        // Past the end of the year: no month holds the day; the starting values stay.
        month = 1;
        day = dayOfYear;
    }
    *pMonth = month;
    *pDay = day;
}

const char* MonthName(int month) {
    return kMonthNames[month < 1 || month > 12 ? 0 : month];
}

} // namespace tledate
