#pragma once

#include "afx/core/cstring.h"
#include "afx/core/font.h"
#include "afx/core/gdi.h"

#include <memory>

// The state of a surface that its drawing depends on. A surface starts as a window's
// fresh surface does: top-left alignment, opaque text background, thin black pen,
// white brush, black text on white, and the surface's own stock font.
struct CDCState {
    LOGFONT font;
    CFont::HFONT hFont = 0;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_TOP | TA_LEFT;
    COLORREF penColor = RGB(0, 0, 0);
    int penWidth = 1;
    COLORREF brushColor = RGB(255, 255, 255);
    friend bool operator==(const CDCState&, const CDCState&) = default;
};

// What a surface must provide. The front keeps the state and hands it to every
// primitive, so a backend needs no state of its own; the change notifications let a
// recording backend keep every call in its order.
class CDCBackend {
public:
    virtual ~CDCBackend() = default;

    enum class Change { Font, TextColor, BkColor, BkMode, TextAlign };
    virtual void DoStateChanged(Change change, const CDCState& state);
    virtual void DoRectangle(const CRect& rect, const CDCState& state) = 0;
    virtual void DoFillSolidRect(const CRect& rect, COLORREF color, const CDCState& state) = 0;
    virtual void DoTextOut(int x, int y, const CString& text, const CDCState& state) = 0;
    virtual TEXTMETRIC DoGetTextMetrics(const CDCState& state) = 0;
    virtual CSize DoGetTextExtent(const CString& text, const CDCState& state) = 0;
};

// A drawing surface: the operations that the painters use, forwarded to a backend.
class CDC {
public:
    explicit CDC(std::unique_ptr<CDCBackend> pBackend);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Makes the font current and returns the one current before (the surface's stock
    // font at first). A font that is not created leaves the surface as it is.
    CFont* SelectObject(CFont* pFont);
    CFont* GetCurrentFont() const { return m_pFont; }

    bool GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
    CSize GetTextExtent(const CString& str) const;

    // Outlines with the pen and fills with the brush; right and bottom are exclusive.
    bool Rectangle(LPCRECT lpRect);
    bool Rectangle(int x1, int y1, int x2, int y2);
    // Fills the rectangle with the colour, without an outline; right and bottom exclusive.
    // The surface's state does not change.
    void FillSolidRect(LPCRECT lpRect, COLORREF color);

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_state.bkMode; }
    UINT SetTextAlign(UINT nFlags);
    UINT GetTextAlign() const { return m_state.textAlign; }

    // With an opaque background the text's box (advance width by cell height) is filled
    // with the background colour first; the empty text draws nothing at all.
    bool TextOut(int x, int y, const CString& str);

    const CDCState& GetState() const { return m_state; }

    // The size that a stock font has on every surface.
    static LOGFONT StockLogFont();

protected:
    CDCBackend& Backend() const { return *m_pBackend; }

private:
    std::unique_ptr<CDCBackend> m_pBackend;
    CFont m_stockFont;
    CFont* m_pFont = nullptr;
    CDCState m_state;
};
