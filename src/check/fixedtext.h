#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

// Numbers in fixed notation with a given count of decimals, as std::to_chars writes them
// (the exact binary value rounded half to even), without its general-purpose work: an
// ephemeris writes six such numbers per state, as many as the model computes. The count of
// decimals is a template argument, so that the divisions by powers of ten are multiplications
// and the digit loops straight code.
namespace fixedtext {

// Room enough for any double in fixed notation with up to 9 decimals, and a blank.
inline constexpr int kMaxChars = 352;

namespace detail {

inline constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline constexpr std::uint64_t kPowers[] = {1,
                                            10,
                                            100,
                                            1000,
                                            10000,
                                            100000,
                                            1000000,
                                            10000000,
                                            100000000,
                                            1000000000,
                                            10000000000,
                                            100000000000,
                                            1000000000000,
                                            10000000000000,
                                            100000000000000,
                                            1000000000000000,
                                            10000000000000000};

// Writes the count lowest decimal digits of value at p, leading zeros included.
inline void WriteDigits(char* p, std::uint32_t value, int count) {
    char* d = p + count;
    for (; count >= 2; count -= 2) {
        d -= 2;
        std::memcpy(d, kPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (count == 1) {
        d[-1] = static_cast<char>('0' + value);
    }
}

// Writes value (below 10^17) without leading zeros.
inline char* WriteInteger(char* p, std::uint64_t value) {
    int count = 1;
    while (count < 17 && value >= kPowers[count]) {
        ++count;
    }
    if (count > 8) {
        const std::uint64_t high = value / kPowers[8];
        WriteDigits(p, static_cast<std::uint32_t>(high), count - 8);
        WriteDigits(p + count - 8, static_cast<std::uint32_t>(value - high * kPowers[8]), 8);
    } else {
        WriteDigits(p, static_cast<std::uint32_t>(value), count);
    }
    return p + count;
}

// The eight decimal digits of value (below 10^8) as numbers 0 to 9, leading zeros
// included, in the eight bytes of a little-endian word: the halves, quarters and digits split in
// the lanes of one register (q * 10486 >> 20 is q / 100 below 10^4, q * 103 >> 10 is q / 10 below
// 100).
inline std::uint64_t EightDigits(std::uint32_t value) {
    const std::uint32_t high = value / 10000;
    std::uint64_t v = high | (std::uint64_t{value - high * 10000} << 32);
    const std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007f0000007fULL;
    v = ((v - hundreds * 100) << 16) | hundreds;
    const std::uint64_t tens = ((v * 103) >> 10) & 0x000f000f000f000fULL;
    return ((v - tens * 10) << 8) | tens;
}

inline void StoreEightDigits(char* p, std::uint32_t value) {
    const std::uint64_t digits = EightDigits(value) + 0x3030303030303030ULL;
    std::memcpy(p, &digits, sizeof digits);
}

// The general case, std::to_chars itself.
char* WriteLarge(char* p, double value, int decimals);

} // namespace detail

// Writes a blank and value with kDecimals (0 to 9) digits after the point from p, which
// has kMaxChars of room; returns the end.
template <int kDecimals> char* WriteFixed(char* p, double value) {
    static_assert(kDecimals >= 0 && kDecimals <= 9);
    constexpr double kExactLimit = 9007199254740992.0; // 2^53: integers are exact below it
    constexpr double kSplitter = 134217729.0;          // 2^27 + 1
    constexpr std::uint64_t kPower = detail::kPowers[kDecimals];
    constexpr auto kScale = static_cast<double>(kPower);
    *p++ = ' ';
    const double magnitude = std::fabs(value);
    const double hi = magnitude * kScale;
    if (!(hi < kExactLimit)) {
        return detail::WriteLarge(p, value, kDecimals);
    }
    // magnitude * scale exactly as hi + lo (Dekker's product: a power of ten up to 1e9
    // has at most 21 significant bits, so only the magnitude is split), so that the
    // rounding sees the exact value: hi alone may sit on a tie that lo breaks. Where hi
    // is a whole number a tie between it and its neighbour is already rounded to even.
    const double c = kSplitter * magnitude;
    const double high = c - (c - magnitude);
    const double low = magnitude - high;
    const double lo = (high * kScale - hi) + low * kScale;
    const auto truncated = static_cast<std::int64_t>(hi);
    const double fraction = hi - static_cast<double>(truncated); // exact
    auto n = static_cast<std::uint64_t>(truncated);
    // Rounded up past the half, or at an exact tie to the even neighbour; without
    // branches, which the random digits of states would mispredict.
    n += static_cast<std::uint64_t>((fraction > 0.5) |
                                    ((fraction == 0.5) & ((lo > 0.0) | ((lo == 0.0) & (n & 1)))));
    *p = '-';
    p += std::signbit(value) ? 1 : 0;
    const std::uint64_t whole = n / kPower;
    const auto decimals = static_cast<std::uint32_t>(n - whole * kPower);
    if (whole >= detail::kPowers[8]) {
        p = detail::WriteInteger(p, whole);
        if constexpr (kDecimals > 0) {
            *p++ = '.';
            detail::WriteDigits(p, decimals, kDecimals);
        }
        return p + kDecimals;
    }
    // The whole part's digits and the decimals written where they go, in straight code:
    // each group of eight as one word, the whole part's shifted past its leading zeros.
    // Up to 8 bytes past the end are written over; the room after p takes them.
    // The leading zeros are the low bytes of the digits' word that are 0; the last digit
    // stays.
    const std::uint64_t wholeDigits = detail::EightDigits(static_cast<std::uint32_t>(whole));
    const int zeroBits = std::countr_zero(wholeDigits | (std::uint64_t{1} << 56)) & ~7;
    const std::uint64_t shown = (wholeDigits + 0x3030303030303030ULL) >> zeroBits;
    std::memcpy(p, &shown, sizeof shown);
    p += 8 - zeroBits / 8;
    if constexpr (kDecimals > 0) {
        *p++ = '.';
        if constexpr (kDecimals == 9) {
            *p++ = static_cast<char>('0' + decimals / 100000000);
            detail::StoreEightDigits(p, decimals % 100000000);
            p += 8;
        } else {
            const std::uint64_t digits =
                (detail::EightDigits(decimals) + 0x3030303030303030ULL) >> (8 * (8 - kDecimals));
            std::memcpy(p, &digits, sizeof digits);
            p += kDecimals;
        }
    }
    return p;
}

// The same with the count of decimals (0 to 9) known only at run time.
char* WriteFixed(char* p, double value, int decimals);

inline void AppendFixed(std::string& out, double value, int decimals) {
    char text[kMaxChars];
    out.append(text, WriteFixed(text, value, decimals));
}

} // namespace fixedtext
