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

// Single-byte text to UTF-8, for JSON and terminal output.
void AppendUtf8(std::string& out, std::string_view singleByte);

// A file name as it may be shown on a terminal or in JSON: well-formed UTF-8 stays, but
// control characters (C0, DEL and C1) and bytes that are not UTF-8 show as C escapes
// ("\n", "\x1b", "\xff") and a backslash as "\\", so no name moves or recolours the
// terminal's text or breaks a line, and two different names never show the same.
std::string EscapeName(std::string_view name);

// The UTF-8 byte-order mark, skipped at the start of a file.
inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

} // namespace tlelinetext
