#include "display/tlegraphic.h"

#include "afx/core/dc.h"
#include "afx/core/font.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

// The sums trace is for whoever debugs the display; enable it with
// QT_LOGGING_RULES="orvanta.display.debug=true".
Q_LOGGING_CATEGORY(lcDisplay, "orvanta.display", QtWarningMsg)

namespace {

constexpr int kColumns = CTleChecker::kLineLength;
constexpr int kBufferSize = 81;
// The grid's step divides the view by 68, so the last column sits one step further
// right than an even split would put it.
constexpr int kStepDivisor = 68;
constexpr int kGridIndent = 15;

// A known-good set of AO-91, with the no-break spaces (0xA0) that pasted text brings.
constexpr char kTemplate1[] = "1 43017U 17073E\xA0\xA0 18004.50934508\xA0 .00000557\xA0"
                              " 00000-0\xA0 48727-4 0\xA0 9999";
constexpr char kTemplate2[] = "2 43017\xA0 97.6961 302.6011 0262055\xA0 84.4275 278.6759"
                              " 14.77823083\xA0 6933";
static_assert(sizeof(kTemplate1) == kColumns + 1 && sizeof(kTemplate2) == kColumns + 1);

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

struct ColourPair {
    COLORREF text;
    COLORREF back;
};
constexpr ColourPair kNormal{kBlack, kWhite};
constexpr ColourPair kBlankFault{kRed, kYellow};
constexpr ColourPair kPointFault1{kGreen, kYellow};
constexpr ColourPair kMinusFault{kBlue, kYellow};
constexpr ColourPair kPointFault2{kBlue, kYellow};
constexpr ColourPair kChecksumFault{kWhite, kBlack};
// Every other error: a field's column, the line number, the catalog number, the missing
// columns of a short line and column 69 of a long one.
constexpr ColourPair kFieldFault{kWhite, RGB(176, 0, 176)};

ColourPair MarkPair(EMark mark) {
    switch (mark) {
    case EMark::Blank:
        return kBlankFault;
    case EMark::Point1:
        return kPointFault1;
    case EMark::Sign:
        return kMinusFault;
    case EMark::Point2:
        return kPointFault2;
    case EMark::Checksum:
        return kChecksumFault;
    case EMark::Field:
        return kFieldFault;
    case EMark::None:
        break;
    }
    return kNormal;
}

void SetPair(CDC* pDC, const ColourPair& pair) {
    pDC->SetTextColor(pair.text);
    pDC->SetBkColor(pair.back);
}

void CreateGridFont(CFont& font, int nHeight, int nWeight, int nWidth = 0) {
    font.CreateFont(nHeight, nWidth, 0, 0, nWeight, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

// Bytes from 0x80 up are no characters of the format: the debug view shows them as
// nothing and tests them as the zero byte.
char DebugCell(char c) {
    return static_cast<unsigned char>(c) >= 0x80 ? '\0' : c;
}

CString CellText(char c) {
    return c == '\0' ? CString() : CString(c);
}

// Shown after the character in column 69 of a line that goes on: more follows.
constexpr char kMoreFollows = '\xBB';

struct GridLayout {
    int step;
    int left;
    int y0;
    int y1;
    int y2;
    int row; // the height of a line's row
    int X(int nIndex) const { return left + kGridIndent + nIndex * step; }
};

constexpr int kRulerHeight = 12;
constexpr int kCellHeight = 19;
// Free pixels between one column's number and the next.
constexpr int kRulerGap = 2;

// Narrows the ruler's face (selected) to the column step, so that each two-digit number
// keeps a gap to the next: the face that stands in for the grid's own runs wider than
// the one the grid was laid out for, and the numbers ran together. Digits of one face
// are about equally wide: the widest digit twice bounds every number. pEntryFont stands
// selected while the face is replaced, as a selected font must not be destroyed.
void NarrowRulerFont(CDC* pDC, CFont& font, const CRect& rcView, CFont* pEntryFont) {
    const int nRoom = rcView.Width() / kStepDivisor - kRulerGap;
    CString strWidest = "00";
    int nDigit = 0;
    for (char c = '0'; c <= '9'; ++c) {
        const int n = pDC->GetTextExtent(CString(c)).cx;
        if (n > nDigit) {
            nDigit = n;
            strWidest = CString(c, 2);
        }
    }
    const int nWidest = pDC->GetTextExtent(strWidest).cx;
    if (nWidest <= nRoom || nWidest <= 0) {
        return;
    }
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    // Narrower than half its width a face no longer reads.
    const int nFloor = std::max(1, tm.tmAveCharWidth / 2);
    for (int nWidth = std::max(nFloor, tm.tmAveCharWidth * std::max(nRoom, 0) / nWidest);;
         --nWidth) {
        pDC->SelectObject(pEntryFont);
        font.DeleteObject();
        CreateGridFont(font, kRulerHeight, FW_NORMAL, nWidth);
        pDC->SelectObject(&font);
        if (nWidth <= nFloor || pDC->GetTextExtent(strWidest).cx <= nRoom) {
            break;
        }
    }
}

GridLayout LayOutGrid(const CRect& rcView, int hs, int hb) {
    GridLayout grid{};
    grid.step = rcView.Width() / kStepDivisor;
    grid.left = rcView.left;
    grid.y0 = rcView.top + hs;
    grid.y1 = grid.y0 + hb;
    grid.y2 = grid.y1 + hb;
    grid.row = hb;
    return grid;
}

// The grid's two faces created and measured on pDC, the ruler's narrowed to the column
// step, and the grid laid out with them. The cells' face stays selected; pEntryFont is the
// face that stood before, which the caller selects back before the faces go.
GridLayout SetUpGrid(const CTleGraphic& graphic, CDC* pDC, const CRect& rcView, CFont& fontSmall,
                     CFont& fontBig, CFont*& pEntryFont) {
    CreateGridFont(fontSmall, kRulerHeight, FW_NORMAL);
    CreateGridFont(fontBig, kCellHeight, FW_BOLD);
    pEntryFont = pDC->SelectObject(&fontSmall);
    const int hs = graphic.GetRowHeight(pDC);
    NarrowRulerFont(pDC, fontSmall, rcView, pEntryFont);
    pDC->SelectObject(&fontBig);
    return LayOutGrid(rcView, hs, graphic.GetRowHeight(pDC));
}

} // namespace

CTleGraphic::CTleGraphic() {
    std::memset(m_szLine1, 0, sizeof(m_szLine1));
    std::memset(m_szLine2, 0, sizeof(m_szLine2));
    m_model.Diagnose({}, {});
}

void CTleGraphic::SetLines(const char* line1, const char* line2) {
    const size_t n1 = std::min(std::strlen(line1), static_cast<size_t>(kColumns));
    std::memset(m_szLine1, 0, sizeof(m_szLine1));
    std::memset(m_szLine2, 0, sizeof(m_szLine2));
    std::memcpy(m_szLine1, line1, n1);
    const size_t n2 = std::min(std::strlen(line2), static_cast<size_t>(kColumns));
    std::memcpy(m_szLine2, line2, n2);
    // The rules model sees the lines whole, so a line too long is marked as one.
    m_model.Diagnose(line1, line2);
}

bool CTleGraphic::GetSums(int* pCode1, int* pCode2) const {
    const bool bSum1 = m_checker.CheckSum(m_szLine1, pCode1);
    const bool bSum2 = m_checker.CheckSum(m_szLine2, pCode2);
    qCDebug(lcDisplay, "Sums: %d - %d", *pCode1, *pCode2);
    return bSum1 && bSum2;
}

int CTleGraphic::GetRowHeight(CDC* pDC) const {
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    return tm.tmHeight + tm.tmInternalLeading;
}

void CTleGraphic::DrawDebug(CDC* pDC, CRect rcView) const {
    CFont fontSmall;
    CFont fontBig;
    CFont* pEntryFont = nullptr;
    const GridLayout grid = SetUpGrid(*this, pDC, rcView, fontSmall, fontBig, pEntryFont);

    pDC->Rectangle(rcView);

    // The sums are traced on every paint; the checksum marks are the model's.
    int code1 = 0;
    int code2 = 0;
    GetSums(&code1, &code2);

    CString str;
    for (int i = 0; i < kColumns; ++i) {
        const int x = grid.X(i);

        str.Format("%2d", i + 1);
        pDC->SelectObject(&fontSmall);
        pDC->TextOut(x, grid.y0, str);
        pDC->SelectObject(&fontBig);

        // Each cell in the colour pair of the rules model's mark.
        for (int line = 1; line <= 2; ++line) {
            SetPair(pDC, kNormal);
            str = CellText(DebugCell((line == 1 ? m_szLine1 : m_szLine2)[i]));
            if (i == kColumns - 1 && m_model.Length(line) > kColumns) {
                str += kMoreFollows;
            }
            const EMark mark = m_model.Mark(line, i);
            if (mark != EMark::None) {
                SetPair(pDC, MarkPair(mark));
            }
            pDC->TextOut(x, line == 1 ? grid.y1 : grid.y2, str);
        }

        SetPair(pDC, kNormal);
    }

    pDC->SelectObject(pEntryFont);
    fontSmall.DeleteObject();
    fontBig.DeleteObject();
}

CString CTleGraphic::GetDebugTip(CDC* pDC, CRect rcView, CPoint point) const {
    CFont fontSmall;
    CFont fontBig;
    CFont* pEntryFont = nullptr;
    const GridLayout grid = SetUpGrid(*this, pDC, rcView, fontSmall, fontBig, pEntryFont);
    pDC->SelectObject(pEntryFont);
    fontSmall.DeleteObject();
    fontBig.DeleteObject();

    // A cell reaches from its column's x to the next column's, and down one row.
    int line = 0;
    if (point.y >= grid.y1 && point.y < grid.y1 + grid.row) {
        line = 1;
    } else if (point.y >= grid.y2 && point.y < grid.y2 + grid.row) {
        line = 2;
    }
    if (line == 0 || grid.step <= 0 || point.x < grid.X(0)) {
        return CString();
    }
    const int index = (point.x - grid.X(0)) / grid.step;
    if (index >= kColumns) {
        return CString();
    }
    return CString(tlemodel::CellText(m_model, line, index).c_str());
}

void CTleGraphic::DrawTemplate(CDC* pDC, CRect rcView) const {
    char szTemplate1[kColumns + 1];
    char szTemplate2[kColumns + 1];
    std::memcpy(szTemplate1, kTemplate1, sizeof(szTemplate1));
    std::memcpy(szTemplate2, kTemplate2, sizeof(szTemplate2));

    CFont fontSmall;
    CFont fontBig;
    CFont* pEntryFont = nullptr;
    const GridLayout grid = SetUpGrid(*this, pDC, rcView, fontSmall, fontBig, pEntryFont);

    pDC->Rectangle(rcView);

    SetPair(pDC, kNormal);

    CString str;
    for (int i = 0; i < kColumns; ++i) {
        const int x = grid.X(i);
        str.Format("%2d", i + 1);
        pDC->SelectObject(&fontSmall);
        pDC->TextOut(x, grid.y0, str);
        pDC->SelectObject(&fontBig);
        // Drawn as they are: a no-break space shows as a blank cell.
        str = CellText(szTemplate1[i]);
        pDC->TextOut(x, grid.y1, str);
        str = CellText(szTemplate2[i]);
        pDC->TextOut(x, grid.y2, str);
    }

    pDC->SelectObject(pEntryFont);
    fontSmall.DeleteObject();
    fontBig.DeleteObject();
}

void CTleGraphic::DrawVerdict(CDC* pDC, CRect rcView, bool valid, int textLength) const {
    CString str;
    CFont fontBadge;
    fontBadge.CreateFont(20, 0, 0, 0, FW_EXTRABOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                         CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    CFont* pEntryFont = pDC->SelectObject(&fontBadge);

    pDC->Rectangle(rcView);
    pDC->SetTextAlign(TA_BASELINE | TA_CENTER);

    // Two characters or fewer cannot be a set worth judging: the badge stays empty.
    if (textLength > 2) {
        if (valid) {
            str = "VALID";
            SetPair(pDC, {kBlue, kWhite});
        } else {
            SetPair(pDC, {kRed, kYellow});
            str = "INVALID";
        }
        // From width and height alone: the dialog passes client rectangles at 0,0.
        pDC->TextOut(rcView.Width() / 2, (2 * rcView.Height()) / 3, str);
    }

    pDC->SelectObject(pEntryFont);
    fontBadge.DeleteObject();
}
