#include "dialog/orvantadlg.h"

#include "resource.h"

void COrvantaDlg::OnPaint() {
    CDialog::OnPaint();
    // Each display paints over its static's own repaint, on its own surface.
    struct View {
        int nID;
        int nPainter;
    };
    static constexpr View kViews[] = {{IDC_DEBUG, 0}, {IDC_TEMPLATE, 1}, {IDC_VERDICT, 2}};
    for (const View& view : kViews) {
        CWnd* pWnd = GetDlgItem(view.nID);
        if (pWnd == nullptr) {
            continue;
        }
        CDC* pDC = pWnd->GetDC();
        pWnd->Invalidate(TRUE);
        pWnd->UpdateWindow();
        CRect rect;
        pWnd->GetClientRect(&rect);
        if (pDC != nullptr) {
            switch (view.nPainter) {
            case 0:
                m_graphic.DrawDebug(pDC, rect);
                break;
            case 1:
                m_graphic.DrawTemplate(pDC, rect);
                break;
            default:
                m_graphic.DrawVerdict(pDC, rect, m_bValid, m_strTle.GetLength());
                break;
            }
        }
        pWnd->ReleaseDC(pDC);
    }
}

void COrvantaDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (nSBCode == SB_ENDSCROLL) {
        return;
    }
    auto* pSpin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SPIN));
    if (pScrollBar != nullptr && pScrollBar->GetDlgCtrlID() == IDC_SPIN && pSpin != nullptr) {
        pSpin->SetPos32(static_cast<int>(nPos));
        m_nFictiveId = static_cast<int>(nPos);
    }
    CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

void COrvantaDlg::OnBnClickedClipboard() {}

void COrvantaDlg::OnBnClickedFictiveId() {}

void COrvantaDlg::OnBnClickedChecksum() {}

void COrvantaDlg::OnBnClickedSave() {}

void COrvantaDlg::OnBnClickedOk() {
    OnOK();
}
