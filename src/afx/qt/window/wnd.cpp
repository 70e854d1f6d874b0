/*
 * Maps the dialog code's window calls onto Qt widgets. A CWnd holds a guarded pointer to one
 * widget and a control number, and every call checks that pointer first, so once the widget is
 * gone the setters do nothing and the getters give an empty or zero result. The text calls pick
 * the widget's kind with dynamic_cast. Sent messages go through the message map and fall back to
 * DefWindowProc, which turns a close system command into WM_CLOSE.
 */
#include "afx/qt/window/wnd.h"

#include <QApplication>
#include <QPalette>

#include "afx/core/font.h"
#include "afx/qt/draw/qtfont.h"
#include "afx/qt/draw/qtstring.h"
#include "afx/qt/window/controls.h"
#include "afx/qt/window/widgets.h"

#include <QIcon>
#include <QVariant>

namespace {
// The control number is a dynamic Qt property stored on the widget under this name, so any widget
// can carry one.
constexpr const char* kIdProperty = "afxCtrlId";
}

int AfxWidgetID(const QWidget* pWidget) {
    // A widget that never had the property set gives an invalid QVariant, whose toInt is 0, the
    // same as a null widget.
    return pWidget == nullptr ? 0 : pWidget->property(kIdProperty).toInt();
}

void AfxSetWidgetID(QWidget* pWidget, int nID) {
    pWidget->setProperty(kIdProperty, nID);
}

CWnd::~CWnd() = default;

bool CWnd::Attach(QWidget* pWidget, int nID) {
    // A bound object is never silently rebound; Detach must come first.
    if (m_pWidget) {
        return false;
    }
    m_pWidget = pWidget;
    m_nID = nID;
    return true;
}

QWidget* CWnd::Detach() {
    QWidget* pWidget = m_pWidget.data();
    m_pWidget = nullptr;
    m_nID = 0;
    return pWidget;
}

bool CWnd::SubclassDlgItem(int nID, CWnd* pParent) {
    CWnd* pControl = pParent != nullptr ? pParent->GetDlgItem(nID) : nullptr;
    // Fails when the dialog has no such control, when this object already is the dialog's object
    // for it, or when this object is already bound to a widget.
    if (pControl == nullptr || pControl == this || m_pWidget) {
        return false;
    }
    Attach(pControl->GetSafeHwnd(), nID);
    // The parent is told before PreSubclassWindow runs, so GetDlgItem(nID) already gives this
    // object inside the derived hook.
    pParent->OnChildSubclassed(nID, this);
    PreSubclassWindow();
    return true;
}

void CWnd::SetWindowText(const char* lpszString) {
    QWidget* pWidget = m_pWidget.data();
    if (pWidget == nullptr) {
        return;
    }
    const QString text = QStringFromCString(lpszString);
    // A multi-line box raises no change notification for text that the program sets.
    if (auto* pMulti = dynamic_cast<CAfxMultiEdit*>(pWidget)) {
        pMulti->SetTextSilently(text);
    } else if (auto* pLine = dynamic_cast<QLineEdit*>(pWidget)) {
        pLine->setText(text);
    } else if (auto* pLabel = dynamic_cast<QLabel*>(pWidget)) {
        pLabel->setText(text);
        // The description is written only when it differs, so setting the same text again leaves
        // it untouched.
        if (!pLabel->accessibleName().isEmpty() && pLabel->accessibleDescription() != text) {
            pLabel->setAccessibleDescription(text);
        }
    } else if (auto* pButton = dynamic_cast<QAbstractButton*>(pWidget)) {
        pButton->setText(text);
    } else if (pWidget->isWindow()) {
        pWidget->setWindowTitle(text);
    }
}

void CWnd::SetAccessibleName(const char* lpszName) {
    if (QWidget* pWidget = m_pWidget.data()) {
        pWidget->setAccessibleName(QStringFromCString(lpszName));
        // A label takes its current text as its description only if it has none yet, so a
        // description set earlier is kept.
        if (auto* pLabel = dynamic_cast<QLabel*>(pWidget);
            pLabel != nullptr && pLabel->accessibleDescription().isEmpty()) {
            pLabel->setAccessibleDescription(pLabel->text());
        }
    }
}

void CWnd::SetAccessibleDescription(const char* lpszDescription) {
    const QString description = QStringFromCString(lpszDescription);
    if (QWidget* pWidget = m_pWidget.data();
        pWidget && pWidget->accessibleDescription() != description) {
        pWidget->setAccessibleDescription(description);
    }
}

void CWnd::GetWindowText(CString& rString) const {
    const QWidget* pWidget = m_pWidget.data();
    QString text;
    if (pWidget == nullptr) {
        // Without a widget the string is emptied rather than left as it was.
        rString.Empty();
        return;
    }
    if (const auto* pMulti = dynamic_cast<const CAfxMultiEdit*>(pWidget)) {
        text = pMulti->Text();
    } else if (const auto* pLine = dynamic_cast<const QLineEdit*>(pWidget)) {
        text = pLine->text();
    } else if (const auto* pLabel = dynamic_cast<const QLabel*>(pWidget)) {
        text = pLabel->text();
    } else if (const auto* pButton = dynamic_cast<const QAbstractButton*>(pWidget)) {
        text = pButton->text();
    } else if (pWidget->isWindow()) {
        text = pWidget->windowTitle();
    }
    // A widget of none of these kinds leaves text empty, so rString ends up empty.
    rString = CStringFromQString(text);
}

CWnd* CWnd::GetDlgItem(int nID) const {
    return FindChild(nID);
}

CWnd* CWnd::FindChild(int) const {
    // The base window has no children, so GetDlgItem and the item text calls built on it find
    // nothing here.
    return nullptr;
}

void CWnd::OnChildSubclassed(int, CWnd*) {}

void CWnd::SetDlgItemText(int nID, const char* lpszString) {
    if (CWnd* pChild = GetDlgItem(nID)) {
        pChild->SetWindowText(lpszString);
    }
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    CString text;
    if (bSigned) {
        // The bits are reinterpreted as int, so a value of 4294967295 is shown as -1.
        text.Format("%d", static_cast<int>(nValue));
    } else {
        text.Format("%u", nValue);
    }
    SetDlgItemText(nID, text);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    rString.Empty();
    if (CWnd* pChild = GetDlgItem(nID)) {
        pChild->GetWindowText(rString);
    }
    // A missing control gives 0, with rString empty.
    return rString.GetLength();
}

void CWnd::Invalidate(BOOL) {
    if (m_pWidget) {
        m_pWidget->update();
    }
}

void CWnd::UpdateWindow() {
    // repaint paints before it returns; a hidden widget is skipped because it has nothing on
    // screen.
    if (m_pWidget && m_pWidget->isVisible()) {
        m_pWidget->repaint();
    }
}

void CWnd::GetClientRect(CRect* lpRect) const {
    if (lpRect == nullptr) {
        return;
    }
    *lpRect = CRect();
    // The result is reset first, so an unbound window gives an empty rectangle. The client area
    // starts at 0,0 and leaves out the contents margins: a 200×100 widget with margins of 5 gives
    // 190×90.
    if (m_pWidget) {
        const QRect rect = m_pWidget->contentsRect();
        *lpRect = CRect(0, 0, rect.width(), rect.height());
    }
}

CWnd* CWnd::SetFocus() {
    if (m_pWidget) {
        m_pWidget->setFocus(Qt::OtherFocusReason);
    }
    // The window that had the focus before is not tracked, so the result is always nullptr.
    return nullptr;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    // A font that has not been created is ignored, and the widget keeps its font.
    if (!m_pWidget || pFont == nullptr || !pFont->IsCreated()) {
        return;
    }
    m_pWidget->setFont(QFontFromCFont(*pFont));
    if (bRedraw) {
        m_pWidget->update();
    }
}

void CWnd::SetIcon(HICON hIcon, BOOL) {
    // Qt keeps one icon with all its sizes; the big and the small icon are its pictures.
    if (m_pWidget && hIcon != nullptr) {
        m_pWidget->setWindowIcon(*hIcon);
    }
}

void CWnd::DragAcceptFiles(BOOL bAccept) {
    if (m_pWidget) {
        m_pWidget->setAcceptDrops(bAccept != FALSE);
    }
}

CDC* CWnd::GetDC() {
    return nullptr;
}

int CWnd::ReleaseDC(CDC*) {
    return 0;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    AfxMessage msg;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    if (message == WM_COMMAND) {
        // The high word of wParam becomes the notification code and the low word the command id:
        // wParam 0x00010064 gives nCode 1 and id 0x64.
        msg.nCode = static_cast<UINT>(wParam >> 16);
        msg.wParam = wParam & 0xFFFF;
    }
    // A handler that takes the message leaves its answer in msg.lResult.
    if (DispatchMessage(msg)) {
        return msg.lResult;
    }
    return DefWindowProc(msg);
}

LRESULT CWnd::DefWindowProc(const AfxMessage& msg) {
    // The low four bits of the command are masked off, so SC_CLOSE with any of them set still
    // becomes WM_CLOSE, sent through the message map.
    if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE) {
        return SendMessage(WM_CLOSE);
    }
    return 0;
}

void CWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    AfxMessage msg;
    msg.message = WM_SYSCOMMAND;
    msg.wParam = nID;
    msg.lParam = lParam;
    DefWindowProc(msg);
}

void CWnd::OnPaint() {}

void CWnd::OnClose() {
    AfxMessage msg;
    msg.message = WM_CLOSE;
    // DefWindowProc returns 0 for WM_CLOSE and does nothing else, so the base OnClose has no
    // effect.
    DefWindowProc(msg);
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {}

COLORREF GetSysColor(int nIndex) {
    const QPalette palette = QApplication::palette();
    // Only COLOR_WINDOWTEXT and COLOR_HOTLIGHT have roles of their own; every other index gives
    // the window background colour.
    const QColor colour = palette.color(nIndex == COLOR_WINDOWTEXT ? QPalette::WindowText
                                        : nIndex == COLOR_HOTLIGHT ? QPalette::Link
                                                                   : QPalette::Window);
    return RGB(colour.red(), colour.green(), colour.blue());
}
