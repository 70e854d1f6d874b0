/*
 * Implements the drawing primitives of a CDC with a QPainter on an image. Fonts are resolved
 * through FontOf into per-thread entries that keep their metrics and, through Prepare, each text
 * laid out as a QStaticText together with its width. DoTextOut, DoGetTextExtent and
 * DoGetTextMetrics read the same entry, so measured widths match what is drawn. CImageDC ties such
 * a backend to a CDC.
 */
#include "afx/qt/draw/qtdc.h"

#include "afx/qt/draw/qtfont.h"
#include "afx/qt/draw/qtstring.h"

#include <QFontMetrics>
#include <QImage>

#include <vector>

namespace {

// COLORREF carries no alpha, so every colour is fully opaque.
QColor QColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

CQtBackend::CQtBackend(QPaintDevice* pDevice) : m_painter(pDevice) {}

CQtBackend::~CQtBackend() = default;

CQtBackend::FontEntry& CQtBackend::FontOf(const CDCState& state) {
    // The painters draw hundreds of one-character texts in two fonts on every paint.
    // Shaping each of them anew dominates the paint, so every font keeps its metrics
    // and its texts laid out once, for the life of the thread. The program uses a
    // handful of fonts, and entries never move, so a backend may keep a pointer.
    thread_local std::vector<std::unique_ptr<FontEntry>> fonts;
    // Fast path: the entry used last is reused while the same font description keeps coming.
    if (m_pFont != nullptr && m_pFont->logFont == state.font) {
        return *m_pFont;
    }
    for (const auto& entry : fonts) {
        if (entry->logFont == state.font) {
            m_pFont = entry.get();
            return *m_pFont;
        }
    }
    // A font seen for the first time is realised and measured once; later calls read the stored
    // numbers.
    auto entry = std::make_unique<FontEntry>();
    entry->logFont = state.font;
    entry->font = QFontFromLogFont(state.font);
    const QFontMetrics metrics(entry->font);
    entry->ascent = metrics.ascent();
    entry->descent = metrics.descent();
    entry->leading = metrics.leading();
    entry->averageCharWidth = metrics.averageCharWidth();
    entry->maxWidth = metrics.maxWidth();
    fonts.push_back(std::move(entry));
    m_pFont = fonts.back().get();
    return *m_pFont;
}

const CQtBackend::PreparedText& CQtBackend::Prepare(FontEntry& font, const CString& text) {
    // Texts are keyed by their bytes, so equal strings share one layout.
    auto found = font.texts.find(text.str());
    if (found != font.texts.end()) {
        return found->second;
    }
    // When the map reaches 1024 texts it is emptied rather than trimmed. A reference returned
    // earlier stays valid only until a later Prepare on the same font clears the map.
    if (font.texts.size() >= 1024) {
        font.texts.clear();
    }
    PreparedText prepared;
    const QString qtext = QStringFromCString(text);
    prepared.width = QFontMetrics(font.font).horizontalAdvance(qtext);
    prepared.staticText.setText(qtext);
    prepared.staticText.setTextFormat(Qt::PlainText);
    prepared.staticText.setPerformanceHint(QStaticText::AggressiveCaching);
    prepared.staticText.prepare(QTransform(), font.font);
    return font.texts.emplace(text.str(), std::move(prepared)).first->second;
}

void CQtBackend::DoRectangle(const CRect& rect, const CDCState& state) {
    if (rect.IsRectEmpty()) {
        return;
    }
    QPainter& p = m_painter;
    // save and restore keep the pen, brush and hint set here from reaching later calls.
    p.save();
    // Without antialiasing the fill and outline fall on whole pixels.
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

void CQtBackend::DoFillSolidRect(const CRect& rect, COLORREF color, const CDCState&) {
    if (!rect.IsRectEmpty()) {
        m_painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                           QColorOf(color));
    }
}

void CQtBackend::DoTextOut(int x, int y, const CString& text, const CDCState& state) {
    if (text.IsEmpty()) {
        return;
    }
    QPainter& p = m_painter;
    FontEntry& font = FontOf(state);
    const PreparedText& prepared = Prepare(font, text);
    const int width = prepared.width;
    // The cell is ascent plus descent and leaves out leading, as DoGetTextExtent does.
    const int height = font.ascent + font.descent;

    int left = x;
    switch (state.textAlign & TA_HORZ_MASK) {
    case TA_CENTER:
        // Example: width 30 at x 100 starts at 85.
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
        // Example: ascent 12 and y 40 give a top of 28; with no vertical flag, y is already the
        // top.
        top = y - font.ascent;
        break;
    case TA_BOTTOM:
        top = y - height;
        break;
    default:
        break;
    }

    // Only OPAQUE fills the cell behind the text; any other mode leaves the background as it is.
    if (state.bkMode == OPAQUE) {
        p.fillRect(QRect(left, top, width, height), QColorOf(state.bkColor));
    }
    p.setFont(font.font);
    p.setPen(QColorOf(state.textColor));
    // The point is the top-left of the laid-out text, which is why the alignment was turned into
    // left and top.
    p.drawStaticText(QPoint(left, top), prepared.staticText);
}

TEXTMETRIC CQtBackend::DoGetTextMetrics(const CDCState& state) {
    const FontEntry& font = FontOf(state);
    TEXTMETRIC tm;
    tm.tmAscent = font.ascent;
    tm.tmDescent = font.descent;
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // Internal leading is the cell less the em size in pixels; for example a cell of 19 with an em
    // of 16 gives 3.
    tm.tmInternalLeading = tm.tmHeight - font.font.pixelSize();
    tm.tmExternalLeading = font.leading;
    tm.tmAveCharWidth = font.averageCharWidth;
    tm.tmMaxCharWidth = font.maxWidth;
    tm.tmWeight = font.font.weight();
    return tm;
}

CSize CQtBackend::DoGetTextExtent(const CString& text, const CDCState& state) {
    FontEntry& font = FontOf(state);
    // Uses the same prepared width that DoTextOut draws with.
    return CSize{Prepare(font, text).width, font.ascent + font.descent};
}

// The backend opens its painter on the image and keeps it until the DC is destroyed.
CImageDC::CImageDC(QImage& image) : CDC(std::make_unique<CQtBackend>(&image)) {}

std::unique_ptr<CDC> CreateImageDC(QImage& image) {
    return std::make_unique<CImageDC>(image);
}
