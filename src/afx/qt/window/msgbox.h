#pragma once

#include "afx/core/cstring.h"
#include "afx/core/msgbox.h"

// The framework's message box: captioned with the application's name, owned by the
// active window, modal. It goes through the core layer's hook, so a test can answer it
// by installing its own (AfxSetMessageBoxHook).
int AfxMessageBox(const char* lpszText, unsigned nType = MB_OK);

// The real box on screen; AfxWinInit installs it as the hook.
int AfxQtMessageBox(const CString& text, unsigned nType);
