#pragma once

#include "afx/core/cstring.h"
#include "afx/qt/window/afxdefs.h"

#include <string>

class CWnd;

// The chooser's options that callers set before DoModal.
struct OPENFILENAME {
    const char* lpstrInitialDir = nullptr; // the folder it opens in; the current one when none
    const char* lpstrTitle = nullptr;
};

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;

// The system's file chooser, for opening (bOpenFileDialog) or for saving. The filter is
// written as pairs "Text files (*.txt)|*.txt|All files (*)|*||": each pair's first half
// is what the chooser lists. DoModal gives IDOK once a file is chosen, else IDCANCEL; the
// chosen file's name is the system's bytes (GetPathName), ready to open, with the default
// extension added when the name has none.
class CFileDialog {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr,
                         const char* lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const char* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

    INT_PTR DoModal();
    CString GetPathName() const { return m_strPathName; }

    OPENFILENAME m_ofn;

private:
    bool m_bOpen;
    CString m_strDefExt;
    CString m_strFileName;
    DWORD m_dwFlags;
    CString m_strFilter;
    CWnd* m_pParentWnd;
    CString m_strPathName;
};
