#include "afx/qt/window/clipboard.h"

#include "afx/qt/draw/qtstring.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool AfxGetClipboardText(CString& strText) {
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (pData == nullptr || !pData->hasText()) {
        return false;
    }
    QString text = pData->text();
    if (const qsizetype zero = text.indexOf(QChar(0)); zero >= 0) {
        text.truncate(zero);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    strText = CStringFromQString(ReplaceAsciiTwins(text));
    return true;
}
