/*
 * Records each call on a surface as a CRecordedOp and draws nothing. The CDC base calls the
 * backend's Do methods; each one takes a snapshot of the state through Op and appends it to the
 * list. Font creations and deletions come in through the observer interface that the constructor
 * registers. FontId renumbers handles in the order they are first seen, with 0 for the stock font.
 * Text is measured by fixed integer rules, so results repeat exactly, and Dump prints one ToString
 * line per operation.
 */
#include "afx/core/recordingdc.h"

#include <cstdio>
#include <utility>

namespace {

const char* KindName(CRecordedOp::Kind kind) {
    switch (kind) {
    case CRecordedOp::Kind::CreateFont:
        return "CreateFont";
    case CRecordedOp::Kind::DeleteObject:
        return "DeleteObject";
    case CRecordedOp::Kind::DestroyedUndeleted:
        return "DestroyedUndeleted";
    case CRecordedOp::Kind::SelectObject:
        return "SelectObject";
    case CRecordedOp::Kind::GetTextMetrics:
        return "GetTextMetrics";
    case CRecordedOp::Kind::GetTextExtent:
        return "GetTextExtent";
    case CRecordedOp::Kind::Rectangle:
        return "Rectangle";
    case CRecordedOp::Kind::FillSolidRect:
        return "FillSolidRect";
    case CRecordedOp::Kind::SetTextColor:
        return "SetTextColor";
    case CRecordedOp::Kind::SetBkColor:
        return "SetBkColor";
    case CRecordedOp::Kind::SetBkMode:
        return "SetBkMode";
    case CRecordedOp::Kind::SetTextAlign:
        return "SetTextAlign";
    case CRecordedOp::Kind::TextOut:
        return "TextOut";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

// The vertical bits are read first, then the horizontal: TA_BASELINE|TA_CENTER (30) gives
// 30&24=24, BASELINE, and 30&6=6, CENTER; TA_BOTTOM alone (8) gives "BOTTOM|LEFT".
std::string AlignName(UINT align) {
    std::string name;
    switch (align & TA_VERT_MASK) {
    case TA_BASELINE:
        name = "BASELINE";
        break;
    case TA_BOTTOM:
        name = "BOTTOM";
        break;
    default:
        name = "TOP";
        break;
    }
    switch (align & TA_HORZ_MASK) {
    case TA_CENTER:
        return name + "|CENTER";
    case TA_RIGHT:
        return name + "|RIGHT";
    default:
        return name + "|LEFT";
    }
}

// Printable bytes as they are, everything else as \xNN, so a dump stays one line of ASCII.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped as well, so the closing quote can't be mistaken; a
        // tab becomes \x09.
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\x%02X", u);
            out += buf;
        }
    }
    return out + "\"";
}

std::string Hex(COLORREF c) {
    char buf[16];
    // Six hex digits in the packed BBGGRR order: RGB(255,0,0) prints "0000FF", while CLR_DEFAULT
    // prints all eight digits, "FF000000".
    std::snprintf(buf, sizeof(buf), "%06X", static_cast<unsigned>(c));
    return buf;
}

} // namespace

std::string CRecordedOp::ToString() const {
    std::string line = KindName(kind);
    char buf[96];
    switch (kind) {
    // Font lines return early with only the font's own fields and without the state suffix that
    // the other kinds get.
    case Kind::CreateFont:
        std::snprintf(buf, sizeof(buf), " font=%d %s/%d/%d", fontId, faceName.c_str(), fontHeight,
                      fontWeight);
        return line + buf;
    case Kind::DeleteObject:
    case Kind::DestroyedUndeleted:
        std::snprintf(buf, sizeof(buf), " font=%d", fontId);
        return line + buf;
    case Kind::Rectangle:
        std::snprintf(buf, sizeof(buf), " %d,%d,%d,%d", rect.left, rect.top, rect.right,
                      rect.bottom);
        line += buf;
        break;
    case Kind::FillSolidRect:
        std::snprintf(buf, sizeof(buf), " %d,%d,%d,%d %s", rect.left, rect.top, rect.right,
                      rect.bottom, Hex(fill).c_str());
        line += buf;
        break;
    case Kind::TextOut:
        std::snprintf(buf, sizeof(buf), " %d,%d ", point.x, point.y);
        line += buf + Quoted(text);
        break;
    case Kind::GetTextExtent:
        line += ' ';
        line += Quoted(text);
        break;
    default:
        break;
    }
    // Every other kind ends with the state in force after the call; the transparent flag appears
    // only for that mode.
    std::snprintf(buf, sizeof(buf), " font=%d text=%s bk=%s%s align=", fontId,
                  Hex(textColor).c_str(), Hex(bkColor).c_str(),
                  bkMode == TRANSPARENT ? " transparent" : "");
    return line + buf + AlignName(textAlign);
}

CRecordingBackend::CRecordingBackend() {
    // Makes this backend the newest observer on the constructing thread; the destructor removes
    // it, so fonts are no longer reported to a destroyed recorder.
    CFont::AddObserver(this);
}

CRecordingBackend::~CRecordingBackend() {
    CFont::RemoveObserver(this);
}

int CRecordingBackend::FontId(CFont::HFONT hFont) {
    auto it = m_fontIds.find(hFont);
    if (it != m_fontIds.end()) {
        return it->second;
    }
    // A font first seen when selected was made before this surface: the stock font when
    // nothing else has been seen, otherwise a fresh number.
    const int id = m_fontIds.empty() ? 0 : m_nNextFontId++;
    m_fontIds.emplace(hFont, id);
    return id;
}

CRecordedOp CRecordingBackend::Op(CRecordedOp::Kind kind, const CDCState& state) {
    CRecordedOp op;
    op.kind = kind;
    // FontId can hand out a new number as a side effect, so the order of the recorded calls
    // decides the numbering.
    op.fontId = FontId(state.hFont);
    op.fontHeight = state.font.lfHeight;
    op.fontWeight = state.font.lfWeight;
    op.faceName = state.font.lfFaceName;
    op.textColor = state.textColor;
    op.bkColor = state.bkColor;
    op.bkMode = state.bkMode;
    op.textAlign = state.textAlign;
    return op;
}

void CRecordingBackend::OnFontCreated(const CFont& font) {
    // A created font always takes the next number and overwrites any entry for its handle.
    const int id = m_nNextFontId++;
    m_fontIds[font.GetSafeHandle()] = id;
    CRecordedOp op;
    op.kind = CRecordedOp::Kind::CreateFont;
    op.fontId = id;
    op.fontHeight = font.GetHeight();
    op.fontWeight = font.GetWeight();
    op.faceName = font.GetFaceName();
    m_ops.push_back(std::move(op));
}

void CRecordingBackend::OnFontDeleted(const CFont& font, bool bExplicit) {
    CRecordedOp op;
    op.kind = bExplicit ? CRecordedOp::Kind::DeleteObject : CRecordedOp::Kind::DestroyedUndeleted;
    // A font that is deleted without ever being seen gets a number here, through the same rule as
    // a selection.
    op.fontId = FontId(font.GetSafeHandle());
    m_ops.push_back(std::move(op));
}

void CRecordingBackend::DoStateChanged(Change change, const CDCState& state) {
    switch (change) {
    case Change::Font:
        m_ops.push_back(Op(CRecordedOp::Kind::SelectObject, state));
        break;
    case Change::TextColor:
        m_ops.push_back(Op(CRecordedOp::Kind::SetTextColor, state));
        break;
    case Change::BkColor:
        m_ops.push_back(Op(CRecordedOp::Kind::SetBkColor, state));
        break;
    case Change::BkMode:
        m_ops.push_back(Op(CRecordedOp::Kind::SetBkMode, state));
        break;
    case Change::TextAlign:
        m_ops.push_back(Op(CRecordedOp::Kind::SetTextAlign, state));
        break;
    }
}

void CRecordingBackend::DoRectangle(const CRect& rect, const CDCState& state) {
    CRecordedOp op = Op(CRecordedOp::Kind::Rectangle, state);
    op.rect = rect;
    m_ops.push_back(std::move(op));
}

void CRecordingBackend::DoFillSolidRect(const CRect& rect, COLORREF color, const CDCState& state) {
    CRecordedOp op = Op(CRecordedOp::Kind::FillSolidRect, state);
    op.rect = rect;
    op.fill = color;
    m_ops.push_back(std::move(op));
}

void CRecordingBackend::DoTextOut(int x, int y, const CString& text, const CDCState& state) {
    CRecordedOp op = Op(CRecordedOp::Kind::TextOut, state);
    op.point = CPoint{x, y};
    op.text = text.str();
    m_ops.push_back(std::move(op));
}

int CRecordingBackend::CellHeightOf(const LOGFONT& font) {
    if (font.lfHeight > 0) {
        return font.lfHeight;
    }
    if (font.lfHeight < 0) {
        // An em size plus a fifth, with truncating division: -15 gives 15+3=18, and -16 gives
        // 16+3=19.
        return -font.lfHeight + -font.lfHeight / 5;
    }
    return 16;
}

int CRecordingBackend::CharWidthOf(const LOGFONT& font) {
    // Half the cell height unless lfWidth is positive: a cell of 19 gives 9.
    return font.lfWidth > 0 ? font.lfWidth : CellHeightOf(font) / 2;
}

TEXTMETRIC CRecordingBackend::MetricsOf(const LOGFONT& font) {
    TEXTMETRIC tm;
    tm.tmHeight = CellHeightOf(font);
    // For a cell of 19: internal leading 19/6=3, descent 19/5=3, ascent 16.
    tm.tmInternalLeading = tm.tmHeight / 6;
    tm.tmDescent = tm.tmHeight / 5;
    tm.tmAscent = tm.tmHeight - tm.tmDescent;
    tm.tmAveCharWidth = CharWidthOf(font);
    tm.tmMaxCharWidth = tm.tmAveCharWidth;
    // A font that asks for no weight is reported as normal weight.
    tm.tmWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    return tm;
}

TEXTMETRIC CRecordingBackend::DoGetTextMetrics(const CDCState& state) {
    m_ops.push_back(Op(CRecordedOp::Kind::GetTextMetrics, state));
    return MetricsOf(state.font);
}

CSize CRecordingBackend::DoGetTextExtent(const CString& text, const CDCState& state) {
    CRecordedOp op = Op(CRecordedOp::Kind::GetTextExtent, state);
    op.text = text.str();
    m_ops.push_back(std::move(op));
    // Width is the length times one fixed character width: five characters in a -16 font give
    // 5×9=45 wide and 19 high.
    return CSize{text.GetLength() * CharWidthOf(state.font), MetricsOf(state.font).tmHeight};
}

// Delegates so that the backend is moved into the base before m_pRecorder is taken back from it.
CRecordingDC::CRecordingDC() : CRecordingDC(std::make_unique<CRecordingBackend>()) {}

CRecordingDC::CRecordingDC(std::unique_ptr<CRecordingBackend> pRecorder)
    : CDC(std::move(pRecorder)), m_pRecorder(static_cast<CRecordingBackend*>(&Backend())) {
    m_pRecorder->SetStockFont(GetState().hFont);
}

std::string CRecordingDC::Dump() const {
    std::string out;
    for (const CRecordedOp& op : Ops()) {
        out += op.ToString();
        out += '\n';
    }
    return out;
}
