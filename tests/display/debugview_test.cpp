/*
 * Checks the debug view of CTleGraphic by drawing into a CRecordingDC and reading back the
 * recorded text outputs, fills and font operations. DrawDebugOf sets the two lines, draws into
 * kView and returns the text outputs. Cell and PairOf then pick one cell of the numbers row or a
 * line row, with its text and colours, and FaultCells gathers every line cell whose pair is not
 * kNormal. The fault tests alter one character of a known-good pair of lines and expect exactly
 * that cell to change colour. The layout tests derive each cell's position from the view
 * rectangle, and the tip tests ask GetDebugTip for the words of the cell under a point.
 */
#include "display/tlegraphic.h"

#include "display/dialogcommands.h"
#include "recording.h"
#include "rules/tlelines.h"
#include "rules/tlemodel.h"
#include "testname.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>
#include <set>
#include <string>
#include <utility>

using namespace displaytest;
using tletest::kAo91Line1;
using tletest::kAo91Line2;
using tletest::Plain;
using tletest::With;

namespace {

// The step is the width over 68, truncated: 690 / 68 = 10.14 gives 10, with the first column at x
// 15 (see the layout cases).
const CRect kView(0, 0, 690, 80); // a column step of 10

// The cells of the two line rows whose pair is not the normal one.
std::set<std::pair<int, int>> FaultCells(const std::vector<CRecordedOp>& texts) {
    // Keys are (row, zero-based index) pairs, so a test can compare whole sets, and a fault
    // anywhere else in either row makes the sets differ.
    std::set<std::pair<int, int>> cells;
    // 69 is the length of a full line; indices run from 0 to 68, and the column is the index + 1.
    for (int i = 0; i < 69; ++i) {
        for (const Row row : {kLine1, kLine2}) {
            if (!(PairOf(Cell(texts, row, i)) == kNormal)) {
                cells.emplace(row, i);
            }
        }
    }
    return cells;
}

std::vector<CRecordedOp> DrawDebugOf(const std::string& line1, const std::string& line2,
                                     CRect rcView = kView) {
    // A fresh graphic on each call, so no lines or state carry over from one draw to the next.
    CTleGraphic graphic;
    graphic.SetLines(line1.c_str(), line2.c_str());
    CRecordingDC dc;
    graphic.DrawDebug(&dc, rcView);
    return TextOuts(dc);
}

TEST(DebugView, CorrectPairIsAllNormal) {
    const auto texts = DrawDebugOf(Plain(kAo91Line1), Plain(kAo91Line2));
    // 15 texts beside the two rows' 138 cells.
    ASSERT_EQ(texts.size(), 15u + 2 * 69);
    EXPECT_TRUE(FaultCells(texts).empty());
    // Index 68 is column 69, the checksum; these spot checks confirm that the cells hold the
    // line's characters in order.
    EXPECT_EQ(Cell(texts, kLine1, 68).text, "9");
    EXPECT_EQ(Cell(texts, kLine2, 0).text, "2");
}

struct FaultCase {
    const char* name;
    Row row;
    int index;
    char c;
    Pair expected; // kNormal: no fault at all
};
// gtest uses this to print a case by its name instead of its bytes in failure messages.
void PrintTo(const FaultCase& param, std::ostream* os) {
    *os << param.name;
}

class DebugViewFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DebugViewFault, MarksExactlyThatCellWithItsPair) {
    const FaultCase& fc = GetParam();
    std::string line1 = Plain(kAo91Line1);
    std::string line2 = Plain(kAo91Line2);
    std::string& line = fc.row == kLine1 ? line1 : line2;
    // In column 69 the character itself replaces the checksum, so a checksum fault is what is
    // tested; at any other index WithChecksum recomputes column 69 after the change, so the
    // altered cell is the only fault.
    line = fc.index == 68 ? With(line, 68, fc.c) : WithChecksum(With(line, fc.index, fc.c));

    const auto texts = DrawDebugOf(line1, line2);
    const CRecordedOp& cell = Cell(texts, fc.row, fc.index);
    EXPECT_EQ(cell.text, std::string(1, fc.c));
    EXPECT_EQ(PairOf(cell), fc.expected);
    const auto faults = FaultCells(texts);
    // For a correct character, such as '+' as an exponent sign, the whole view must stay free of
    // faults.
    if (fc.expected == kNormal) {
        EXPECT_TRUE(faults.empty());
    } else {
        EXPECT_EQ(faults, (std::set<std::pair<int, int>>{{fc.row, fc.index}}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DebugViewFault,
    ::testing::Values(
        FaultCase{"letter at blank column 9 of line 1", kLine1, 8, 'A', kBlankFault},
        FaultCase{"digit at blank column 64 of line 1", kLine1, 63, '7', kBlankFault},
        FaultCase{"letter at blank column 8 of line 2", kLine2, 7, 'Z', kBlankFault},
        FaultCase{"digit at point column 24 of line 1 is green", kLine1, 23, '5', kPointFault1},
        FaultCase{"comma at point column 35 of line 1", kLine1, 34, ',', kPointFault1},
        FaultCase{"digit at point column 12 of line 2 is blue", kLine2, 11, '5', kPointFault2},
        FaultCase{"digit at point column 55 of line 2", kLine2, 54, '1', kPointFault2},
        FaultCase{"blank as exponent sign in column 51", kLine1, 50, ' ', kMinusFault},
        FaultCase{"letter as exponent sign in column 60", kLine1, 59, 'A', kMinusFault},
        FaultCase{"plus as exponent sign in column 51 is right", kLine1, 50, '+', kNormal},
        FaultCase{"plus as exponent sign in column 60 is right", kLine1, 59, '+', kNormal},
        FaultCase{"wrong checksum digit of line 1", kLine1, 68, '4', kChecksumFault},
        FaultCase{"letter as checksum of line 2", kLine2, 68, 'X', kChecksumFault},
        FaultCase{"minus at blank column 2 of line 2", kLine2, 1, '-', kBlankFault},
        // Line 2 has no exponent signs: a letter in column 60 is a fault of the mean motion.
        FaultCase{"letter at column 60 of line 2 is a field fault", kLine2, 59, 'Q', kFieldFault},
        FaultCase{"letter O in the eccentricity", kLine2, 27, 'O', kFieldFault},
        FaultCase{"classification other than U, C, S", kLine1, 7, 'X', kFieldFault},
        FaultCase{"wrong line number", kLine1, 0, '3', kFieldFault}),
    [](const auto& param) { return TestName(param.param.name); });

TEST(DebugView, NoBreakSpacesSetTheBlankPairButDrawNothing) {
    const auto texts = DrawDebugOf(kAo91Line1, kAo91Line2);
    EXPECT_EQ(
        FaultCells(texts),
        (std::set<std::pair<int, int>>{
            {kLine1, 32}, {kLine1, 43}, {kLine1, 52}, {kLine1, 63}, {kLine2, 7}, {kLine2, 33}}));
    // Each of those cells draws no text yet carries the blank-fault pair.
    for (const auto& [row, index] : FaultCells(texts)) {
        EXPECT_EQ(Cell(texts, static_cast<Row>(row), index).text, "");
        EXPECT_EQ(PairOf(Cell(texts, static_cast<Row>(row), index)), kBlankFault);
    }
    // Outside the blank positions a no-break space is no fault, but is still not drawn.
    EXPECT_EQ(Cell(texts, kLine1, 15).text, "");
    EXPECT_EQ(PairOf(Cell(texts, kLine1, 15)), kNormal);
}

TEST(DebugView, ShortLineMarksItsMissingColumns) {
    // The line stops after column 60, so indices 60 to 68 have no character.
    const std::string line1 = Plain(kAo91Line1).substr(0, 60);
    const auto texts = DrawDebugOf(line1, Plain(kAo91Line2));
    for (int i = 60; i < 69; ++i) {
        EXPECT_EQ(Cell(texts, kLine1, i).text, "") << "column " << i + 1;
    }
    // The fixed positions keep their pairs; a short line holds the zero byte in column 69.
    EXPECT_EQ(PairOf(Cell(texts, kLine1, 61)), kBlankFault);
    EXPECT_EQ(PairOf(Cell(texts, kLine1, 63)), kBlankFault);
    EXPECT_EQ(PairOf(Cell(texts, kLine1, 68)), kChecksumFault);
    std::set<std::pair<int, int>> missing;
    for (int i = 60; i < 69; ++i) {
        missing.emplace(kLine1, i);
        // Indices 61 and 63 are blank positions and 68 is the checksum, all checked above; the
        // other six lacking columns are field faults.
        if (i != 61 && i != 63 && i != 68) {
            EXPECT_EQ(PairOf(Cell(texts, kLine1, i)), kFieldFault) << "column " << i + 1;
        }
    }
    // All nine lacking cells are faults, and no other cell is.
    EXPECT_EQ(FaultCells(texts), missing);
}

TEST(DebugView, LongLineShowsThatMoreFollowsInColumn69) {
    const auto texts = DrawDebugOf(Plain(kAo91Line1), Plain(kAo91Line2) + "  ");
    EXPECT_EQ(Cell(texts, kLine2, 68).text, "3\xBB");
    EXPECT_EQ(PairOf(Cell(texts, kLine2, 68)), kFieldFault);
    EXPECT_EQ(FaultCells(texts), (std::set<std::pair<int, int>>{{kLine2, 68}}));
    EXPECT_EQ(Cell(texts, kLine1, 68).text, "9");
}

TEST(DebugView, CatalogMismatchMarksTheCatalogColumnsOfBothLines) {
    const auto texts =
        DrawDebugOf(Plain(kAo91Line1), WithChecksum(With(Plain(kAo91Line2), 6, '8')));
    std::set<std::pair<int, int>> cells;
    // Indices 2 to 6 are columns 3 to 7 in both rows; the mismatch colours all ten cells, not only
    // the changed digit.
    for (int i = 2; i <= 6; ++i) {
        cells.emplace(kLine1, i);
        cells.emplace(kLine2, i);
        EXPECT_EQ(PairOf(Cell(texts, kLine1, i)), kFieldFault);
    }
    EXPECT_EQ(FaultCells(texts), cells);
}

// An empty line is nothing read yet: its row stays as empty as a new display's, while a
// short line that was read marks every column it lacks (above).
TEST(DebugView, EmptyLinesShowOnlyTheNumbers) {
    for (const auto& [line1, line2] :
         {std::pair<std::string, std::string>{"", ""}, {Plain(kAo91Line1).substr(0, 60), ""}}) {
        CTleGraphic graphic;
        graphic.SetLines(line1.c_str(), line2.c_str());
        CRecordingDC dc;
        graphic.DrawDebug(&dc, kView);
        const auto texts = TextOuts(dc);
        for (int i = 0; i < 69; ++i) {
            if (IsNumbered(i)) {
                EXPECT_EQ(Cell(texts, kNumbers, i).text, std::to_string(i + 1));
            }
            EXPECT_EQ(Cell(texts, kLine2, i).text, "");
            EXPECT_EQ(PairOf(Cell(texts, kLine2, i)), kNormal) << i;
            EXPECT_EQ(PairOf(Cell(texts, kLine1, i)) == kNormal, line1.empty() || i < 60) << i;
        }
        // Only the cells that a read line lacks are filled, none of the empty line's row.
        const int rowsTop = Cell(texts, kLine1, 0).point.y;
        int nFilledCells = 0;
        for (const CRecordedOp& fill : OpsOf(dc.Ops(), CRecordedOp::Kind::FillSolidRect)) {
            nFilledCells += fill.rect.top >= rowsTop ? 1 : 0; // not the ruler's ticks
        }
        // 9 is the number of columns, 61 to 69, that the 60-character line lacks.
        EXPECT_EQ(nFilledCells, line1.empty() ? 0 : 9);
    }
}

struct LayoutCase {
    const char* name;
    CRect view;
    // x of column 1's text.
    int firstX;
    // Pixels between the starts of neighbouring columns.
    int step;
};
void PrintTo(const LayoutCase& param, std::ostream* os) {
    *os << param.name;
}

class DebugViewLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DebugViewLayout, ColumnsStepByWidthOver68AndRowsByRowHeights) {
    const LayoutCase& lc = GetParam();
    CTleGraphic graphic;
    graphic.SetLines(Plain(kAo91Line1).c_str(), Plain(kAo91Line2).c_str());
    CRecordingDC dc;
    graphic.DrawDebug(&dc, lc.view);
    const auto texts = TextOuts(dc);
    const auto ticks = OpsOf(dc.Ops(), CRecordedOp::Kind::FillSolidRect);
    // With full lines no cell is filled, so every FillSolidRect is one of the 69 ruler ticks.
    ASSERT_EQ(ticks.size(), 69u);
    // Recording metrics: the ruler's band 14, big cell 19 + leading 3; ruler digits 8 wide.
    const int y1 = lc.view.top + 14 + 22;
    for (int i = 0; i < 69; ++i) {
        const int x = lc.firstX + i * lc.step;
        EXPECT_EQ(Cell(texts, kLine1, i).point, (CPoint{x, y1})) << i;
        EXPECT_EQ(Cell(texts, kLine2, i).point, (CPoint{x, y1 + 22})) << i;
        EXPECT_EQ(Cell(texts, kLine1, i).fontHeight, 19);
        EXPECT_EQ(Cell(texts, kLine1, i).fontWeight, FW_BOLD);
        EXPECT_EQ(Cell(texts, kLine1, i).textAlign, TA_TOP | TA_LEFT);
        // A tick under every column's middle, longer at the fives and tens.
        const int middle = x + lc.step / 2;
        // Every fifth column gets a 6-pixel tick and the others get 3; for example index 4 (column
        // 5) spans y1 - 7 to y1 - 1.
        const int length = (i + 1) % 5 == 0 ? 6 : 3;
        EXPECT_EQ(ticks[i].rect, CRect(middle, y1 - 1 - length, middle + 1, y1 - 1)) << i;
        if (IsNumbered(i)) {
            const CRecordedOp& number = Cell(texts, kNumbers, i);
            // Numbers are centred on their tick: with digits 8 wide, "10" is 16 wide and starts 8
            // left of the middle.
            const int width = static_cast<int>(number.text.size()) * 8;
            EXPECT_EQ(number.point, (CPoint{middle - width / 2, y1 - 24})) << i;
            EXPECT_EQ(number.fontHeight, 16);
            EXPECT_EQ(number.fontWeight, (i + 1) % 10 == 0 ? FW_BOLD : FW_NORMAL) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, DebugViewLayout,
    ::testing::Values(LayoutCase{"client rectangle 690 wide", CRect(0, 0, 690, 80), 15, 10},
                      LayoutCase{"step truncates 679 to 9", CRect(0, 0, 679, 80), 15, 9},
                      LayoutCase{"offset view", CRect(7, 5, 7 + 136, 85), 22, 2},
                      LayoutCase{"narrower than 68 stacks every column", CRect(3, 2, 70, 60), 18,
                                 0}),
    [](const auto& param) { return TestName(param.param.name); });

TEST(DebugView, FirstNumberTakesTheEntryColoursAndTheRestAreBlackOnWhite) {
    CTleGraphic graphic;
    CRecordingDC dc;
    // The colours are set before drawing, with no lines set.
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkColor(RGB(4, 5, 6));
    graphic.DrawDebug(&dc, kView);
    const auto texts = TextOuts(dc);
    // Only the first number takes the colours that the DC held on entry.
    EXPECT_EQ(PairOf(Cell(texts, kNumbers, 0)), (Pair{RGB(1, 2, 3), RGB(4, 5, 6)}));
    for (int i = 1; i < 69; ++i) {
        if (IsNumbered(i)) {
            EXPECT_EQ(PairOf(Cell(texts, kNumbers, i)), kNormal) << i;
        }
    }
    // After drawing, the DC is left with black text on a white background.
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
}

} // namespace

namespace {

TEST(DebugViewTip, NamesTheCellUnderThePointWithItsFaults) {
    CTleGraphic graphic;
    const std::string line2 = With(With(With(Plain(kAo91Line2), 26, 'O'), 27, 'O'), 28, 'O');
    graphic.SetLines(Plain(kAo91Line1).c_str(), line2.c_str());
    CRecordingDC dc;
    // Recording metrics: the line 1 row from y 36 to 57, line 2 from 58 to 79; step 10.
    // The model's words for the cell under the point (their wording is the model's tests'
    // to hold).
    CTleModel model;
    model.Diagnose(Plain(kAo91Line1), line2);
    EXPECT_EQ(graphic.GetDebugTip(&dc, kView, CPoint{15 + 27 * 10 + 5, 60}),
              CString(tlemodel::CellText(model, 2, 27, kDialogCommands).c_str()));
    EXPECT_NE(tlemodel::CellText(model, 2, 27, kDialogCommands).find("error: columns 27-29"),
              std::string::npos);
    EXPECT_EQ(graphic.GetDebugTip(&dc, kView, CPoint{15, 36}), "line 1, column 1: line number");
    EXPECT_EQ(graphic.GetDebugTip(&dc, kView, CPoint{15 + 68 * 10 + 9, 57}),
              "line 1, column 69: checksum");
    // The numbers row, left of the first column and right of the last: nothing.
    EXPECT_EQ(graphic.GetDebugTip(&dc, kView, CPoint{100, 20}), "");
    // x 14 is one pixel before the first column, and 705 = 15 + 690 is one past the last.
    EXPECT_EQ(graphic.GetDebugTip(&dc, kView, CPoint{14, 40}), "");
    EXPECT_EQ(graphic.GetDebugTip(&dc, kView, CPoint{15 + 69 * 10, 40}), "");
    // The fonts it measured with are gone and the entry font is back.
    EXPECT_EQ(OpsOf(dc.Ops(), CRecordedOp::Kind::CreateFont).size(),
              OpsOf(dc.Ops(), CRecordedOp::Kind::DeleteObject).size());
}

} // namespace

namespace {

struct ShiftCase {
    const char* name;
    std::string line1;
    const char* cause; // the words of each cell moved by the shift
};
void PrintTo(const ShiftCase& param, std::ostream* os) {
    *os << param.name;
}

class DebugViewShiftTip : public ::testing::TestWithParam<ShiftCase> {};

// After a lost or added character the cells behind it stay coloured where they break a
// column rule; each says why, so that no coloured cell is left without words.
TEST_P(DebugViewShiftTip, EveryColouredCellSaysWhy) {
    const ShiftCase& sc = GetParam();
    CTleGraphic graphic;
    graphic.SetLines(sc.line1.c_str(), tletest::kIss2.c_str());
    CRecordingDC dc;
    int nMoved = 0;
    for (int i = 0; i < 69; ++i) {
        // Recording metrics: the line 1 row from y 36; step 10.
        const std::string tip = graphic.GetDebugTip(&dc, kView, CPoint{15 + i * 10 + 5, 40}).str();
        const bool bMarked = graphic.m_model.Mark(1, i) != EMark::None;
        // A tip has a second line exactly when the model marks the cell, so no marked cell lacks a
        // reason and no unmarked cell carries one.
        EXPECT_EQ(tip.find('\n') != std::string::npos, bMarked)
            << "column " << i + 1 << ": " << tip;
        if (tip.find("\nmoved by") != std::string::npos) {
            EXPECT_EQ(tip.substr(tip.find('\n') + 1), sc.cause) << "column " << i + 1;
            ++nMoved;
        }
    }
    // More than three cells must name the shift, so the cause is given at several moved columns,
    // not just one.
    EXPECT_GT(nMoved, 3);
}

// A line cut short, collapsed by a web page or a pad blank off: its coloured cells past the
// line's end name the length, the collapse or the pad.
TEST(DebugViewTip, ColouredCellsPastALinesEndSayWhy) {
    std::string collapsed = tletest::kIss1;
    // std::unique with this predicate drops each space that follows a space, which turns every run
    // of blanks into one, as a collapsing page would.
    collapsed.erase(std::unique(collapsed.begin(), collapsed.end(),
                                [](char a, char b) { return a == ' ' && b == ' '; }),
                    collapsed.end());
    // The other variants drop index 64 (column 65), insert a blank before it, or cut the line at
    // 60 characters.
    for (const std::string& line1 :
         {collapsed, tletest::kIss1.substr(0, 64) + tletest::kIss1.substr(65),
          tletest::kIss1.substr(0, 64) + " " + tletest::kIss1.substr(64),
          tletest::kIss1.substr(0, 60)}) {
        CTleGraphic graphic;
        graphic.SetLines(line1.c_str(), tletest::kIss2.c_str());
        CRecordingDC dc;
        for (int i = 0; i < 69; ++i) {
            const std::string tip =
                graphic.GetDebugTip(&dc, kView, CPoint{15 + i * 10 + 5, 40}).str();
            if (graphic.m_model.Mark(1, i) != EMark::None) {
                EXPECT_NE(tip.find('\n'), std::string::npos)
                    << line1 << "\ncolumn " << i + 1 << ": " << tip;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shifts, DebugViewShiftTip,
    ::testing::Values(ShiftCase{"blank lost before the epoch",
                                tletest::kIss1.substr(0, 17) + tletest::kIss1.substr(18),
                                "moved by the character missing before column 18"},
                      ShiftCase{"two blanks lost before the epoch",
                                tletest::kIss1.substr(0, 16) + tletest::kIss1.substr(18),
                                "moved by the 2 characters missing before column 17"},
                      ShiftCase{"extra blank after the classification",
                                tletest::kIss1.substr(0, 8) + " " + tletest::kIss1.substr(8),
                                "moved by the extra character at column 10"}),
    [](const auto& param) { return TestName(param.param.name); });

} // namespace
