#pragma once

#include "afx/core/cstring.h"

#include <QList>
#include <QString>

// The framework layer's texts are Windows-1252 bytes, one per character; Qt's are Unicode.
// A character that the set lacks (a surrogate pair counts as one) becomes '?'.
CString CStringFromQString(const QString& text);
QString QStringFromCString(const char* psz);
QString QStringFromCString(const CString& str);
QString QStringFromCString(const char* pch, int nLength);

// Characters with an ASCII twin (asciitwins) take it: pasted web text brings them, and
// as '?' or a Windows-1252 dash they would change what a line says (a minus counts in the
// checksum). The no-break space stays: the set has it.
QString ReplaceAsciiTwins(QString text);
