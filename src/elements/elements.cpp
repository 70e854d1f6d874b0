#include "elements/elements.h"

#include "elements/calendar.h"

namespace {

constexpr std::int64_t kMicrosecondsPerDay = 86400000000;
constexpr std::int64_t kExactDoubleLimit = std::int64_t{1} << 53;

std::int64_t PowerOfTen(int n) {
    std::int64_t p = 1;
    for (int k = 0; k < n; ++k) {
        p *= 10;
    }
    return p;
}

// The fraction's digits cut to at most `digits`, rounding half up.
std::int64_t RoundedTo(std::int64_t fraction, int fromDigits, int digits) {
    if (fromDigits <= digits) {
        return fraction;
    }
    const std::int64_t p = PowerOfTen(fromDigits - digits);
    return (fraction + p / 2) / p;
}

} // namespace

namespace elements {

double DayOfYear(const SEpoch& epoch) {
    const int digits = epoch.nFractionDigits;
    const std::int64_t p = PowerOfTen(digits);
    if (epoch.bClock) {
        // The same: one division of two exact numbers, so a clock time and a day's digits
        // that name one instant give one double, and a set one orbit in either format.
        constexpr std::int64_t kSecondsPerDay = 86400;
        if (digits <= 9 && epoch.nDayOfYear >= 0 &&
            epoch.nDayOfYear < kExactDoubleLimit / (kSecondsPerDay * p)) {
            const std::int64_t seconds = epoch.nDayOfYear * kSecondsPerDay + epoch.nSecondOfDay;
            return static_cast<double>(seconds * p + epoch.nFraction) /
                   static_cast<double>(kSecondsPerDay * p);
        }
        const double second =
            epoch.nSecondOfDay + static_cast<double>(epoch.nFraction) / static_cast<double>(p);
        return epoch.nDayOfYear + second / 86400.0;
    }
    // One division of two exact numbers: the double nearest the written decimal, as a
    // reader of the text would give it.
    if (digits <= 15 && epoch.nDayOfYear >= 0 && epoch.nDayOfYear < kExactDoubleLimit / p) {
        return static_cast<double>(epoch.nDayOfYear * p + epoch.nFraction) / static_cast<double>(p);
    }
    return epoch.nDayOfYear + static_cast<double>(epoch.nFraction) / static_cast<double>(p);
}

std::int64_t Microseconds(const SEpoch& epoch) {
    const std::int64_t dayStart =
        (calendar::DaysFromCivil(epoch.nYear, 1, 1) + epoch.nDayOfYear - 1) * kMicrosecondsPerDay;
    if (epoch.bClock) {
        const std::int64_t micros =
            RoundedTo(epoch.nFraction, epoch.nFractionDigits, 6) *
            PowerOfTen(epoch.nFractionDigits < 6 ? 6 - epoch.nFractionDigits : 0);
        return dayStart + epoch.nSecondOfDay * std::int64_t{1000000} + micros;
    }
    // A hundred-millionth of a day is 864 microseconds: up to eight digits are exact, and
    // each digit beyond is rounded away in turn. Past twelve (which a TLE's columns cannot
    // hold) the digits are first cut to twelve, so the product stays in range.
    int digits = epoch.nFractionDigits;
    std::int64_t micros = RoundedTo(epoch.nFraction, digits, 12) * 864;
    digits = digits < 12 ? digits : 12;
    for (int k = digits; k < 8; ++k) {
        micros *= 10;
    }
    for (int k = 8; k < digits; ++k) {
        micros = (micros + 5) / 10;
    }
    return dayStart + micros;
}

} // namespace elements
