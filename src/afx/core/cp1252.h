#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Windows-1252, the single-byte character set that TLE users paste from.
// One byte per character; the five bytes that the set leaves undefined map to the
// C1 control characters of the same value, as Windows does, so every byte round-trips.
namespace cp1252 {

// The Unicode code point of a byte.
char32_t ToUnicode(unsigned char byte);

// The byte of a code point, or '?' when the set has no byte for it.
unsigned char FromUnicode(char32_t codePoint);

// Text between this set and UTF-8, for formats that are UTF-8 (an OMM in XML or JSON). A
// byte that is no part of a UTF-8 sequence reads as '?'.
std::string ToUtf8(std::string_view text);
std::string FromUtf8(std::string_view text);

// Length of the well-formed UTF-8 sequence at p (shortest form, no surrogates, up to
// U+10FFFF), or 0 when there is none; its code point in codePoint.
std::size_t Utf8Sequence(const unsigned char* p, std::size_t left, char32_t* codePoint);
// Whether the text is UTF-8 throughout (else it is taken as this set's bytes).
bool IsUtf8(std::string_view text);

} // namespace cp1252
