#pragma once

#include "afx/core/cstring.h"

// Message-box styles and answers, as the framework's callers pass and read them.
enum : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNO = 0x0004,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_DEFBUTTON2 = 0x0100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// The Qt-free core reports through this hook; the window side installs the real box.
// Without one, the message goes to standard error and the answer is IDOK.
using AfxMessageBoxHook = int (*)(const CString& text, unsigned type);
void AfxSetMessageBoxHook(AfxMessageBoxHook hook);
int AfxShowMessage(const CString& text, unsigned type);
