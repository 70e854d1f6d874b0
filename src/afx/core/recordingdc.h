#pragma once

#include "afx/core/dc.h"

#include <map>
#include <string>
#include <vector>

// One call made on a recording surface, with its arguments and the state in force after
// it. Fonts are named by the order in which the surface first saw them (0 is the
// surface's stock font), so two recordings of the same drawing compare equal.
struct CRecordedOp {
    enum class Kind {
        CreateFont,
        DeleteObject,
        DestroyedUndeleted,
        SelectObject,
        GetTextMetrics,
        GetTextExtent,
        Rectangle,
        FillSolidRect,
        SetTextColor,
        SetBkColor,
        SetBkMode,
        SetTextAlign,
        TextOut,
    };

    Kind kind = Kind::TextOut;
    int fontId = 0; // the font created, deleted or in force
    int fontHeight = 0;
    int fontWeight = 0;
    std::string faceName;
    CRect rect;        // Rectangle, FillSolidRect
    COLORREF fill = 0; // FillSolidRect
    CPoint point;      // TextOut
    std::string text;  // TextOut, GetTextExtent
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    int bkMode = 0;
    UINT textAlign = 0;

    // One line such as: TextOut 15,31 "A" font=2 text=0000FF bk=00FFFF align=TOP|LEFT
    std::string ToString() const;

    friend bool operator==(const CRecordedOp&, const CRecordedOp&) = default;
};

// The recording backend. It draws nothing and measures text with a fixed rule, so that
// layouts are the same on every machine:
//   cell height tmHeight = lfHeight for a positive height; for a negative one (an em
//   size) the em size plus a fifth; 16 for 0;
//   internal leading = tmHeight / 6 (so 19 gives 3 and 12 gives 2);
//   every character is tmHeight / 2 wide (lfWidth when that is given).
class CRecordingBackend : public CDCBackend, private IFontObserver {
public:
    CRecordingBackend();
    ~CRecordingBackend() override;
    CRecordingBackend(const CRecordingBackend&) = delete;
    CRecordingBackend& operator=(const CRecordingBackend&) = delete;

    void DoStateChanged(Change change, const CDCState& state) override;
    void DoRectangle(const CRect& rect, const CDCState& state) override;
    void DoFillSolidRect(const CRect& rect, COLORREF color, const CDCState& state) override;
    void DoTextOut(int x, int y, const CString& text, const CDCState& state) override;
    TEXTMETRIC DoGetTextMetrics(const CDCState& state) override;
    CSize DoGetTextExtent(const CString& text, const CDCState& state) override;

    static TEXTMETRIC MetricsOf(const LOGFONT& font);
    static int CellHeightOf(const LOGFONT& font);
    static int CharWidthOf(const LOGFONT& font);

    // Names the surface's stock font 0 in the recording.
    void SetStockFont(CFont::HFONT hFont) { m_fontIds[hFont] = 0; }

    const std::vector<CRecordedOp>& Ops() const { return m_ops; }
    void Clear() { m_ops.clear(); }

private:
    void OnFontCreated(const CFont& font) override;
    void OnFontDeleted(const CFont& font, bool bExplicit) override;

    int FontId(CFont::HFONT hFont);
    CRecordedOp Op(CRecordedOp::Kind kind, const CDCState& state);

    std::map<CFont::HFONT, int> m_fontIds;
    int m_nNextFontId = 1;
    std::vector<CRecordedOp> m_ops;
};

// A surface that records. Fonts created or destroyed on this thread while it lives are
// recorded too; when recording surfaces nest, the newest one hears of fonts.
class CRecordingDC : public CDC {
public:
    CRecordingDC();

    const std::vector<CRecordedOp>& Ops() const { return m_pRecorder->Ops(); }
    void Clear() { m_pRecorder->Clear(); }
    // The whole recording, one operation a line.
    std::string Dump() const;

private:
    CRecordingDC(std::unique_ptr<CRecordingBackend> pRecorder);
    CRecordingBackend* m_pRecorder;
};
