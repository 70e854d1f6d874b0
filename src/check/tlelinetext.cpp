/*
 * Maps a line's raw bytes to one byte per character and back, and makes text fit for output.
 * Decode turns UTF-8 text into code page 1252 bytes so that each character takes one column, and
 * reports whether it did. The column functions take that same flag for the same raw bytes to map a
 * column back to its bytes, or to put ASCII twins of lookalike characters in place. The escaping
 * functions make names, control characters and JSON text printable; JsonText gives UTF-8 whichever
 * form the line came in.
 */
#include "check/tlelinetext.h"

#include "afx/core/asciitwins.h"
#include "afx/core/cp1252.h"

#include <cstdint>

namespace tlelinetext {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// A code point as the C and JSON escape "\u202e".
void AppendUnicodeEscape(std::string& out, char32_t cp) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(cp >> shift) & 0xF];
    }
}

using cp1252::IsUtf8;
using cp1252::Utf8Sequence;

} // namespace

bool HasHighBytes(std::string_view raw) {
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

std::string_view Decode(std::string_view raw, std::string& scratch, bool* utf8) {
    // Pure ASCII is left as it is: the flag stays false and raw comes back.
    const bool decode = HasHighBytes(raw) && IsUtf8(raw);
    if (utf8 != nullptr) {
        *utf8 = decode;
    }
    if (!decode) {
        return raw;
    }
    scratch.clear();
    // IsUtf8 has passed, so each step decodes a whole sequence; the returned view points into
    // scratch, which must outlive it.
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    std::size_t i = 0;
    while (i < raw.size()) {
        char32_t cp = 0;
        i += Utf8Sequence(p + i, raw.size() - i, &cp);
        scratch.push_back(static_cast<char>(cp1252::FromUnicode(cp)));
    }
    return scratch;
}

std::size_t ByteOffsetOfColumn(std::string_view raw, bool utf8, std::size_t index) {
    if (!utf8) {
        // Single-byte text has one byte per column; an index past the end gives the size.
        return index < raw.size() ? index : raw.size();
    }
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    std::size_t i = 0;
    // A byte that starts no valid sequence counts as one column, so the walk always moves on. In
    // "é1" (C3 A9 31), column 1 starts at byte 2.
    for (std::size_t column = 0; column < index && i < raw.size(); ++column) {
        char32_t cp = 0;
        const std::size_t n = Utf8Sequence(p + i, raw.size() - i, &cp);
        i += n == 0 ? 1 : n;
    }
    return i;
}

std::size_t CharacterBytes(std::string_view raw, bool utf8, std::size_t offset) {
    if (offset >= raw.size()) {
        return 0;
    }
    if (!utf8) {
        return 1;
    }
    char32_t cp = 0;
    const std::size_t n = Utf8Sequence(reinterpret_cast<const unsigned char*>(raw.data()) + offset,
                                       raw.size() - offset, &cp);
    return n == 0 ? 1 : n;
}

void ApplyAsciiTwins(std::string_view raw, bool utf8, std::string& line) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    std::size_t i = 0;
    // Column k of line is the k-th character of raw, as Decode made it; only characters with a
    // twin change their column.
    for (std::size_t column = 0; column < line.size() && i < raw.size(); ++column) {
        // Single-byte text reads each byte as code page 1252; UTF-8 text replaces this with the
        // decoded code point.
        char32_t cp = cp1252::ToUnicode(p[i]);
        std::size_t n = 1;
        if (utf8) {
            n = Utf8Sequence(p + i, raw.size() - i, &cp);
            n = n == 0 ? 1 : n;
        }
        if (const char twin = asciitwins::Of(cp); twin != 0) {
            line[column] = twin;
        }
        i += n;
    }
}

std::size_t CountDashTwins(std::string_view raw, bool utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    std::size_t count = 0;
    for (std::size_t i = 0; i < raw.size();) {
        char32_t cp = cp1252::ToUnicode(p[i]);
        std::size_t n = 1;
        if (utf8) {
            n = Utf8Sequence(p + i, raw.size() - i, &cp);
            n = n == 0 ? 1 : n;
        }
        count += asciitwins::Of(cp) == '-' ? 1 : 0;
        i += n;
    }
    return count;
}

namespace {

// The escaping of EscapeName; a backslash is doubled only where asked, so that text with
// escapes of its own keeps them as they are.
std::string Escape(std::string_view name, bool backslash) {
    std::string out;
    // \n, \r, \t and a backslash get their short escapes; any other byte becomes \x and two hex
    // digits.
    const auto escape = [&out](unsigned char b) {
        switch (b) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\\':
            out += "\\\\";
            return;
        default:
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    };
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    std::size_t i = 0;
    while (i < name.size()) {
        char32_t cp = 0;
        const std::size_t n = Utf8Sequence(p + i, name.size() - i, &cp);
        // Bidirectional controls are escaped as whole code points, ahead of the byte-wise escapes.
        if (IsBidiControl(cp)) {
            AppendUnicodeEscape(out, cp);
            i += n;
            continue;
        }
        // Invalid bytes, C0 controls, DEL, C1 controls and, where asked, the backslash are
        // escaped; everything else is copied as its bytes.
        if (n == 0 || cp < 0x20 || (backslash && cp == '\\') || (cp >= 0x7F && cp < 0xA0)) {
            // A C1 control escapes each of its two bytes, as an invalid byte would.
            for (std::size_t k = 0; k < (n == 0 ? 1 : n); ++k) {
                escape(p[i + k]);
            }
            i += n == 0 ? 1 : n;
            continue;
        }
        out.append(name.data() + i, n);
        i += n;
    }
    return out;
}

} // namespace

std::string EscapeName(std::string_view name) {
    return Escape(name, true);
}

std::string EscapeControls(std::string_view text) {
    return Escape(text, false);
}

std::string JsonText(std::string_view raw) {
    std::string scratch;
    bool utf8 = false;
    const std::string_view decoded = Decode(raw, scratch, &utf8);
    // Valid UTF-8 is already fit for JSON; otherwise decoded is raw itself, read as code page
    // 1252.
    if (utf8) {
        return std::string(raw);
    }
    std::string out;
    AppendUtf8(out, decoded);
    return out;
}

std::string EscapeJsonControls(std::string_view json) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(json.data());
    std::size_t i = 0;
    while (i < json.size()) {
        char32_t cp = 0;
        const std::size_t n = Utf8Sequence(p + i, json.size() - i, &cp);
        // Only multi-byte sequences are escaped: a one-byte C0 control is left as it is, and
        // invalid bytes are copied one at a time.
        if (n > 1 && ((cp >= 0x80 && cp < 0xA0) || IsBidiControl(cp))) {
            AppendUnicodeEscape(out, cp);
        } else {
            out.append(json.data() + i, n == 0 ? 1 : n);
        }
        i += n == 0 ? 1 : n;
    }
    return out;
}

void AppendUtf8(std::string& out, std::string_view singleByte) {
    for (const char c : singleByte) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
            continue;
        }
        // Code page 1252 gives code points below 0x10000, so two or three bytes do: 0xE9 gives
        // U+00E9, written C3 A9, and 0x80 gives U+20AC, written E2 82 AC.
        const char32_t cp = cp1252::ToUnicode(b);
        if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

} // namespace tlelinetext
