#pragma once

#include "afx/core/cstring.h"

#include <string>

// The system clipboard's text as the framework's single-byte text: Windows-1252, one
// byte per character, cut at a zero character, line breaks as CR LF, and no more than a
// paste into an empty multi-line box of nMaxChars would take (TakeIntoBox; the rest is
// left out with a beep, as there). False when the clipboard holds no text. pDashes (when
// given) gains each dash or minus sign of the text read as '-'.
bool AfxGetClipboardText(CString& strText, int nMaxChars, std::u32string* pDashes = nullptr);
