/*
 * Routes a message to the installed hook, or else prints it to standard error and answers IDOK.
 */
#include "afx/core/msgbox.h"

#include <cstdio>

namespace {
AfxMessageBoxHook g_hook = nullptr;
}

void AfxSetMessageBoxHook(AfxMessageBoxHook hook) {
    g_hook = hook;
}

int AfxShowMessage(const CString& text, unsigned type) {
    if (g_hook) {
        return g_hook(text, type);
    }
    std::fprintf(stderr, "%s\n", text.GetString());
    return IDOK;
}
