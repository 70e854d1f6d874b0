// A file named on the command line, or files and text dropped on the dialog: the first set
// comes into the box, a TLE as it stands and an OMM message through its conversion.
#include "dialog/orvantadlg.h"

#include "afx/core/cp1252.h"
#include "dialog/tleset.h"
#include "resource.h"

#include <string>

namespace {

// Large enough for a provider's catalog of every active object as OMM in XML; the box takes
// only the first set, so a larger file is no TLE anyone would open here.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

} // namespace

bool COrvantaDlg::OpenFile(const std::string& strPath, const char* pszCommand) {
    // The status line is single-byte text: the name as near as it can show it.
    const CString strWhat = CString(pszCommand) + " " + CString(cp1252::FromUtf8(strPath).c_str());
    std::string strText;
    std::string strWhy;
    if (!AfxReadTextFile(strPath, kMaxFileBytes, strText, strWhy)) {
        ShowFeedback(strWhat + ": not read: " + strWhy.c_str());
        return false;
    }
    return TakeText(strText, strWhat);
}

bool COrvantaDlg::TakeText(const std::string& strUtf8, const CString& strWhat) {
    if (TakeOmm(strUtf8, strWhat)) {
        return true;
    }
    tleset::SFirstSet found;
    if (!tleset::FindFirstSet(strUtf8, found)) {
        ShowFeedback(strWhat + ": no TLE set (a line 1 with its line 2 after it) and no OMM "
                               "message; the box is left as it was");
        return false;
    }
    bool bCut = false;
    AfxTextForBox(found.strText, m_strTle, static_cast<int>(m_editTle.GetLimitText()), nullptr,
                  &bCut);
    ShowEditedText();
    CString strWords;
    strWords.Format(": the set from line %d", found.nFirstLine);
    if (found.nSets > 1) {
        CString strOf;
        strOf.Format(", the first of %d sets", found.nSets);
        strWords += strOf;
    }
    if (bCut) {
        strWords += "; the box's limit left part of it out";
    }
    ShowFeedback(strWhat + strWords);
    return true;
}

void COrvantaDlg::OnDropFiles(HDROP hDropInfo) {
    const UINT nFiles = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr);
    if (nFiles == 0) {
        std::string strText;
        if (AfxDragQueryText(hDropInfo, strText)) {
            TakeText(strText, "Drop");
        }
        return;
    }
    std::string strPath;
    DragQueryFile(hDropInfo, 0, &strPath);
    // One set fits the box: the first file gives it, and the line says the others were left.
    if (OpenFile(strPath, "Drop") && nFiles > 1) {
        CString strStatus;
        GetDlgItemText(IDC_STATUS, strStatus);
        CString strLeft;
        strLeft.Format(" (the first of %u files dropped)", nFiles);
        ShowFeedback(strStatus + strLeft);
    }
}
