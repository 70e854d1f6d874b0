#include "dialog/orvantadlg.h"

#include "resource.h"

void COrvantaDlg::OnPaint() {
    // The window manager draws a minimised window's icon, so only the dialog is painted.
    CDialog::OnPaint();

    // Each display paints over its static's own repaint, on its own surface.
    CWnd* pWnd = GetDlgItem(IDC_DEBUG);
    if (pWnd != nullptr) {
        CDC* pDC = pWnd->GetDC();
        pWnd->Invalidate(TRUE);
        pWnd->UpdateWindow();
        CRect rcd;
        pWnd->GetClientRect(&rcd);
        m_graphic.DrawDebug(pDC, rcd);
        pWnd->ReleaseDC(pDC);
    }
    pWnd = GetDlgItem(IDC_TEMPLATE);
    if (pWnd != nullptr) {
        CDC* pDC = pWnd->GetDC();
        pWnd->Invalidate(TRUE);
        pWnd->UpdateWindow();
        CRect rct;
        pWnd->GetClientRect(&rct);
        m_graphic.DrawTemplate(pDC, rct);
        pWnd->ReleaseDC(pDC);
    }
    pWnd = GetDlgItem(IDC_VERDICT);
    if (pWnd != nullptr) {
        CDC* pDC = pWnd->GetDC();
        pWnd->Invalidate(TRUE);
        pWnd->UpdateWindow();
        CRect rcs;
        pWnd->GetClientRect(&rcs);
        m_graphic.DrawVerdict(pDC, rcs, m_bValid, m_strTle.GetLength());
        pWnd->ReleaseDC(pDC);
    }
}

void COrvantaDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (nSBCode == SB_ENDSCROLL) {
        return;
    }
    // The full 32-bit position: the number box shows it, and the member must agree.
    auto* pSpin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SPIN));
    if (pScrollBar != nullptr && pScrollBar->GetDlgCtrlID() == IDC_SPIN && pSpin != nullptr) {
        pSpin->SetPos32(static_cast<int>(nPos));
        m_nFictiveId = static_cast<int>(nPos);
    }
    CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

void COrvantaDlg::OnBnClickedClipboard() {
    if (m_strTle.GetLength() > 1) {
        m_strTle.Empty();
        UpdateData(FALSE);
    }
    CString strFromClipboard;
    if (AfxGetClipboardText(strFromClipboard)) {
        m_strTle = strFromClipboard;
        UpdateData(FALSE);
    }
    // Text set by the program raises no change notification: refresh here.
    ReadTleLines();
    Invalidate(TRUE);
}

void COrvantaDlg::OnBnClickedFictiveId() {
    if (ReplaceNoradId()) {
        RepairCheckSums();
    }
}

void COrvantaDlg::OnBnClickedChecksum() {
    RepairCheckSums();
}

void COrvantaDlg::OnBnClickedOk() {
    OnOK();
}
