#pragma once

#include "afx/core/dc.h"

#include <QFont>
#include <QPainter>
#include <QStaticText>

#include <memory>
#include <string>
#include <unordered_map>

class QImage;
class QPaintDevice;

// The Qt backend of the drawing surface: every primitive paints with a QPainter that
// the backend holds open on its device (an image) for its whole life.
class CQtBackend : public CDCBackend {
public:
    explicit CQtBackend(QPaintDevice* pDevice);
    ~CQtBackend() override;
    CQtBackend(const CQtBackend&) = delete;
    CQtBackend& operator=(const CQtBackend&) = delete;

    void DoRectangle(const CRect& rect, const CDCState& state) override;
    void DoFillSolidRect(const CRect& rect, COLORREF color, const CDCState& state) override;
    void DoTextOut(int x, int y, const CString& text, const CDCState& state) override;
    TEXTMETRIC DoGetTextMetrics(const CDCState& state) override;
    CSize DoGetTextExtent(const CString& text, const CDCState& state) override;

private:
    struct PreparedText {
        QStaticText staticText;
        int width = 0;
    };
    struct FontEntry {
        LOGFONT logFont;
        QFont font;
        int ascent = 0;
        int descent = 0;
        int leading = 0;
        int averageCharWidth = 0;
        int maxWidth = 0;
        std::unordered_map<std::string, PreparedText> texts;
    };

    FontEntry& FontOf(const CDCState& state);
    static const PreparedText& Prepare(FontEntry& font, const CString& text);

    QPainter m_painter;
    FontEntry* m_pFont = nullptr;
};

// A surface that paints into an image until it is destroyed.
class CImageDC : public CDC {
public:
    explicit CImageDC(QImage& image);
};

// A surface on an image for callers that hand surfaces out and take them back later.
std::unique_ptr<CDC> CreateImageDC(QImage& image);
