#pragma once

#include "afx/core/cstring.h"

// The system clipboard's text as the framework's single-byte text: Windows-1252, one
// byte per character, cut at a zero character, line breaks as CR LF, and no more than a
// paste into an empty multi-line box of nMaxChars would take (TakeIntoBox; the rest is
// left out with a beep, as there). False when the clipboard holds no text.
bool AfxGetClipboardText(CString& strText, int nMaxChars);
