/*
 * Parses one decimal number by scanning its sign, digits, point and exponent by hand. Every digit
 * goes into a 64-bit mantissa, and the digits on each side of the point are counted into the
 * caller's SForm. When the mantissa and the power of ten are both exact as doubles, the value is
 * one multiplication or division. Otherwise std::from_chars reads the same text, and Lead tells
 * which way an out-of-range result went.
 */
#include "elements/decimalreader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The powers of ten a double holds exactly.
constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostExact = 22;
constexpr std::uint64_t kMostMantissa = std::uint64_t{1} << 53;
constexpr int kMostDigits = 19;       // that a 64-bit mantissa gathers without overflow
constexpr int kMostExponent = 100000; // written; beyond it only the sign matters

// The power of ten of the first digit that is not zero, in digits with a point or not.
int Lead(std::string_view digits) {
    // Without a point the digits end at size. So "120" gives point 3, first 0 and power 2, while
    // "0.005" gives point 1, first 4 and power -3.
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const std::size_t first = digits.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return 0;
    }
    return first < point ? static_cast<int>(point - first) - 1 : -static_cast<int>(first - point);
}

} // namespace

namespace decimalreader {

EDecimal Read(std::string_view text, bool exponent, double& value, SForm& form) {
    form = {};
    const char* p = text.data();
    const char* const end = p + text.size();
    // The sign is stripped here and put back at the very end, so every path below works on the
    // magnitude and from_chars never sees a sign.
    const bool negative = p < end && *p == '-';
    p += p < end && (*p == '-' || *p == '+') ? 1 : 0;
    const char* const first = p;
    // Every digit into the mantissa: it wraps past 19 of them, which then go the long way.
    std::uint64_t mantissa = 0;
    for (; p < end && IsDigit(*p); ++p) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    form.before = static_cast<int>(p - first);
    if (p < end && *p == '.') {
        form.point = true;
        const char* const fraction = ++p;
        for (; p < end && IsDigit(*p); ++p) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        form.after = static_cast<int>(p - fraction);
    }
    // Empty text, a sign alone or a lone point has no digit.
    if (form.before + form.after == 0) {
        return EDecimal::Bad;
    }
    const char* const digitsEnd = p;
    int written = 0;
    if (exponent && p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool down = p < end && *p == '-';
        p += p < end && (*p == '-' || *p == '+') ? 1 : 0;
        const char* const digits = p;
        for (; p < end && IsDigit(*p); ++p) {
            written = written < kMostExponent ? written * 10 + (*p - '0') : written;
        }
        if (p == digits) {
            return EDecimal::Bad;
        }
        written = down ? -written : written;
    }
    if (p != end) {
        return EDecimal::Bad;
    }
    // For example "15.5e2" has mantissa 155, one digit after the point and written 2, so power is
    // 1 and the value is 155 * 10 = 1550.
    const int power = written - form.after;
    // The 19-digit bound proves the mantissa did not wrap. Up to 2^53 it converts to a double
    // exactly, and 10^22 is the largest exact power, so the single operation rounds once.
    if (form.before + form.after <= kMostDigits && mantissa <= kMostMantissa &&
        power >= -kMostExact && power <= kMostExact) {
        const auto m = static_cast<double>(mantissa);
        value = power < 0 ? m / kExact[-power] : m * kExact[power];
    } else if (mantissa == 0 && form.before + form.after <= kMostDigits) {
        value = 0; // whatever its exponent
    } else {
        // Leading zeros count as digits, so a zero of more than 19 digits comes here too. Only
        // where an exponent is allowed does from_chars accept one.
        const auto result = std::from_chars(
            first, end, value, exponent ? std::chars_format::general : std::chars_format::fixed);
        if (result.ec == std::errc::result_out_of_range) {
            value = 0;
            const std::string_view digits(first, static_cast<std::size_t>(digitsEnd - first));
            // Lead plus the exponent is the power of the first significant digit: "1e-400" gives
            // -400, an underflow, and "1e400" gives 400, an overflow.
            return Lead(digits) + written < 0 ? EDecimal::Underflow : EDecimal::Overflow;
        }
        if (result.ec != std::errc() || result.ptr != end) {
            return EDecimal::Bad;
        }
    }
    value = negative ? -value : value;
    return EDecimal::Good;
}

} // namespace decimalreader
