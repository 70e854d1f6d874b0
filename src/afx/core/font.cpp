/*
 * Fonts here are descriptions, not system objects: a creation stores the LOGFONT and takes a fresh
 * nonzero handle, and a deletion, explicit through DeleteObject or done by the destructor, sets
 * the handle back to 0. Each creation and deletion of a non-stock font is reported to the newest
 * observer that the calling thread added, if there is one. Stock fonts get a handle with no report
 * and refuse DeleteObject.
 */
#include "afx/core/font.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace {

// A stack per thread: only its back entry is told, so a nested recorder hides the ones outside it
// until it is removed.
thread_local std::vector<IFontObserver*> t_observers;

IFontObserver* Observer() {
    return t_observers.empty() ? nullptr : t_observers.back();
}

CFont::HFONT NextHandle() {
    // Starts at 1 so that 0 keeps meaning "not created"; being atomic, it gives every handle once,
    // even when fonts are made on several threads.
    static std::atomic<CFont::HFONT> s_next{1};
    return s_next.fetch_add(1);
}

} // namespace

CFont::~CFont() {
    Release(false);
}

bool CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       const char* lpszFacename) {
    LOGFONT lf;
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    if (lpszFacename != nullptr) {
        // At most 31 bytes are copied into a face name that starts all zero, so it stays
        // terminated; a null face name leaves it empty.
        std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    }
    return CreateFontIndirect(&lf);
}

bool CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    // As with any graphics object, a second creation without a delete is refused.
    if (lpLogFont == nullptr || m_hFont != 0) {
        return false;
    }
    m_logFont = *lpLogFont;
    // Terminates the face name even when the caller's LOGFONT filled all 32 bytes.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_hFont = NextHandle();
    if (IFontObserver* pObserver = Observer()) {
        pObserver->OnFontCreated(*this);
    }
    return true;
}

bool CFont::DeleteObject() {
    if (m_hFont == 0 || m_bStock) {
        return false;
    }
    // True tells the observer that the owner deleted the font; the destructor passes false.
    Release(true);
    return true;
}

void CFont::Release(bool bExplicit) {
    if (m_hFont == 0) {
        return;
    }
    IFontObserver* pObserver = Observer();
    if (!m_bStock && pObserver != nullptr) {
        pObserver->OnFontDeleted(*this, bExplicit);
    }
    // A stock font loses its handle here too, but it is never reported.
    m_hFont = 0;
}

void CFont::InitStockFont(CFont& font, const LOGFONT& logFont) {
    font.m_logFont = logFont;
    font.m_hFont = NextHandle();
    font.m_bStock = true;
}

void CFont::AddObserver(IFontObserver* pObserver) {
    t_observers.push_back(pObserver);
}

void CFont::RemoveObserver(IFontObserver* pObserver) {
    // Removes every copy of the pointer, so an observer added twice is gone after one call.
    std::erase(t_observers, pObserver);
}
