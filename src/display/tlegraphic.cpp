#include "display/tlegraphic.h"

#include "display/dialogcommands.h"

#include "afx/core/dc.h"
#include "afx/core/font.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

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
    friend constexpr bool operator==(const ColourPair&, const ColourPair&) = default;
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

// The colour pair of each mark, in the order of EMark.
constexpr ColourPair kMarkPairs[] = {
    kNormal,        // None
    kBlankFault,    // Blank
    kPointFault1,   // Point1
    kMinusFault,    // Sign
    kPointFault2,   // Point2
    kChecksumFault, // Checksum
    kFieldFault,    // Field
};
static_assert(std::size(kMarkPairs) == static_cast<size_t>(EMark::Field) + 1,
              "every mark has its colour pair");

const ColourPair& MarkPair(EMark mark) {
    return kMarkPairs[static_cast<size_t>(mark)];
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
    int y1;
    int y2;
    int row; // the height of a line's row
    int X(int nIndex) const { return left + kGridIndent + nIndex * step; }
    CRect Cell(int nIndex, int y) const { return CRect(X(nIndex), y, X(nIndex) + step, y + row); }
};

// The ruler above the lines: the number of every fifth column (and of the first and the
// last), the tens in bold, over a tick at every column, longer at the fives and tens. The
// numbers are as tall as the lines' small letters at least; a number on every column
// would have to be squeezed into the column step.
constexpr int kRulerTop = 14; // where the ruler's band ends the lines' rows begin below it
constexpr int kRulerHeight = 16;
constexpr int kCellHeight = 19;
constexpr int kTick = 3;
constexpr int kLongTick = 6;

bool IsNumbered(int nIndex) {
    const int column = nIndex + 1;
    return column == 1 || column % 5 == 0 || column == kColumns;
}

GridLayout LayOutGrid(const CRect& rcView, int hb) {
    GridLayout grid{};
    grid.step = rcView.Width() / kStepDivisor;
    grid.left = rcView.left;
    grid.y1 = rcView.top + kRulerTop + hb;
    grid.y2 = grid.y1 + hb;
    grid.row = hb;
    return grid;
}

// The grid's faces created and measured on pDC and the grid laid out with them. The cells'
// face stays selected; pEntryFont is the face that stood before, which the caller selects
// back before the faces go.
struct GridFonts {
    CFont ruler;
    CFont rulerTens;
    CFont cells;
};
GridLayout SetUpGrid(const CTleGraphic& graphic, CDC* pDC, const CRect& rcView, GridFonts& fonts,
                     CFont*& pEntryFont) {
    CreateGridFont(fonts.ruler, kRulerHeight, FW_NORMAL);
    CreateGridFont(fonts.rulerTens, kRulerHeight, FW_BOLD);
    CreateGridFont(fonts.cells, kCellHeight, FW_BOLD);
    pEntryFont = pDC->SelectObject(&fonts.cells);
    return LayOutGrid(rcView, graphic.GetRowHeight(pDC));
}

void DeleteGridFonts(CDC* pDC, GridFonts& fonts, CFont* pEntryFont) {
    pDC->SelectObject(pEntryFont);
    fonts.ruler.DeleteObject();
    fonts.rulerTens.DeleteObject();
    fonts.cells.DeleteObject();
}

void DrawRuler(CDC* pDC, const GridLayout& grid, GridFonts& fonts) {
    const int tickBottom = grid.y1 - 1;
    for (int i = 0; i < kColumns; ++i) {
        const int x = grid.X(i) + grid.step / 2;
        const int length = (i + 1) % 5 == 0 ? kLongTick : kTick;
        const CRect tick(x, tickBottom - length, x + 1, tickBottom);
        pDC->FillSolidRect(&tick, kBlack);
        if (!IsNumbered(i)) {
            continue;
        }
        pDC->SelectObject((i + 1) % 10 == 0 ? &fonts.rulerTens : &fonts.ruler);
        CString str;
        str.Format("%d", i + 1);
        const int width = pDC->GetTextExtent(str).cx;
        pDC->TextOut(x - width / 2, tickBottom - kLongTick - 1 - kRulerHeight, str);
        // The first number takes the colours the surface had on entry; all after it, and
        // the cells, stand in the normal pair.
        if (i == 0) {
            SetPair(pDC, kNormal);
        }
    }
    pDC->SelectObject(&fonts.cells);
}

bool IsNotTypedYet(const CTleModel& model, int line) {
    return model.Length(line) == 0;
}

// The frame, the ruler and the two lines; with a model, each cell in its mark's colour
// pair, the whole cell filled even where no character is drawn (a blank, a byte from 0x80
// up, the missing columns of a short line).
void DrawGrid(const CTleGraphic& graphic, CDC* pDC, const CRect& rcView, const char* pszLine1,
              const char* pszLine2, const CTleModel* pModel) {
    GridFonts fonts;
    CFont* pEntryFont = nullptr;
    const GridLayout grid = SetUpGrid(graphic, pDC, rcView, fonts, pEntryFont);

    pDC->Rectangle(rcView);
    DrawRuler(pDC, grid, fonts);

    // The ruler left the normal pair; a pair is set only where it changes.
    ColourPair current = kNormal;
    for (int i = 0; i < kColumns; ++i) {
        for (int line = 1; line <= 2; ++line) {
            const int y = line == 1 ? grid.y1 : grid.y2;
            CString str = CellText(DebugCell((line == 1 ? pszLine1 : pszLine2)[i]));
            // An empty line is nothing read yet, not a line missing every column.
            const bool bMarked = pModel != nullptr && !IsNotTypedYet(*pModel, line);
            const EMark mark = bMarked ? pModel->Mark(line, i) : EMark::None;
            if (pModel != nullptr && i == kColumns - 1 && pModel->Length(line) > kColumns) {
                str += kMoreFollows;
            }
            const ColourPair& pair = MarkPair(mark);
            if (mark != EMark::None) {
                const CRect cell = grid.Cell(i, y);
                pDC->FillSolidRect(&cell, pair.back);
            }
            if (pair != current) {
                SetPair(pDC, pair);
                current = pair;
            }
            pDC->TextOut(grid.X(i), y, str);
        }
    }
    if (current != kNormal) {
        SetPair(pDC, kNormal);
    }

    DeleteGridFonts(pDC, fonts, pEntryFont);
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
    // The sums are traced on every paint; the checksum marks are the model's.
    int code1 = 0;
    int code2 = 0;
    GetSums(&code1, &code2);
    DrawGrid(*this, pDC, rcView, m_szLine1, m_szLine2, &m_model);
}

CString CTleGraphic::GetDebugTip(CDC* pDC, CRect rcView, CPoint point) const {
    GridFonts fonts;
    CFont* pEntryFont = nullptr;
    const GridLayout grid = SetUpGrid(*this, pDC, rcView, fonts, pEntryFont);
    DeleteGridFonts(pDC, fonts, pEntryFont);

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
    if (IsNotTypedYet(m_model, line)) {
        CString str;
        str.Format("line %d, column %d\nline %d not typed yet", line, index + 1, line);
        return str;
    }
    return CString(tlemodel::CellText(m_model, line, index, kDialogCommands).c_str());
}

CRect CTleGraphic::GetCellRect(CDC* pDC, CRect rcView, int line, int index) const {
    GridFonts fonts;
    CFont* pEntryFont = nullptr;
    const GridLayout grid = SetUpGrid(*this, pDC, rcView, fonts, pEntryFont);
    DeleteGridFonts(pDC, fonts, pEntryFont);
    return grid.Cell(index, line == 1 ? grid.y1 : grid.y2);
}

void CTleGraphic::DrawTemplate(CDC* pDC, CRect rcView) const {
    // The debug grid's drawing, without marks: a no-break space shows as a blank cell.
    DrawGrid(*this, pDC, rcView, kTemplate1, kTemplate2, nullptr);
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
