#include "rules/tlerepair.h"

#include "rules/tlechecker.h"

namespace tlerepair {

LineStarts FindLines(const CString& text) {
    LineStarts found;
    const int len = text.GetLength();
    // i is the index of a line's number character: the text's first one, or one after
    // a line feed.
    for (int i = 0; i + 1 < len; ++i) {
        const bool bLineStart = i == 0 || text.GetAt(i - 1) == '\n';
        if (!bLineStart || text.GetAt(i + 1) != ' ') {
            continue;
        }
        const char number = text.GetAt(i);
        if (number == '1') {
            found.line1 = i;
        } else if (number == '2' && i > 0) {
            found.line2 = i;
            break;
        }
    }
    return found;
}

void FormatFictiveId(int number, char* szNorad) {
    // Keeps the last three digits whatever the sign, so the field stays five digits.
    number %= 1000;
    if (number < 0) {
        number += 1000;
    }
    int divisor = 10000;
    for (int i = 0; i < 5; ++i) {
        const int digit = number / divisor;
        number -= digit * divisor;
        divisor /= 10;
        szNorad[i] = static_cast<char>('0' + digit);
    }
    szNorad[0] = '9';
    szNorad[1] = '8';
    szNorad[5] = '\0';
}

bool ReplaceNoradIdAt(CString& text, int lineStart, const char* szNorad) {
    if (lineStart < 0 || lineStart + CTleChecker::kNoradLast >= text.GetLength()) {
        return false;
    }
    for (int k = 0; k < 5; ++k) {
        text.SetAt(lineStart + CTleChecker::kNoradFirst + k, szNorad[k]);
    }
    return true;
}

} // namespace tlerepair
