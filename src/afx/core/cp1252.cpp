/*
 * Converts between Windows-1252 bytes and Unicode code points, and between text in that byte set
 * and UTF-8. ToUnicode and FromUnicode are the base: ToUtf8 encodes what ToUnicode gives, and
 * FromUtf8 decodes leniently and maps back through FromUnicode. Utf8Sequence is a strict validator
 * that IsUtf8 steps with. The only data is the constant kHigh table.
 */
#include "afx/core/cp1252.h"

#include <array>

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the set equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

namespace cp1252 {

char32_t ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        // A byte from 0x80 to 0x9F indexes kHigh by byte - 0x80; 0x85, for example, takes the
        // sixth entry.
        return kHigh[byte - 0x80u];
    }
    return byte;
}

unsigned char FromUnicode(char32_t codePoint) {
    // Below 0x80 and from 0xA0 to 0xFF, the two sets share their values. A code point from 0x80 to
    // 0x9F maps back only when it appears in kHigh, which the search below checks.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    for (unsigned i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == codePoint) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    // FromUnicode is lossy: any code point that has no byte, such as a CJK character, becomes '?'.
    return '?';
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const char32_t u = ToUnicode(static_cast<unsigned char>(c));
        // Every value ToUnicode returns is below 0x10000, so a three-byte form is the longest ever
        // needed. For example, byte 0xE9 gives 0xC3 0xA9.
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::string FromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A lead byte from 0x80 to 0xBF (a stray continuation byte) gives length 0, which becomes
        // '?' and advances by one byte.
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 0;
        // The mask keeps the lead's payload bits: length 2 gives 0x3F >> 1 = 0x1F, 3 gives 0x0F,
        // and 4 gives 0x07.
        char32_t u = length == 1 ? lead : lead & (0x3F >> (length - 1));
        bool whole = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            whole = (next & 0xC0) == 0x80;
            u = (u << 6) | (next & 0x3F);
        }
        out += whole ? static_cast<char>(FromUnicode(u)) : '?';
        i += whole ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

std::size_t Utf8Sequence(const unsigned char* p, std::size_t left, char32_t* codePoint) {
    // Precondition: left is at least 1, since p[0] is read without a check; IsUtf8 ensures this
    // through its loop condition.
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        *codePoint = b0;
        return 1;
    }
    std::size_t n = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 are rejected, because they could only start overlong two-byte forms; leads
    // from 0xF5 up would go past U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1Fu;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0Fu;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    // The length is checked before any continuation byte is read, so p is never read past left.
    if (left < n) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((p[k] & 0xC0u) != 0x80u) {
            return 0;
        }
        cp = (cp << 6) | (p[k] & 0x3Fu);
    }
    // The min test catches overlong three- and four-byte forms; E0 80 80, for example, decodes to
    // 0, which is below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    *codePoint = cp;
    return n;
}

bool IsUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t n = Utf8Sequence(p + i, text.size() - i, &cp);
        // An empty text counts as UTF-8.
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

} // namespace cp1252
