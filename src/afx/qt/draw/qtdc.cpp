#include "afx/qt/draw/qtdc.h"

#include "afx/core/cp1252.h"
#include "afx/qt/draw/qtfont.h"

#include <QFontMetrics>
#include <QImage>

namespace {

QColor QColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

QString QStringFromCString(const CString& str) {
    QString text;
    text.reserve(str.GetLength());
    for (int i = 0; i < str.GetLength(); ++i) {
        const char32_t codePoint = cp1252::ToUnicode(static_cast<unsigned char>(str.GetAt(i)));
        text += QChar(static_cast<char16_t>(codePoint));
    }
    return text;
}

CQtBackend::CQtBackend(QPainter& painter) : m_pPainter(&painter) {}

CQtBackend::CQtBackend(QPaintDevice* pDevice)
    : m_pOwnPainter(std::make_unique<QPainter>(pDevice)), m_pPainter(m_pOwnPainter.get()) {}

CQtBackend::~CQtBackend() = default;

const QFont& CQtBackend::FontOf(const CDCState& state) {
    if (!m_bFontValid || !(m_logFont == state.font)) {
        m_logFont = state.font;
        m_font = QFontFromLogFont(state.font);
        m_bFontValid = true;
    }
    return m_font;
}

void CQtBackend::DoRectangle(const CRect& rect, const CDCState& state) {
    if (rect.IsRectEmpty()) {
        return;
    }
    QPainter& p = *m_pPainter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), QColorOf(state.brushColor));
    // A one-pixel pen outlines the outermost pixels inside the rectangle, right and
    // bottom edges excluded.
    QPen pen(QColorOf(state.penColor));
    pen.setWidth(state.penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
    p.restore();
}

void CQtBackend::DoTextOut(int x, int y, const CString& text, const CDCState& state) {
    if (text.IsEmpty()) {
        return;
    }
    QPainter& p = *m_pPainter;
    const QFont& font = FontOf(state);
    const QFontMetrics metrics(font, p.device());
    const QString qtext = QStringFromCString(text);
    const int width = metrics.horizontalAdvance(qtext);
    const int height = metrics.ascent() + metrics.descent();

    int left = x;
    switch (state.textAlign & TA_HORZ_MASK) {
    case TA_CENTER:
        left = x - width / 2;
        break;
    case TA_RIGHT:
        left = x - width;
        break;
    default:
        break;
    }
    int top = y;
    switch (state.textAlign & TA_VERT_MASK) {
    case TA_BASELINE:
        top = y - metrics.ascent();
        break;
    case TA_BOTTOM:
        top = y - height;
        break;
    default:
        break;
    }

    p.save();
    if (state.bkMode == OPAQUE) {
        p.fillRect(QRect(left, top, width, height), QColorOf(state.bkColor));
    }
    p.setFont(font);
    p.setPen(QColorOf(state.textColor));
    p.drawText(QPoint(left, top + metrics.ascent()), qtext);
    p.restore();
}

TEXTMETRIC CQtBackend::DoGetTextMetrics(const CDCState& state) {
    const QFont& font = FontOf(state);
    const QFontMetrics metrics(font, m_pPainter->device());
    TEXTMETRIC tm;
    tm.tmAscent = metrics.ascent();
    tm.tmDescent = metrics.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - font.pixelSize();
    tm.tmExternalLeading = metrics.leading();
    tm.tmAveCharWidth = metrics.averageCharWidth();
    tm.tmMaxCharWidth = metrics.maxWidth();
    tm.tmWeight = font.weight();
    return tm;
}

CSize CQtBackend::DoGetTextExtent(const CString& text, const CDCState& state) {
    const QFontMetrics metrics(FontOf(state), m_pPainter->device());
    return CSize{metrics.horizontalAdvance(QStringFromCString(text)),
                 metrics.ascent() + metrics.descent()};
}

CQtDC::CQtDC(QPainter& painter) : CDC(std::make_unique<CQtBackend>(painter)) {}

CImageDC::CImageDC(QImage& image) : CDC(std::make_unique<CQtBackend>(&image)) {}

std::unique_ptr<CDC> CreateImageDC(QImage& image) {
    return std::make_unique<CImageDC>(image);
}
