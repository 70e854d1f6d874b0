#include "check/fixedtext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace fixedtext {

namespace {

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

} // namespace

char* WriteFixed(char* p, double value, int decimals) {
    constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    constexpr double kExactLimit = 9007199254740992.0; // 2^53: integers are exact below it
    constexpr double kSplitter = 134217729.0;          // 2^27 + 1
    *p++ = ' ';
    const double scale = kPowers[decimals];
    const double magnitude = std::fabs(value);
    const double hi = magnitude * scale;
    if (!(hi < kExactLimit)) {
        return std::to_chars(p, p + kMaxChars - 1, value, std::chars_format::fixed, decimals).ptr;
    }
    // magnitude * scale exactly as hi + lo (Dekker's product: a power of ten up to 1e9
    // has at most 21 significant bits, so only the magnitude is split), so that the
    // rounding sees the exact value: hi alone may sit on a tie that lo breaks.
    const double c = kSplitter * magnitude;
    const double high = c - (c - magnitude);
    const double low = magnitude - high;
    const double lo = (high * scale - hi) + low * scale;
    auto n = static_cast<std::uint64_t>(hi);
    const double fraction = hi - static_cast<double>(n); // exact
    const bool tie = fraction == 0.5 && lo == 0.0;
    if (fraction > 0.5 || (fraction == 0.5 && lo > 0.0) || (tie && n % 2 != 0)) {
        ++n;
    }
    if (std::signbit(value)) {
        *p++ = '-';
    }
    // The digits right to left, two at a time: the decimals, the point, the integer part.
    char digits[24];
    char* const end = digits + sizeof digits;
    char* d = end;
    int left = decimals;
    for (; left >= 2; left -= 2) {
        d -= 2;
        std::memcpy(d, kPairs + 2 * (n % 100), 2);
        n /= 100;
    }
    if (left == 1) {
        *--d = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (decimals > 0) {
        *--d = '.';
    }
    while (n >= 100) {
        d -= 2;
        std::memcpy(d, kPairs + 2 * (n % 100), 2);
        n /= 100;
    }
    if (n >= 10) {
        d -= 2;
        std::memcpy(d, kPairs + 2 * n, 2);
    } else {
        *--d = static_cast<char>('0' + n);
    }
    const auto length = static_cast<std::size_t>(end - d);
    std::memcpy(p, d, length);
    return p + length;
}

} // namespace fixedtext
