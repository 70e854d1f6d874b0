#include "elements/elements.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

SEpoch DayForm(int year, int day, std::int64_t fraction, int digits) {
    SEpoch e;
    e.nYear = year;
    e.nDayOfYear = day;
    e.nFraction = fraction;
    e.nFractionDigits = digits;
    return e;
}

SEpoch ClockForm(int year, int day, int second, std::int64_t fraction, int digits) {
    SEpoch e = DayForm(year, day, fraction, digits);
    e.bClock = true;
    e.nSecondOfDay = second;
    return e;
}

constexpr std::int64_t k2020 = 1577836800000000; // 2020-01-01T00:00:00Z

// Both forms to the microsecond: a day's eight digits exactly (864 microseconds each),
// further digits and a second's seventh rounded half up.
TEST(Epoch, MicrosecondsOfBothForms) {
    EXPECT_EQ(elements::Microseconds(DayForm(2020, 1, 0, 0)), k2020);
    EXPECT_EQ(elements::Microseconds(DayForm(2020, 1, 1, 8)), k2020 + 864);
    EXPECT_EQ(elements::Microseconds(DayForm(2020, 1, 5, 1)), k2020 + 43200000000);
    EXPECT_EQ(elements::Microseconds(DayForm(2020, 1, 5, 10)), k2020 + 43); // 43.2
    EXPECT_EQ(elements::Microseconds(DayForm(2020, 1, 6, 10)), k2020 + 52); // 51.84
    EXPECT_EQ(elements::Microseconds(ClockForm(2020, 64, 38081, 4264, 4)),
              k2020 + 63 * 86400000000LL + 38081426400);
    EXPECT_EQ(elements::Microseconds(ClockForm(2020, 1, 0, 4999995, 7)), k2020 + 500000);
    EXPECT_EQ(elements::Microseconds(ClockForm(2020, 1, 59, 0, 0)), k2020 + 59000000);
    // Digits far past a microsecond do not overflow.
    EXPECT_EQ(elements::Microseconds(DayForm(2020, 1, 500000000000000000, 18)),
              k2020 + 43200000000);
    EXPECT_EQ(elements::Microseconds(ClockForm(2020, 1, 1, 999999999999999999, 18)),
              k2020 + 2000000);
}

// The day form gives the double a reader of the written text gives.
TEST(Epoch, DayOfYearIsTheNearestDoubleToTheDigits) {
    for (const char* text : {"264.51782528", "1.00000001", "366.99999999", "12.3", "100",
                             "0.12345678901", "59.10000000"}) {
        const std::string t = text;
        const std::size_t point = t.find('.');
        const std::string fraction = point == std::string::npos ? "" : t.substr(point + 1);
        const SEpoch e =
            DayForm(2020, std::stoi(t.substr(0, point)),
                    fraction.empty() ? 0 : std::stoll(fraction), static_cast<int>(fraction.size()));
        EXPECT_EQ(elements::DayOfYear(e), std::strtod(text, nullptr)) << text;
    }
    EXPECT_DOUBLE_EQ(elements::DayOfYear(ClockForm(2020, 64, 38081, 4264, 4)),
                     64 + 38081.4264 / 86400);
    // One instant in both forms, one double: ISS's epoch 08264.51782528 is 12:25:40.104192.
    EXPECT_EQ(elements::DayOfYear(ClockForm(2008, 264, 44740, 104192, 6)),
              elements::DayOfYear(DayForm(2008, 264, 51782528, 8)));
    EXPECT_EQ(elements::Microseconds(ClockForm(2008, 264, 44740, 104192, 6)),
              elements::Microseconds(DayForm(2008, 264, 51782528, 8)));
}

} // namespace
