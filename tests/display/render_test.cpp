// The painters on a real offscreen surface. Pixels are probed only inside solid fills
// (the box behind a character above its glyph, the frame), never compared as text.
#include "display/tlegraphic.h"

#include "afx/qt/draw/qtdc.h"
#include "recording.h"
#include "rules/tlelines.h"
#include "testname.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

using displaytest::WithChecksum;
using tletest::kAo91Line1;
using tletest::kAo91Line2;
using tletest::Plain;
using tletest::With;

namespace {

// A column step of 10, and room for column 69, which sits one step beyond an even split.
const CRect kView(0, 0, 710, 80);

QImage Canvas() {
    QImage image(kView.Width(), kView.Height(), QImage::Format_RGB32);
    image.fill(qRgb(0x80, 0x80, 0x80));
    return image;
}

// Where the grid's cells land on this system's fonts, measured as the painter measures.
struct GridGeometry {
    int y[3];
    int cellHeight;
    int XOf(int index) const { return 15 + 10 * index; }
};

void CreateGridFont(CFont& font, int height, int weight) {
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

GridGeometry MeasureGrid() {
    QImage scratch = Canvas();
    CImageDC dc(scratch);
    CFont big;
    CreateGridFont(big, 19, FW_BOLD);
    const CTleGraphic graphic;
    // The ruler's band: the lines' rows begin 14 pixels and one row height down.
    const int hs = 14;
    dc.SelectObject(&big);
    const int hb = graphic.GetRowHeight(&dc);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    return GridGeometry{{hs, hs + hb, hs + 2 * hb}, tm.tmHeight};
}

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

QRgb QRgbOf(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// How many pixels of the rectangle are close to the colour.
int CountNear(const QImage& image, const QRect& rect, QRgb colour) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            count += Distance(image.pixel(x, y), colour) < 90 ? 1 : 0;
        }
    }
    return count;
}

bool AllGrey(const QImage& image, const QRect& rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) {
                return false;
            }
        }
    }
    return true;
}

QImage RenderDebug(const std::string& line1, const std::string& line2) {
    CTleGraphic graphic;
    graphic.SetLines(line1.c_str(), line2.c_str());
    QImage image = Canvas();
    {
        CImageDC dc(image);
        graphic.DrawDebug(&dc, kView);
    }
    return image;
}

struct CellCase {
    const char* name;
    int row; // 1 or 2
    int index;
    char c;
    displaytest::Pair pair;
};
void PrintTo(const CellCase& param, std::ostream* os) {
    *os << param.name;
}

class DebugRender : public ::testing::TestWithParam<CellCase> {};

TEST_P(DebugRender, FaultCellShowsItsColoursInItsBox) {
    const CellCase& cc = GetParam();
    std::string line1 = Plain(kAo91Line1);
    std::string line2 = Plain(kAo91Line2);
    std::string& line = cc.row == 1 ? line1 : line2;
    line = cc.index == 68 ? With(line, 68, cc.c) : WithChecksum(With(line, cc.index, cc.c));
    const QImage image = RenderDebug(line1, line2);

    const GridGeometry grid = MeasureGrid();
    const int x = grid.XOf(cc.index);
    const int y = grid.y[cc.row];
    // The top rows of the box lie above every glyph: solid background.
    EXPECT_EQ(image.pixel(x + 1, y + 1), QRgbOf(cc.pair.back));
    const QRect box(x, y, 8, grid.cellHeight);
    EXPECT_GT(CountNear(image, box, QRgbOf(cc.pair.text)), 3);
    // The cells beside it are black on white.
    EXPECT_EQ(image.pixel(grid.XOf(cc.index - 1) + 1, y + 1), qRgb(255, 255, 255));
    EXPECT_TRUE(AllGrey(image, QRect(grid.XOf(cc.index - 1), y, 8, grid.cellHeight)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DebugRender,
    ::testing::Values(
        CellCase{"blank fault red on yellow", 1, 8, 'H', displaytest::kBlankFault},
        CellCase{"point fault of line 1 green on yellow", 1, 23, '4', displaytest::kPointFault1},
        CellCase{"point fault of line 2 blue on yellow", 2, 11, '4', displaytest::kPointFault2},
        CellCase{"minus fault blue on yellow", 1, 50, 'E', displaytest::kMinusFault},
        CellCase{"checksum fault white on black", 2, 68, '4', displaytest::kChecksumFault}),
    [](const auto& param) { return TestName(param.param.name); });

TEST(DebugRenderPlain, NormalCellIsBlackOnWhiteAndNoBreakSpaceShowsItsPair) {
    const QImage image = RenderDebug(kAo91Line1, kAo91Line2);
    const GridGeometry grid = MeasureGrid();

    // Column 3 of line 1 holds '4': dark strokes on white, no colour anywhere in its box.
    const QRect digit(grid.XOf(2), grid.y[1], 8, grid.cellHeight);
    EXPECT_EQ(image.pixel(digit.left() + 1, digit.top() + 1), qRgb(255, 255, 255));
    EXPECT_TRUE(AllGrey(image, digit));
    EXPECT_GT(CountNear(image, digit, qRgb(0, 0, 0)), 3);

    // Column 33 of line 1 holds 0xA0 at a blank position, which draws no character: the
    // whole cell in the blank pair's yellow all the same, so the mark shows.
    const QRect blank(grid.XOf(32), grid.y[1], 10, grid.cellHeight);
    EXPECT_EQ(CountNear(image, blank, QRgbOf(displaytest::kBlankFault.back)),
              blank.width() * blank.height());

    // The frame: black outline, white inside.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(kView.right - 1, kView.bottom - 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
}

TEST(TemplateRender, SameGridOnEveryCallAndBlackOnWhite) {
    CTleGraphic graphic;
    QImage first = Canvas();
    {
        CImageDC dc(first);
        graphic.DrawTemplate(&dc, kView);
    }
    QImage second = Canvas();
    {
        CImageDC dc(second);
        graphic.SetLines("1 WRONG", "2 WRONG");
        graphic.DrawDebug(&dc, kView);
        graphic.DrawTemplate(&dc, kView);
    }
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(AllGrey(first, first.rect()));
    EXPECT_GT(CountNear(first, first.rect(), qRgb(0, 0, 0)), 500);
}

TEST(VerdictRender, InvalidIsRedOnYellowAndValidBlueOnWhite) {
    const CRect badge(0, 0, 120, 40);
    const CTleGraphic graphic;
    QImage invalid(badge.Width(), badge.Height(), QImage::Format_RGB32);
    QImage valid = invalid;
    QImage empty = invalid;
    {
        CImageDC dc(invalid);
        graphic.DrawVerdict(&dc, badge, false, 140);
    }
    {
        CImageDC dc(valid);
        graphic.DrawVerdict(&dc, badge, true, 140);
    }
    {
        CImageDC dc(empty);
        graphic.DrawVerdict(&dc, badge, true, 2);
    }
    // The box's top row at the centre lies above the word's capitals.
    QImage scratch = Canvas();
    CImageDC measure(scratch);
    CFont font;
    font.CreateFont(20, 0, 0, 0, FW_EXTRABOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, "Arial");
    measure.SelectObject(&font);
    TEXTMETRIC tm;
    measure.GetTextMetrics(&tm);
    const int baseline = 2 * badge.Height() / 3;
    EXPECT_EQ(invalid.pixel(60, baseline - tm.tmAscent + 1), qRgb(255, 255, 0));
    EXPECT_GT(CountNear(invalid, invalid.rect(), qRgb(255, 0, 0)), 20);

    EXPECT_EQ(CountNear(valid, valid.rect(), qRgb(255, 255, 0)), 0);
    EXPECT_GT(CountNear(valid, valid.rect(), qRgb(0, 0, 255)), 20);

    EXPECT_TRUE(AllGrey(empty, empty.rect()));
    EXPECT_EQ(empty.pixel(60, 20), qRgb(255, 255, 255));
    EXPECT_EQ(empty.pixel(0, 0), qRgb(0, 0, 0));
    font.DeleteObject();
}

} // namespace
