#pragma once

// Characters with a plain ASCII twin that pasted text brings: the minus sign, hyphens and
// dashes stand for '-', the typographic spaces for a blank. One table for every place
// where text enters a TLE (the dialog's box and clipboard, the file checker's clean-up),
// so all of them read the same character the same way. The no-break space is not here:
// Windows-1252 has it, and the clean-up blanks it only where a blank belongs.
namespace asciitwins {

// The twin of a code point ('-' or ' '), or 0 when it has none.
char Of(char32_t codePoint);

// The name of a code point whose twin is '-' ("en dash", "minus sign"), nullptr for others.
const char* DashName(char32_t codePoint);

} // namespace asciitwins
