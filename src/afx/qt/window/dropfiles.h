#pragma once

#include "afx/qt/window/afxdefs.h"

#include <string>
#include <vector>

// What was dropped on a window that accepts drops (CWnd::DragAcceptFiles): the local
// files' names (the system's bytes), or the text when no file came along. It lives for the
// WM_DROPFILES handler's call.
struct AfxDropData {
    std::vector<std::string> files;
    std::string strText; // UTF-8
};
using HDROP = const AfxDropData*;

// The number of files dropped with iFile 0xFFFFFFFF; else the name of file iFile into
// pstrName (when given) and its length, 0 past the last.
UINT DragQueryFile(HDROP hDrop, UINT iFile, std::string* pstrName);
// The dropped text, when no file came along: true and the text (UTF-8).
bool AfxDragQueryText(HDROP hDrop, std::string& strUtf8);
