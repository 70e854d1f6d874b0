#pragma once

#include <string>
#include <string_view>

// The epoch of line 1 as a calendar date text, and the calendar it needs.
namespace tledate {

// The epoch of line 1 as "2018-jan-04 12:13:27" in text, or "unknown" when its day is not a
// day of its year; returns whether it was. Each part of the epoch is read as its digits from
// the field's first column up to the first byte that is no digit. Two-digit years 57 to 99
// are 1957 to 1999, 00 to 56 are 2000 to 2056.
bool DateText(std::string_view line1, std::string& text);

// Month and day of a day of the year. In a leap year February has 29 days. A day past the
// end of the year gives month 1 and the day as it came.
void DayToDate(int dayOfYear, int* pMonth, int* pDay, bool leapYear = false);

// Three-letter lower-case month name, or "0" outside 1 to 12.
const char* MonthName(int month);

} // namespace tledate
