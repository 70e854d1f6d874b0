/*
 * Converts between Windows-1252 bytes and QString one character at a time through the cp1252
 * tables, and swaps characters that have ASCII twins for those twins.
 */
#include "afx/qt/draw/qtstring.h"

#include "afx/core/asciitwins.h"
#include "afx/core/cp1252.h"

#include <cstring>
#include <string>

CString CStringFromQString(const QString& text) {
    std::string bytes;
    // UCS-4 turns a surrogate pair into a single code point, so it yields a single byte.
    const QList<uint> codePoints = text.toUcs4();
    bytes.reserve(static_cast<size_t>(codePoints.size()));
    for (const uint cp : codePoints) {
        bytes += static_cast<char>(cp1252::FromUnicode(static_cast<char32_t>(cp)));
    }
    return CString(bytes.data(), static_cast<int>(bytes.size()));
}

QString QStringFromCString(const char* pch, int nLength) {
    QString text;
    text.reserve(nLength);
    for (int i = 0; i < nLength; ++i) {
        // The cast stops bytes above 0x7F from turning negative; every Windows-1252 character fits
        // in one UTF-16 unit.
        const char32_t cp = cp1252::ToUnicode(static_cast<unsigned char>(pch[i]));
        text += QChar(static_cast<char16_t>(cp));
    }
    return text;
}

// A null pointer gives an empty string.
QString QStringFromCString(const char* psz) {
    if (psz == nullptr) {
        return {};
    }
    return QStringFromCString(psz, static_cast<int>(std::strlen(psz)));
}

QString QStringFromCString(const CString& str) {
    return QStringFromCString(str.GetString(), str.GetLength());
}

QString ReplaceAsciiTwins(QString text) {
    for (QChar& c : text) {
        // A twin of zero means the character has none and stays.
        if (const char twin = asciitwins::Of(c.unicode()); twin != 0) {
            c = QLatin1Char(twin);
        }
    }
    return text;
}
