#include "afx/core/asciitwins.h"

namespace asciitwins {

char Of(char32_t cp) {
    switch (cp) {
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2013: // en dash
    case 0x2014: // em dash
    case 0x2212: // minus sign
    case 0xFE63: // small hyphen-minus
    case 0xFF0D: // fullwidth hyphen-minus
        return '-';
    case 0x202F: // narrow no-break space
    case 0x205F: // medium mathematical space
    case 0x3000: // ideographic space
        return ' ';
    default:
        // The spaces from the en quad to the hair space.
        return cp >= 0x2000 && cp <= 0x200A ? ' ' : 0;
    }
}

const char* DashName(char32_t cp) {
    switch (cp) {
    case 0x2010:
        return "hyphen";
    case 0x2011:
        return "non-breaking hyphen";
    case 0x2013:
        return "en dash";
    case 0x2014:
        return "em dash";
    case 0x2212:
        return "minus sign";
    case 0xFE63:
        return "small hyphen-minus";
    case 0xFF0D:
        return "fullwidth hyphen-minus";
    default:
        return nullptr;
    }
}

} // namespace asciitwins
