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
