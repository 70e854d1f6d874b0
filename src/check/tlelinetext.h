#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text of one line as the rules see it: one byte per character, Windows-1252.
//
// A line whose bytes are all below 0x80 is taken as it stands. A line with higher bytes is
// read as UTF-8 when it is well-formed UTF-8 (each character then takes one column and
// becomes its Windows-1252 byte, '?' where that set has none), and otherwise as
// single-byte text. The choice is made per line, so a file that mixes both still reads,
// and a byte-order mark needs no special meaning beyond being skipped at the file's start.
namespace tlelinetext {

// True when the bytes hold a byte from 0x80 up.
bool HasHighBytes(std::string_view raw);

// The line's single-byte text: raw itself, or its decoded form written into scratch.
// utf8 (when given) tells which reading was taken.
std::string_view Decode(std::string_view raw, std::string& scratch, bool* utf8 = nullptr);

// Byte offset in raw of the character at index (counted from 0) of the decoded text, for
// the reading that Decode takes; raw.size() when the line has fewer characters.
std::size_t ByteOffsetOfColumn(std::string_view raw, bool utf8, std::size_t index);

// Byte length of the character that starts at offset in raw.
std::size_t CharacterBytes(std::string_view raw, bool utf8, std::size_t offset);

// In line, the decoded text of raw (column for column), each character that has an ASCII
// twin (asciitwins) takes it.
void ApplyAsciiTwins(std::string_view raw, bool utf8, std::string& line);

// How many characters of raw, read as Decode reads it, have '-' for their ASCII twin
// without being '-' themselves (a dash, a minus sign).
std::size_t CountDashTwins(std::string_view raw, bool utf8);

// Single-byte text to UTF-8, for JSON and terminal output.
void AppendUtf8(std::string& out, std::string_view singleByte);

// A file name, or any other text quoted from the input into a message, as it may be shown
// on a terminal or in JSON: well-formed UTF-8 stays, but control characters (C0, DEL and
// C1) and bytes that are not UTF-8 show as C escapes ("\n", "\x1b", "\xff"), the bidi
// controls (U+202A to U+202E, U+2066 to U+2069) as "\u202e", and a backslash as "\\", so no
// name moves, reorders or recolours the terminal's text or breaks a line, and two different
// names never show the same.
std::string EscapeName(std::string_view name);

// A message that quotes text, escaped as EscapeName escapes a name but for the backslash,
// which stays: the text may carry escapes of its own ("\t").
std::string EscapeControls(std::string_view text);

// Whether a code point is a bidi control that reorders the text shown after it.
constexpr bool IsBidiControl(char32_t cp) {
    return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// A line of the input as JSON should carry it, in UTF-8: a line of well-formed UTF-8 as it
// stands, any other read as Windows-1252 (as the rules read it).
std::string JsonText(std::string_view raw);

// Dumped JSON with the C1 and bidi controls of its strings as \u escapes, which JSON
// allows raw but a terminal would obey.
std::string EscapeJsonControls(std::string_view json);

// The UTF-8 byte-order mark, skipped at the start of a file.
inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

} // namespace tlelinetext
