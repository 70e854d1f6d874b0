/*
 * Implements the control wrappers on top of the dialog's widgets: each method takes the widget
 * behind the object (GetSafeHwnd), casts it to the concrete widget class it needs, and returns a
 * neutral value or does nothing when the cast fails. CEdit reads lines, selection and caret from
 * the multi-line document or the one-line box and forwards limits, handlers and font fitting to
 * the widget. CStatic paints through a device context over an off-screen image and hands the
 * result to the widget as an overlay on ReleaseDC. CSpinButtonCtrl forwards to the up-down widget,
 * and CMenu keeps a plain tree of items that CheckMenuItem searches depth first.
 */
#include "afx/qt/window/controls.h"

#include "afx/qt/draw/qtdc.h"
#include "afx/qt/draw/qtstring.h"
#include "afx/qt/window/widgets.h"

#include <QApplication>
#include <QPalette>
#include <QTextBlock>

#include <algorithm>
#include <cstring>

namespace {

// GetLine's text of a line of either kind of edit box.
QString LineText(const QWidget* pWidget, int nIndex) {
    // A multi-line box holds one text block per line, so a line number is a block number; a number
    // past the end gives an invalid block and an empty text.
    if (const auto* pMulti = dynamic_cast<const CAfxMultiEdit*>(pWidget)) {
        const QTextBlock block = pMulti->document()->findBlockByNumber(nIndex);
        return block.isValid() ? block.text() : QString();
    }
    if (const auto* pLine = dynamic_cast<const QLineEdit*>(pWidget)) {
        return nIndex == 0 ? pLine->text() : QString();
    }
    return {};
}

} // namespace

int CEdit::GetLineCount() const {
    if (const auto* pMulti = dynamic_cast<const CAfxMultiEdit*>(GetSafeHwnd())) {
        return pMulti->document()->blockCount();
    }
    // Any other widget counts as one line, and 0 means no widget is attached.
    return GetSafeHwnd() != nullptr ? 1 : 0;
}

int CEdit::GetLine(int nIndex, char* lpszBuffer, int nMaxLength) const {
    if (lpszBuffer == nullptr || nMaxLength <= 0) {
        return 0;
    }
    const CString line = CStringFromQString(LineText(GetSafeHwnd(), nIndex));
    // The copy is cut to the buffer's size and no terminating zero is added, so a 10-character
    // line into a buffer of 4 fills all 4 bytes and returns 4.
    const int nCopied = std::min(line.GetLength(), nMaxLength);
    std::memcpy(lpszBuffer, line.GetString(), static_cast<size_t>(nCopied));
    return nCopied;
}

void CEdit::FitFontToColumns(int nColumns) {
    if (auto* pMulti = dynamic_cast<CAfxMultiEdit*>(GetSafeHwnd())) {
        pMulti->FitColumns(nColumns);
    }
}

bool CEdit::GetCaretPosition(int& nLine, int& nColumn) const {
    const auto* pMulti = dynamic_cast<const CAfxMultiEdit*>(GetSafeHwnd());
    if (pMulti == nullptr || !pMulti->hasFocus()) {
        return false;
    }
    const QTextCursor cursor = pMulti->textCursor();
    nLine = cursor.blockNumber() + 1;
    nColumn = cursor.positionInBlock() + 1;
    return true;
}

void CEdit::SetCaretHandler(std::function<void(int nLine, int nColumn, bool bFocus)> handler) {
    if (auto* pMulti = dynamic_cast<CAfxMultiEdit*>(GetSafeHwnd())) {
        // The lambda keeps this, so this CEdit object has to stay alive as long as the widget can
        // call the handler; the caret is read afresh on each call, and bFocus is false, with line
        // and column 0, while the box lacks the focus.
        pMulti->SetCaretHandler([this, handler = std::move(handler)] {
            int nLine = 0;
            int nColumn = 0;
            const bool bFocus = GetCaretPosition(nLine, nColumn);
            handler(nLine, nColumn, bFocus);
        });
    }
}

std::u32string CEdit::TakeDashesRead() {
    auto* pMulti = dynamic_cast<CAfxMultiEdit*>(GetSafeHwnd());
    return pMulti != nullptr ? pMulti->TakeDashesRead() : std::u32string();
}

void CEdit::SetPasteHandler(std::function<bool(const std::string& strUtf8)> handler) {
    if (auto* pMulti = dynamic_cast<CAfxMultiEdit*>(GetSafeHwnd())) {
        pMulti->SetPasteHandler([handler = std::move(handler)](const QString& text) {
            // QString::toStdString gives UTF-8, which is the form the handler is given.
            return handler(text.toStdString());
        });
    }
}

void CEdit::SetLimitText(UINT nMax) {
    // 0 means no limit and maps to the largest value taken here; anything above that value is cut
    // to it, so the cast to int cannot turn negative.
    const int nLimit = nMax == 0 ? 0x7FFFFFFE : static_cast<int>(std::min(nMax, 0x7FFFFFFEu));
    if (auto* pMulti = dynamic_cast<CAfxMultiEdit*>(GetSafeHwnd())) {
        pMulti->SetLimit(nLimit);
    } else if (auto* pLine = dynamic_cast<CAfxLineEdit*>(GetSafeHwnd())) {
        pLine->SetLimit(nLimit);
    }
}

UINT CEdit::GetLimitText() const {
    if (const auto* pMulti = dynamic_cast<const CAfxMultiEdit*>(GetSafeHwnd())) {
        return static_cast<UINT>(pMulti->Limit());
    }
    if (const auto* pLine = dynamic_cast<const CAfxLineEdit*>(GetSafeHwnd())) {
        return static_cast<UINT>(pLine->Limit());
    }
    return 0;
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
    if (auto* pMulti = dynamic_cast<CAfxMultiEdit*>(GetSafeHwnd())) {
        QTextCursor cursor = pMulti->textCursor();
        // The document's character count includes the closing paragraph separator, so the last
        // position a cursor can take is one less: for "ab" the count is 3 and nLast is 2.
        const int nLast = pMulti->document()->characterCount() - 1;
        cursor.setPosition(std::clamp(nStartChar, 0, nLast));
        // The anchor is placed first, then the cursor is moved with KeepAnchor, which makes the
        // range between them the selection; -1 as the end selects to nLast.
        cursor.setPosition(nEndChar < 0 ? nLast : std::clamp(nEndChar, 0, nLast),
                           QTextCursor::KeepAnchor);
        pMulti->setTextCursor(cursor);
    } else if (auto* pLine = dynamic_cast<QLineEdit*>(GetSafeHwnd())) {
        const int nLast = static_cast<int>(pLine->text().size());
        const int nStart = std::clamp(nStartChar, 0, nLast);
        const int nEnd = nEndChar < 0 ? nLast : std::clamp(nEndChar, 0, nLast);
        // setSelection takes a start and a length; a start past the end gives a negative length.
        pLine->setSelection(nStart, nEnd - nStart);
    }
}

CStatic::CStatic() = default;

CStatic::~CStatic() = default;

CDC* CStatic::GetDC() {
    QWidget* pWidget = GetSafeHwnd();
    // Only one drawing surface can be open at a time: while one is out, GetDC returns null until
    // ReleaseDC gives it back.
    if (pWidget == nullptr || m_pDC) {
        return nullptr;
    }
    // At the screen's own resolution, so that text drawn at a scale of 1.25 or 1.5 is laid
    // out at that scale, not drawn at 1 and stretched; the painters see logical pixels.
    const qreal dpr = pWidget->devicePixelRatioF();
    // The image is sized in device pixels: a 100 by 20 client area at a ratio of 1.5 gives a 150
    // by 30 image, which setDevicePixelRatio then reports back as 100 by 20 logical pixels.
    m_image = QImage(pWidget->contentsRect().size() * dpr, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(dpr);
    m_image.fill(Qt::transparent);
    m_pDC = CreateImageDC(m_image);
    return m_pDC.get();
}

int CStatic::ReleaseDC(CDC* pDC) {
    // Only the surface this control handed out is accepted; anything else returns 0 and leaves the
    // open surface as it is.
    if (pDC == nullptr || pDC != m_pDC.get()) {
        return 0;
    }
    m_pDC.reset(); // ends the painting into the image
    // The image goes to the widget only after the context is destroyed, so whatever was painted
    // into it has been finished.
    SetOverlayImage(m_image);
    return 1;
}

void CStatic::SetToolTipHandler(
    std::function<CString(CDC* pDC, CRect rcClient, CPoint point)> handler) {
    auto* pStatic = dynamic_cast<CAfxStatic*>(GetSafeHwnd());
    if (pStatic == nullptr) {
        return;
    }
    pStatic->SetToolTipHandler([pStatic, handler = std::move(handler)](QPoint point) {
        // A surface of the control's size to measure on; nothing drawn on it is shown.
        const QSize size = pStatic->contentsRect().size();
        // expandedTo keeps the image at least 1 by 1, so a control of zero size still gets a valid
        // surface to measure on.
        QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        const std::unique_ptr<CDC> pDC = CreateImageDC(image);
        const CString text = handler(pDC.get(), CRect(0, 0, size.width(), size.height()),
                                     CPoint{point.x(), point.y()});
        return QStringFromCString(text);
    });
}

void CStatic::SetTextColor(COLORREF crText) {
    QWidget* pWidget = GetSafeHwnd();
    if (pWidget == nullptr) {
        return;
    }
    QPalette palette = pWidget->palette();
    // The default colour comes from the parent's palette, or from the application's palette for a
    // widget without a parent, because the widget's own palette may already carry an earlier
    // colour.
    const QPalette standard = pWidget->parentWidget() != nullptr
                                  ? pWidget->parentWidget()->palette()
                                  : QApplication::palette(pWidget);
    palette.setColor(QPalette::WindowText,
                     crText == CLR_DEFAULT
                         ? standard.color(QPalette::WindowText)
                         : QColor(GetRValue(crText), GetGValue(crText), GetBValue(crText)));
    pWidget->setPalette(palette);
}

void CStatic::SetOverlayImage(const QImage& image) {
    if (auto* pStatic = dynamic_cast<CAfxStatic*>(GetSafeHwnd())) {
        pStatic->SetOverlay(image);
    }
}

namespace {
CAfxUpDown* UpDown(QWidget* pWidget) {
    return dynamic_cast<CAfxUpDown*>(pWidget);
}
// The 16-bit position of the classic interface, sign-extended.
int To16(int nPos) {
    // Only the low 16 bits are kept and read as a signed short: 0x18000 keeps 0x8000, which gives
    // -32768, and 70000 gives 4464.
    return static_cast<short>(static_cast<unsigned short>(nPos & 0xFFFF));
}
} // namespace

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
    if (CAfxUpDown* pSpin = UpDown(GetSafeHwnd())) {
        pSpin->SetRange(nLower, nUpper);
    }
}

void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const {
    nLower = nUpper = 0;
    if (CAfxUpDown* pSpin = UpDown(GetSafeHwnd())) {
        nLower = pSpin->Lower();
        nUpper = pSpin->Upper();
    }
}

int CSpinButtonCtrl::SetPos(int nPos) {
    // The position is cut to 16 bits both going in and coming back, so the old position returned
    // is in the classic range too.
    return To16(SetPos32(To16(nPos)));
}

int CSpinButtonCtrl::GetPos() const {
    return To16(GetPos32());
}

int CSpinButtonCtrl::SetPos32(int nPos) {
    CAfxUpDown* pSpin = UpDown(GetSafeHwnd());
    return pSpin != nullptr ? pSpin->SetPos(nPos) : 0;
}

int CSpinButtonCtrl::GetPos32() const {
    CAfxUpDown* pSpin = UpDown(GetSafeHwnd());
    return pSpin != nullptr ? pSpin->Pos() : 0;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, const char* lpszNewItem) {
    // A separator's command is always stored as 0, so CheckMenuItem can never find it; a null text
    // is stored as empty.
    m_items.push_back(Item{nFlags,
                           (nFlags & MF_SEPARATOR) ? 0u : nIDNewItem,
                           CString(lpszNewItem == nullptr ? "" : lpszNewItem),
                           {}});
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT nFlags, const CMenu* pPopup, const char* lpszNewItem) {
    if (pPopup == nullptr) {
        return FALSE;
    }
    // The submenu's items are copied into the new item now, so later changes to pPopup do not
    // reach this menu.
    m_items.push_back(Item{nFlags | MF_POPUP, 0u,
                           CString(lpszNewItem == nullptr ? "" : lpszNewItem), pPopup->m_items});
    return TRUE;
}

namespace {
UINT CheckIn(std::vector<CMenu::Item>& items, UINT nID, UINT nCheck) {
    for (CMenu::Item& item : items) {
        // Only plain command items can match; the first item found in depth-first order wins, so a
        // command that appears twice changes only its first item.
        if (!(item.nFlags & (MF_POPUP | MF_SEPARATOR)) && item.nID == nID) {
            const UINT before = item.nFlags & MF_CHECKED;
            // Only the MF_CHECKED bit of nCheck is used and the other flags of the item stay; the
            // result is that bit's earlier value, 0 when the item was unchecked.
            item.nFlags = (item.nFlags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
            return before;
        }
        // Every item is searched into, plain items too, whose popup list is empty; -1 coming back
        // from a submenu means keep looking.
        if (const UINT found = CheckIn(item.popup, nID, nCheck); found != static_cast<UINT>(-1)) {
            return found;
        }
    }
    return static_cast<UINT>(-1);
}
} // namespace

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return CheckIn(m_items, nIDCheckItem, nCheck);
}
