#include "dialog/orvantadlg.h"

#include "dialog/boxwords.h"
#include "resource.h"

// What the dialog tells a user who works by the keyboard or reads the status line: Enter
// in the number box, what the box still waits for, and a paste that did not fit.

BOOL COrvantaDlg::PreTranslateMessage(MSG* pMsg) {
    // A number typed and confirmed is meant for the set: OK would close the dialog and
    // lose it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && GetDlgItem(IDC_FICTIVE) &&
        pMsg->hwnd == GetDlgItem(IDC_FICTIVE)->GetSafeHwnd()) {
        OnBnClickedFictiveId();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void COrvantaDlg::ShowWhatTheBoxWaitsFor() {
    const CString strWaiting = boxwords::Waiting(TleText(), m_set).c_str();
    if (!strWaiting.IsEmpty()) {
        ShowFeedback(strWaiting);
    } else if (!m_strWaiting.IsEmpty()) {
        // Only the intake's own words go; a repair's stay until the next one.
        CString strShown;
        GetDlgItemText(IDC_STATUS, strShown);
        if (strShown == m_strWaiting) {
            ShowFeedback(CString());
        }
    }
    m_strWaiting = strWaiting;
}

void COrvantaDlg::OnEnMaxTextTle() {
    CString strText;
    strText.Format("the box takes %d characters: the rest was left out",
                   static_cast<int>(m_editTle.GetLimitText()));
    if (!m_strWaiting.IsEmpty()) {
        strText += "; " + m_strWaiting;
    }
    ShowFeedback(strText);
    m_strWaiting = strText;
}
