/*
 * Implements the drawing surface as a thin front over a backend. The front keeps the only copy of
 * the drawing state and passes it to each primitive call. Each setter changes one field and then
 * notifies the backend, so a recording backend sees state changes and drawing calls in the order
 * they were made.
 */
#include "afx/core/dc.h"

#include <cstring>
#include <utility>

// The default ignores every change, so a backend that only draws need not override it.
void CDCBackend::DoStateChanged(Change /*change*/, const CDCState& /*state*/) {}

LOGFONT CDC::StockLogFont() {
    LOGFONT lf;
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strncpy(lf.lfFaceName, "Arial", LF_FACESIZE - 1);
    return lf;
}

// The stock font is made before its address and description are taken, so the state is complete
// before any SelectObject.
CDC::CDC(std::unique_ptr<CDCBackend> pBackend) : m_pBackend(std::move(pBackend)) {
    CFont::InitStockFont(m_stockFont, StockLogFont());
    m_pFont = &m_stockFont;
    m_state.font = m_stockFont.GetLogFont();
    m_state.hFont = m_stockFont.GetSafeHandle();
}

CDC::~CDC() = default;

CFont* CDC::SelectObject(CFont* pFont) {
    // Neither case notifies the backend or changes the state.
    if (pFont == nullptr || !pFont->IsCreated()) {
        return nullptr;
    }
    CFont* pPrevious = m_pFont;
    m_pFont = pFont;
    // The description is copied: a font destroyed while selected cannot leave the
    // surface pointing at nothing.
    m_state.font = pFont->GetLogFont();
    m_state.hFont = pFont->GetSafeHandle();
    m_pBackend->DoStateChanged(CDCBackend::Change::Font, m_state);
    return pPrevious;
}

bool CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const {
    if (lpMetrics == nullptr) {
        return false;
    }
    *lpMetrics = m_pBackend->DoGetTextMetrics(m_state);
    return true;
}

CSize CDC::GetTextExtent(const CString& str) const {
    return m_pBackend->DoGetTextExtent(str, m_state);
}

bool CDC::Rectangle(LPCRECT lpRect) {
    if (lpRect == nullptr) {
        return false;
    }
    m_pBackend->DoRectangle(*lpRect, m_state);
    return true;
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF color) {
    if (lpRect != nullptr) {
        // The colour is masked to its low 24 bits, so 0x01FF0000 reaches the backend as
        // 0x00FF0000.
        m_pBackend->DoFillSolidRect(*lpRect, color & 0x00FFFFFF, m_state);
    }
}

bool CDC::Rectangle(int x1, int y1, int x2, int y2) {
    const CRect rc(x1, y1, x2, y2);
    // Always passes a non-null rectangle, so this overload's result depends only on that check.
    return Rectangle(&rc);
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    // The old value is returned as it was stored, and the new one is masked before storing.
    const COLORREF previous = std::exchange(m_state.textColor, crColor & 0x00FFFFFF);
    m_pBackend->DoStateChanged(CDCBackend::Change::TextColor, m_state);
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF crColor) {
    const COLORREF previous = std::exchange(m_state.bkColor, crColor & 0x00FFFFFF);
    m_pBackend->DoStateChanged(CDCBackend::Change::BkColor, m_state);
    return previous;
}

int CDC::SetBkMode(int nBkMode) {
    // Any other mode returns 0 without notifying, leaving the previous mode in place.
    if (nBkMode != OPAQUE && nBkMode != TRANSPARENT) {
        return 0;
    }
    const int previous = std::exchange(m_state.bkMode, nBkMode);
    m_pBackend->DoStateChanged(CDCBackend::Change::BkMode, m_state);
    return previous;
}

UINT CDC::SetTextAlign(UINT nFlags) {
    // Flags are stored unchecked; the backend interprets them.
    const UINT previous = std::exchange(m_state.textAlign, nFlags);
    m_pBackend->DoStateChanged(CDCBackend::Change::TextAlign, m_state);
    return previous;
}

bool CDC::TextOut(int x, int y, const CString& str) {
    // Reports success whatever the backend draws, including for empty text.
    m_pBackend->DoTextOut(x, y, str, m_state);
    return true;
}
