#pragma once

#include "afx/qt/window/afxwin.h"

// The Faults window (F1, or "Explain faults" in the system menu): every fault of the set in
// words, in a read-only box that the keyboard reaches, selects and copies; Escape closes it.
class CFaultsDlg : public CDialog {
public:
    explicit CFaultsDlg(const CString& strFaults, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()

private:
    CString m_strFaults;
};
