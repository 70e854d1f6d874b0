/*
 * Reads and writes clipboard text as UTF-8, and turns clipboard or UTF-8 text into what an edit
 * box would take. The text is cut at its first NUL, limited by TakeIntoBox with a beep when
 * something is left out, has its line feeds widened to CR LF, and is converted to Windows-1252.
 */
#include "afx/qt/window/clipboard.h"

#include "afx/qt/draw/qtstring.h"
#include "afx/qt/window/widgets.h"

#include <QApplication>

#include <QClipboard>
#include <QMimeData>

// Returns false and leaves strText unchanged when the clipboard holds no text.
bool AfxGetClipboardTextUtf8(std::string& strText) {
    const QMimeData* pData = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (pData == nullptr || !pData->hasText()) {
        return false;
    }
    strText = pData->text().toStdString();
    return true;
}

void AfxSetClipboardTextUtf8(const std::string& strText) {
    QApplication::clipboard()->setText(QString::fromStdString(strText));
}

namespace {

void TakeForBox(QString text, CString& strText, int nMaxChars, std::u32string* pDashes,
                bool* pCut) {
    // Everything from the first NUL onward is dropped.
    if (const qsizetype zero = text.indexOf(QChar(0)); zero >= 0) {
        text.truncate(zero);
    }
    // What a paste into the empty box would leave there.
    bool bCut = false;
    // bCut is set when the box limit left part of the text out, and the beep tells the user.
    text = TakeIntoBox(std::move(text), nMaxChars, &bCut, pDashes);
    if (bCut) {
        QApplication::beep();
    }
    if (pCut != nullptr) {
        *pCut = bCut;
    }
    // This runs after the limit, so the limit applies to the text before line feeds become CR LF.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    strText = CStringFromQString(text);
}

} // namespace

void AfxTextForBox(const std::string& strUtf8, CString& strText, int nMaxChars,
                   std::u32string* pDashes, bool* pCut) {
    TakeForBox(QString::fromStdString(strUtf8), strText, nMaxChars, pDashes, pCut);
}

// Like AfxTextForBox with the clipboard as the source; returns false, with no outputs touched,
// when the clipboard has no text.
bool AfxGetClipboardText(CString& strText, int nMaxChars, std::u32string* pDashes, bool* pCut) {
    const QMimeData* pData = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (pData == nullptr || !pData->hasText()) {
        return false;
    }
    TakeForBox(pData->text(), strText, nMaxChars, pDashes, pCut);
    return true;
}
