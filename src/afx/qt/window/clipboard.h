#pragma once

#include "afx/core/cstring.h"

// The system clipboard's text as the framework's single-byte text: Windows-1252, one
// byte per character, cut at a zero character, line breaks as CR LF. False when the
// clipboard holds no text.
bool AfxGetClipboardText(CString& strText);
