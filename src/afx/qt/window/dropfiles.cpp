/*
 * Answers queries on a drop's data: the count or one name of its dropped files, and the text when
 * no file came along.
 */
#include "afx/qt/window/dropfiles.h"

UINT DragQueryFile(HDROP hDrop, UINT iFile, std::string* pstrName) {
    if (hDrop == nullptr) {
        return 0;
    }
    // This sentinel asks for the count, which a caller then loops below.
    if (iFile == 0xFFFFFFFF) {
        return static_cast<UINT>(hDrop->files.size());
    }
    if (iFile >= hDrop->files.size()) {
        return 0;
    }
    if (pstrName != nullptr) {
        *pstrName = hDrop->files[iFile];
    }
    return static_cast<UINT>(hDrop->files[iFile].size());
}

bool AfxDragQueryText(HDROP hDrop, std::string& strUtf8) {
    if (hDrop == nullptr || !hDrop->files.empty()) {
        return false;
    }
    strUtf8 = hDrop->strText;
    return true;
}
