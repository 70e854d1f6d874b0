#pragma once

#include "afx/core/gdi.h"

#include <cstddef>

constexpr int LF_FACESIZE = 32;

// What a font request asks for. A positive height is the character cell height (ascent
// plus descent), a negative one the em size; 0 asks for the surface's default size.
struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = FW_DONTCARE;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = ANSI_CHARSET;
    BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
    BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = DEFAULT_PITCH;
    char lfFaceName[LF_FACESIZE] = {};
    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

class CFont;

// Sees fonts come and go on this thread; a recording surface listens so that a test can
// tell a font destroyed by its owner from one left to the destructor.
class IFontObserver {
public:
    virtual ~IFontObserver() = default;
    virtual void OnFontCreated(const CFont& font) = 0;
    virtual void OnFontDeleted(const CFont& font, bool bExplicit) = 0;
};

// A font as a description: creating it only records the request, and each surface
// realises the description when the font is selected into it. The handle tells created
// fonts apart; it is 0 while the font is not created.
class CFont {
public:
    using HFONT = std::size_t;

    CFont() = default;
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    bool CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                    const char* lpszFacename);
    bool CreateFontIndirect(const LOGFONT* lpLogFont);
    bool DeleteObject();

    HFONT GetSafeHandle() const { return m_hFont; }
    bool IsCreated() const { return m_hFont != 0; }
    const LOGFONT& GetLogFont() const { return m_logFont; }
    int GetHeight() const { return m_logFont.lfHeight; }
    int GetWeight() const { return m_logFont.lfWeight; }
    const char* GetFaceName() const { return m_logFont.lfFaceName; }

    // A surface's own font, there before anything is selected; never reported to the
    // observer and never destroyed by its users.
    static void InitStockFont(CFont& font, const LOGFONT& logFont);
    bool IsStock() const { return m_bStock; }

    // Observers of this thread's fonts: the latest added that is still there is told.
    // They may go in any order.
    static void AddObserver(IFontObserver* pObserver);
    static void RemoveObserver(IFontObserver* pObserver);

private:
    void Release(bool bExplicit);

    LOGFONT m_logFont;
    HFONT m_hFont = 0;
    bool m_bStock = false;
};
