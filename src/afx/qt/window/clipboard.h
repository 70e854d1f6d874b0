#pragma once

#include "afx/core/cstring.h"

#include <string>

// The system clipboard's text as the framework's single-byte text: Windows-1252, one
// byte per character, cut at a zero character, line breaks as CR LF, and no more than a
// paste into an empty multi-line box of nMaxChars would take (TakeIntoBox; the rest is
// left out with a beep, as there). False when the clipboard holds no text. pDashes (when
// given) gains each dash or minus sign of the text read as '-'; pCut (when given) tells
// whether the limit left part of the text out.
bool AfxGetClipboardText(CString& strText, int nMaxChars, std::u32string* pDashes = nullptr,
                         bool* pCut = nullptr);

// A text (UTF-8) as the framework's single-byte text, taken as AfxGetClipboardText takes
// the clipboard's: for text that comes from elsewhere (a file, a drop).
void AfxTextForBox(const std::string& strUtf8, CString& strText, int nMaxChars,
                   std::u32string* pDashes = nullptr, bool* pCut = nullptr);

// The clipboard's whole text as UTF-8, for a reader of messages longer than any box. False
// when the clipboard holds no text.
bool AfxGetClipboardTextUtf8(std::string& strText);

// Puts a text (UTF-8) on the clipboard.
void AfxSetClipboardTextUtf8(const std::string& strText);
