/*
 * Checks what CTleGraphic's painters record on a recording surface instead of pixels. The template
 * view must draw the reference lines, black on white, in one fixed sequence whatever lines are
 * held. The verdict badge draws its frame, plus its word in the verdict's colours at a point set
 * by the view's size, except at text lengths 0 and 2 where only the frame appears. Every painter
 * must create its fonts before drawing, delete each once, and restore the font it was given. The
 * readers in recording.h find cells by the order of TextOut calls.
 */
#include "display/tlegraphic.h"

#include "recording.h"
#include "rules/tlelines.h"
#include "testname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>

using namespace displaytest;
using Kind = CRecordedOp::Kind;

namespace {

// Cell positions below are checked against this view.
const CRect kView(0, 0, 690, 80);

TEST(TemplateView, DrawsTheReferenceSetAsItIsBlackOnWhite) {
    CTleGraphic graphic;
    CRecordingDC dc;
    graphic.DrawTemplate(&dc, kView);
    const auto texts = TextOuts(dc);
    // 15 ruler numbers (column 1, the 13 multiples of 5 from 5 to 65, and 69) plus one text for
    // each of the 69 cells of both lines.
    ASSERT_EQ(texts.size(), 15u + 2 * 69);
    // A no-break space draws nothing, as in the debug grid: a blank cell.
    const auto shown = [](char c) {
        // The cast keeps a signed char from hiding bytes from 0x80 up, which must come out as an
        // empty text.
        return static_cast<unsigned char>(c) >= 0x80 ? std::string() : std::string(1, c);
    };
    for (int i = 0; i < 69; ++i) {
        const auto at = static_cast<size_t>(i);
        EXPECT_EQ(Cell(texts, kLine1, i).text, shown(tletest::kAo91Line1[at])) << i;
        EXPECT_EQ(Cell(texts, kLine2, i).text, shown(tletest::kAo91Line2[at])) << i;
        for (const Row row : {kNumbers, kLine1, kLine2}) {
            // The ruler has texts only at numbered columns, so its other indices are not looked
            // up.
            if (row != kNumbers || IsNumbered(i)) {
                EXPECT_EQ(PairOf(Cell(texts, row, i)), kNormal);
            }
        }
        EXPECT_EQ(Cell(texts, kLine1, i).point, (CPoint{15 + 10 * i, 36}));
    }
    // One pair for the whole grid.
    EXPECT_EQ(OpsOf(dc.Ops(), Kind::SetTextColor).size(), 1u);
    EXPECT_EQ(OpsOf(dc.Ops(), Kind::SetBkColor).size(), 1u);
}

// Returns all recorded operations, not only texts, so the comparison also covers colours, fonts
// and frames.
std::vector<CRecordedOp> RecordTemplate(const CTleGraphic& graphic) {
    CRecordingDC dc;
    graphic.DrawTemplate(&dc, kView);
    return dc.Ops();
}

// The lines set after the first recording must not change a single operation of the template.
TEST(TemplateView, IsTheSameWhateverTheHeldLines) {
    CTleGraphic graphic;
    const auto first = RecordTemplate(graphic);
    graphic.SetLines("1 ABC", "2 XYZ");
    EXPECT_EQ(RecordTemplate(graphic), first);
}

// GetSums returns true here and writes the code of each held line; the reference lines give 9 and
// 3.
TEST(TemplateView, ReferenceLinesHeldAsLinesGiveSums9And3) {
    CTleGraphic graphic;
    graphic.SetLines(tletest::kAo91Line1.c_str(), tletest::kAo91Line2.c_str());
    int code1 = 0;
    int code2 = 0;
    EXPECT_TRUE(graphic.GetSums(&code1, &code2));
    EXPECT_EQ(code1, 9);
    EXPECT_EQ(code2, 3);
}

struct BadgeCase {
    const char* name;
    CRect view;
    bool valid;
    // Decides whether the word is drawn: 0 and 2 give the frame alone, while 3, 10, 50 and 139
    // give the word.
    int textLength;
    const char* word; // nullptr: the frame only
    Pair pair;
    CPoint point;
};
void PrintTo(const BadgeCase& param, std::ostream* os) {
    *os << param.name;
}

class VerdictBadge : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(VerdictBadge, ShowsTheWordInItsColoursAtItsPoint) {
    const BadgeCase& bc = GetParam();
    CTleGraphic graphic;
    CRecordingDC dc;
    graphic.DrawVerdict(&dc, bc.view, bc.valid, bc.textLength);

    const auto frames = OpsOf(dc.Ops(), Kind::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    // The frame is the view itself, origin included, although the word's point ignores the origin.
    EXPECT_EQ(frames[0].rect, bc.view);
    // The baseline-centred alignment stays set on the surface after the call.
    EXPECT_EQ(dc.GetTextAlign(), TA_BASELINE | TA_CENTER);

    const auto texts = TextOuts(dc);
    if (bc.word == nullptr) {
        EXPECT_TRUE(texts.empty());
        return;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, bc.word);
    EXPECT_EQ(PairOf(texts[0]), bc.pair);
    // These points equal half the width and two thirds of the height, rounded down. For 77x32 that
    // is (38, 21), and for 100x40 it is (50, 26).
    EXPECT_EQ(texts[0].point, bc.point);
    EXPECT_EQ(texts[0].textAlign, TA_BASELINE | TA_CENTER);
    EXPECT_EQ(texts[0].fontHeight, 20);
    EXPECT_EQ(texts[0].fontWeight, FW_EXTRABOLD);
}

// A valid set shows blue on white; an invalid one shows the same red on yellow as a blank fault.
constexpr Pair kValidPair{RGB(0, 0, 255), RGB(255, 255, 255)};
constexpr Pair kInvalidPair{RGB(255, 0, 0), RGB(255, 255, 0)};

INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictBadge,
    ::testing::Values(
        BadgeCase{"valid 77x32", CRect(0, 0, 77, 32), true, 139, "VALID", kValidPair, {38, 21}},
        BadgeCase{
            "invalid 77x32", CRect(0, 0, 77, 32), false, 3, "INVALID", kInvalidPair, {38, 21}},
        BadgeCase{"valid with text length 3",
                  CRect(0, 0, 100, 40),
                  true,
                  3,
                  "VALID",
                  kValidPair,
                  {50, 26}},
        BadgeCase{"point ignores the view's offset",
                  CRect(10, 20, 87, 52),
                  false,
                  50,
                  "INVALID",
                  kInvalidPair,
                  {38, 21}},
        BadgeCase{"text length 2 valid gives the frame only",
                  CRect(0, 0, 77, 32),
                  true,
                  2,
                  nullptr,
                  {},
                  {}},
        BadgeCase{"text length 0 invalid gives the frame only",
                  CRect(0, 0, 77, 32),
                  false,
                  0,
                  nullptr,
                  {},
                  {}}),
    [](const auto& param) { return TestName(param.param.name); });

// Every painter: fonts created before anything is drawn, every created font destroyed once
// by its owner and never while it stands selected, the entry font selected back at the end,
// and text colour set before background colour.
struct PainterCase {
    const char* name;
    std::function<void(const CTleGraphic&, CDC*)> draw;
    std::vector<std::pair<int, int>> fonts; // height, weight, in the order of creation
};
void PrintTo(const PainterCase& param, std::ostream* os) {
    *os << param.name;
}

class PainterHygiene : public ::testing::TestWithParam<PainterCase> {};

TEST_P(PainterHygiene, LeavesTheSurfaceAsItFoundItAndNoFontBehind) {
    const PainterCase& pc = GetParam();
    CTleGraphic graphic;
    graphic.SetLines(tletest::kAo91Line1.c_str(), "2 x");
    CRecordingDC dc;
    CFont entry;
    // Height 30 matches no painter font, so it reveals both whether the entry font is selected
    // back and whether anything is drawn with it.
    entry.CreateFont(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                     CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, "Entry");
    dc.SelectObject(&entry);
    dc.Clear();

    pc.draw(graphic, &dc);
    // The painter must hand back the same font object it found.
    EXPECT_EQ(dc.GetCurrentFont(), &entry);

    const auto& ops = dc.Ops();
    const auto created = OpsOf(ops, Kind::CreateFont);
    // Fonts are compared by count and creation order, for example 16 normal, 16 bold and 19 bold
    // for both grids.
    ASSERT_EQ(created.size(), pc.fonts.size());
    for (size_t k = 0; k < created.size(); ++k) {
        EXPECT_EQ(created[k].fontHeight, pc.fonts[k].first);
        EXPECT_EQ(created[k].fontWeight, pc.fonts[k].second);
        EXPECT_EQ(created[k].faceName, "Arial");
    }
    std::map<int, int> deletions; // font id, times destroyed
    // Tracks the most recently selected font id, so deleting that id means destroying a font still
    // selected.
    int selected = -1;
    size_t lastCreate = 0;
    // Starts past the end, so a painter that draws nothing still passes the create-before-draw
    // check.
    size_t firstDraw = ops.size();
    size_t lastSelect = 0;
    for (size_t k = 0; k < ops.size(); ++k) {
        switch (ops[k].kind) {
        case Kind::CreateFont:
            lastCreate = k;
            break;
        case Kind::SelectObject:
            selected = ops[k].fontId;
            lastSelect = k;
            break;
        case Kind::DeleteObject:
            EXPECT_NE(ops[k].fontId, selected) << "operation " << k;
            ++deletions[ops[k].fontId];
            break;
        case Kind::TextOut:
        case Kind::Rectangle:
            firstDraw = std::min(firstDraw, k);
            break;
        default:
            break;
        }
    }
    EXPECT_LT(lastCreate, firstDraw);
    for (const CRecordedOp& op : created) {
        // operator[] inserts a zero for a font never deleted, which fails here. The size check
        // below then catches deleted ids that were not created by the painter.
        EXPECT_EQ(deletions[op.fontId], 1) << "font " << op.fontId;
    }
    EXPECT_EQ(deletions.size(), created.size());
    // The tail: the entry font back, then only fonts destroyed.
    EXPECT_EQ(ops[lastSelect].fontHeight, 30);
    for (size_t k = lastSelect + 1; k < ops.size(); ++k) {
        EXPECT_EQ(ops[k].kind, Kind::DeleteObject) << "operation " << k;
    }
    EXPECT_TRUE(OpsOf(ops, Kind::DestroyedUndeleted).empty());
    // Nothing is drawn with the entry font.
    for (const CRecordedOp& op : TextOuts(dc)) {
        EXPECT_NE(op.fontHeight, 30);
    }
    for (size_t k = 0; k < ops.size(); ++k) {
        if (ops[k].kind == Kind::SetBkColor) {
            // A background colour set as the very first operation has no predecessor, so that case
            // is stopped before k - 1 is read.
            ASSERT_GT(k, 0u);
            EXPECT_EQ(ops[k - 1].kind, Kind::SetTextColor) << "operation " << k;
        }
    }
    entry.DeleteObject();
}

INSTANTIATE_TEST_SUITE_P(
    Painters, PainterHygiene,
    ::testing::Values(PainterCase{"debug view",
                                  [](const CTleGraphic& g, CDC* pDC) { g.DrawDebug(pDC, kView); },
                                  {{16, FW_NORMAL}, {16, FW_BOLD}, {19, FW_BOLD}}},
                      PainterCase{
                          "template view",
                          [](const CTleGraphic& g, CDC* pDC) { g.DrawTemplate(pDC, kView); },
                          {{16, FW_NORMAL}, {16, FW_BOLD}, {19, FW_BOLD}}},
                      PainterCase{"verdict badge",
                                  [](const CTleGraphic& g, CDC* pDC) {
                                      // Invalid with text length 10, so the word is drawn and its
                                      // single font, 20 extra bold, is created.
                                      g.DrawVerdict(pDC, CRect(0, 0, 77, 32), false, 10);
                                  },
                                  {{20, FW_EXTRABOLD}}}),
    [](const auto& param) { return TestName(param.param.name); });

} // namespace
