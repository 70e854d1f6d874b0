#include "elements/elementtext.h"

#include "elements/calendar.h"

#include <charconv>
#include <cstdio>

namespace elementtext {

std::string Number(double value) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (text == "-0") {
        text = "0";
    }
    if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string Designator(std::string_view id) {
    const auto digits = [&](std::size_t from, std::size_t count) {
        for (std::size_t k = from; k < from + count; ++k) {
            if (k >= id.size() || id[k] < '0' || id[k] > '9') {
                return false;
            }
        }
        return true;
    };
    if (id.size() < 5 || id.size() > 8 || !digits(0, 5)) {
        return std::string(id);
    }
    std::string piece;
    for (char c : id.substr(5)) {
        if (c >= 'A' && c <= 'Z') {
            piece += c;
        } else if (c != ' ') {
            return std::string(id);
        }
    }
    const int yy = (id[0] - '0') * 10 + (id[1] - '0');
    return std::to_string(yy < 57 ? 2000 + yy : 1900 + yy) + "-" + std::string(id.substr(2, 3)) +
           piece;
}

std::string Epoch(const SEpoch& epoch) {
    // The time of day in whole seconds and a decimal fraction of the second with its digits.
    std::int64_t second = epoch.nSecondOfDay;
    std::string fraction;
    if (epoch.bClock) {
        if (epoch.nFractionDigits > 0) {
            char digits[24];
            std::snprintf(digits, sizeof digits, "%0*lld", epoch.nFractionDigits,
                          static_cast<long long>(epoch.nFraction));
            fraction = digits;
        }
    } else {
        // A fraction of the day of N digits is a whole number of 10^-(N-2) seconds (a
        // hundredth of a day is 864 s): exact in N-2 decimals of the second. Past twelve
        // digits (86 ns; a TLE holds eight) the digits are first rounded to twelve.
        int n = epoch.nFractionDigits;
        std::int64_t day = epoch.nFraction;
        for (; n > 12; --n) {
            day = (day + 5) / 10;
        }
        const int decimals = n > 2 ? n - 2 : 0;
        std::int64_t scaled = day * 864;
        for (int k = n; k < 2; ++k) {
            scaled *= 10;
        }
        std::int64_t unit = 1;
        for (int k = 0; k < decimals; ++k) {
            unit *= 10;
        }
        second = scaled / unit;
        std::int64_t rest = scaled % unit;
        fraction.assign(static_cast<std::size_t>(decimals), '0');
        for (int k = decimals - 1; k >= 0; --k) {
            fraction[static_cast<std::size_t>(k)] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
    }
    while (fraction.size() < 6) {
        fraction += '0';
    }
    const calendar::SDate date = calendar::CivilFromDays(
        calendar::DaysFromCivil(epoch.nYear, 1, 1) + epoch.nDayOfYear - 1 + second / 86400);
    second %= 86400;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d.", date.year, date.month,
                  date.day, static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60),
                  static_cast<int>(second % 60));
    return text + fraction;
}

} // namespace elementtext
