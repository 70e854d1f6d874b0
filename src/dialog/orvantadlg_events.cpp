#include "dialog/orvantadlg.h"

#include "resource.h"

namespace {

// Paints one display over its static's own repaint, on the static's own surface.
template <class Painter> void PaintDisplay(CWnd* pWnd, Painter paint) {
    if (pWnd == nullptr) {
        return;
    }
    CDC* pDC = pWnd->GetDC();
    pWnd->Invalidate(TRUE);
    pWnd->UpdateWindow();
    CRect rect;
    pWnd->GetClientRect(&rect);
    paint(pDC, rect);
    pWnd->ReleaseDC(pDC);
}

} // namespace

void COrvantaDlg::OnPaint() {
    // The window manager draws a minimised window's icon, so only the dialog is painted.
    CDialog::OnPaint();

    PaintDisplay(GetDlgItem(IDC_DEBUG),
                 [this](CDC* pDC, CRect rcd) { m_graphic.DrawDebug(pDC, rcd); });
    PaintDisplay(GetDlgItem(IDC_TEMPLATE),
                 [this](CDC* pDC, CRect rct) { m_graphic.DrawTemplate(pDC, rct); });
    PaintDisplay(GetDlgItem(IDC_VERDICT), [this](CDC* pDC, CRect rcs) {
        m_graphic.DrawVerdict(pDC, rcs, m_bValid, m_strTle.GetLength());
    });
    DescribeDisplays();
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
    // An OMM message is read whole, whatever its length: the box's limit is the TLE's.
    if (std::string strWhole; AfxGetClipboardTextUtf8(strWhole) && TakeOmm(strWhole, "Clipboard")) {
        return;
    }
    if (m_strTle.GetLength() > 1) {
        m_strTle.Empty();
        UpdateData(FALSE);
    }
    CString strFromClipboard;
    std::u32string dashes;
    bool bCut = false;
    if (AfxGetClipboardText(strFromClipboard, static_cast<int>(m_editTle.GetLimitText()), &dashes,
                            &bCut)) {
        m_strTle = strFromClipboard;
        UpdateData(FALSE);
    }
    // Text set by the program raises no change notification: refresh here.
    ReadTleLines();
    ShowDashesRead(dashes);
    if (bCut) {
        OnEnMaxTextTle();
    }
    Invalidate(TRUE);
}

void COrvantaDlg::OnBnClickedFictiveId() {
    if (!ReplaceNoradId()) {
        return; // a number out of range changes nothing, not even the checksums
    }
    CString strNorad;
    GetDlgItemText(IDC_STATUS, strNorad);
    RepairCheckSums();
    // Both repairs' words on the one line.
    CString strSums;
    GetDlgItemText(IDC_STATUS, strSums);
    ShowFeedback(strNorad + "; " + strSums);
}

void COrvantaDlg::OnBnClickedChecksum() {
    RepairCheckSums();
}

void COrvantaDlg::OnBnClickedOk() {
    OnOK();
}
