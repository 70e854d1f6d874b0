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

// Characters that Windows-1252 lacks but whose ASCII twin is plain to see take that twin:
// the minus sign and the hyphens become '-', the typographic spaces a blank. Pasted web
// text brings them, and as '?' they would change what a line says (a minus counts in
// the checksum). The no-break space stays: the set has it.
QString ReplaceAsciiTwins(QString text);
