/*
 * Checks the Qt drawing layer against Windows GDI rules. CFont faces and heights map to QFonts
 * through QFontFromCFont and ResolveFaceName. CImageDC draws rectangles and text into a QImage
 * with exclusive right and bottom edges, opaque text boxes, text alignment and Windows-1252 text.
 * Each drawing test paints on a grey Canvas and finds the result with BoxOf, the bounding box of
 * one colour, so every pixel of that colour widens the box.
 */
#include "afx/qt/draw/qtdc.h"
#include "afx/qt/draw/qtfont.h"
#include "afx/qt/draw/qtstring.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The grey matches none of the colours drawn, so untouched pixels stay recognisable.
constexpr QRgb kGrey = qRgb(0x80, 0x80, 0x80);

QImage Canvas(int w = 200, int h = 80) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kGrey);
    return image;
}

// Only height, weight and face vary; a positive height asks for the cell and a negative one for
// the em.
void CreateArial(CFont& font, int height, int weight, const char* face = "Arial") {
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

// The bounding box of the pixels of one colour.
QRect BoxOf(const QImage& image, QRgb colour) {
    // A null QRect united with a one-pixel rect becomes that rect, so a colour that never appears
    // yields an empty box.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

TEST(QtFont, WindowsFacesResolveToMetricCompatibleFaces) {
    CFont arial;
    CreateArial(arial, 19, FW_BOLD);
    const QFont sans = QFontFromCFont(arial);
    // QFontInfo reports the face actually matched, so these checks rely on the Liberation faces
    // being installed.
    EXPECT_EQ(QFontInfo(sans).family().toStdString(), "Liberation Sans");
    EXPECT_EQ(sans.weight(), QFont::Bold);

    CFont courier;
    courier.CreateFont(20, 0, 0, 0, FW_MEDIUM, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    const QFont mono = QFontFromCFont(courier);
    EXPECT_EQ(QFontInfo(mono).family().toStdString(), "Liberation Mono");
    EXPECT_TRUE(QFontInfo(mono).fixedPitch());
    EXPECT_EQ(mono.weight(), QFont::Medium);
}

// One table for drawn text and dialog templates: names compared ignoring case, an
// installed face kept, an unknown one passed on for Qt's own matching.
TEST(QtFont, FaceNamesResolveIgnoringCaseAndKeepInstalledFaces) {
    const struct {
        const char* asked;
        const char* resolved;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"MICROSOFT SANS SERIF", "Liberation Sans"},
        {"courier new", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"},
        {"Liberation Serif", "Liberation Serif"},
        {"No Such Face", "No Such Face"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveFaceName(c.asked).toStdString(), c.resolved) << c.asked;
    }
    // A null name gives an empty string, like an empty name.
    EXPECT_EQ(ResolveFaceName(nullptr).toStdString(), "");
}

class QtFontCell : public ::testing::TestWithParam<int> {};

TEST_P(QtFontCell, PositiveHeightIsTheCellAndTheEmIsTheLargestThatFits) {
    const int height = GetParam();
    CFont font;
    CreateArial(font, height, FW_NORMAL);
    QFont qfont = QFontFromCFont(font);
    const QFontMetrics metrics(qfont);
    // For height 19, ascent plus descent must be at most 19 and the em below 19, while one more
    // pixel of em must exceed 19, so the em is the largest that fits.
    EXPECT_LE(metrics.ascent() + metrics.descent(), height);
    EXPECT_LT(qfont.pixelSize(), height); // a face with any leading has an em below its cell
    qfont.setPixelSize(qfont.pixelSize() + 1);
    const QFontMetrics larger(qfont);
    EXPECT_GT(larger.ascent() + larger.descent(), height);

    QImage image = Canvas();
    CImageDC dc(image);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // tmHeight is the cell, and tmInternalLeading is what the cell holds beyond the em.
    EXPECT_EQ(tm.tmHeight, metrics.ascent() + metrics.descent());
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - QFontFromCFont(font).pixelSize());
    EXPECT_GT(tm.tmInternalLeading, 0);
}

INSTANTIATE_TEST_SUITE_P(Heights, QtFontCell, ::testing::Values(12, 19, 20, 40));

TEST(QtFont, NegativeHeightIsTheEmSize) {
    CFont font;
    CreateArial(font, -15, FW_NORMAL);
    // A height of -15 asks for an em of exactly 15 pixels.
    EXPECT_EQ(QFontFromCFont(font).pixelSize(), 15);
}

TEST(QtSurface, RectangleOutlinesInBlackFillsWhiteAndExcludesRightAndBottom) {
    QImage image = Canvas();
    {
        CImageDC dc(image);
        // CRect(10, 20, 60, 50) covers x 10 to 59 and y 20 to 49, so column 60 and row 50 stay
        // grey.
        dc.Rectangle(CRect(10, 20, 60, 50));
    }
    EXPECT_EQ(image.pixel(10, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(59, 49), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(35, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(11, 21), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(58, 48), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(60, 35), kGrey);
    EXPECT_EQ(image.pixel(35, 50), kGrey);
    EXPECT_EQ(image.pixel(9, 35), kGrey);
}

TEST(QtSurface, OpaqueTextFillsItsBoxFromTheTopLeftCorner) {
    QImage image = Canvas();
    CFont font;
    CreateArial(font, 19, FW_BOLD);
    CSize extent;
    TEXTMETRIC tm;
    {
        CImageDC dc(image);
        dc.SelectObject(&font);
        dc.GetTextMetrics(&tm);
        extent = dc.GetTextExtent("A");
        dc.SetTextColor(RGB(255, 0, 0));
        dc.SetBkColor(RGB(255, 255, 0));
        dc.TextOut(30, 10, "A");
    }
    EXPECT_EQ(extent.cy, tm.tmHeight);
    // With the default alignment the yellow background starts at the TextOut point and spans the
    // extent's width and the cell's height.
    EXPECT_EQ(BoxOf(image, qRgb(255, 255, 0)), QRect(30, 10, extent.cx, tm.tmHeight));
    EXPECT_NE(BoxOf(image, qRgb(255, 0, 0)), QRect()); // the glyph's solid strokes
}

TEST(QtSurface, BaselineCentreAlignmentPutsTheBoxAroundThePoint) {
    QImage image = Canvas();
    CFont font;
    CreateArial(font, 20, FW_EXTRABOLD);
    CSize extent;
    TEXTMETRIC tm;
    {
        CImageDC dc(image);
        dc.SelectObject(&font);
        dc.GetTextMetrics(&tm);
        extent = dc.GetTextExtent("INVALID");
        dc.SetTextAlign(TA_BASELINE | TA_CENTER);
        dc.SetBkColor(RGB(255, 255, 0));
        dc.TextOut(100, 40, "INVALID");
    }
    const QRect box = BoxOf(image, qRgb(255, 255, 0));
    // TA_BASELINE puts y on the baseline, so the box starts tmAscent above 40; TA_CENTER puts x at
    // the middle, so the box starts half the extent left of 100.
    EXPECT_EQ(box, QRect(100 - extent.cx / 2, 40 - tm.tmAscent, extent.cx, tm.tmHeight));
}

TEST(QtSurface, EmptyTextAndTransparentTextLeaveNoBox) {
    QImage image = Canvas();
    {
        CImageDC dc(image);
        dc.SetBkColor(RGB(255, 255, 0));
        // Empty text paints no background, and in TRANSPARENT mode "X" paints none either.
        dc.TextOut(10, 10, "");
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 40, "X");
    }
    EXPECT_EQ(BoxOf(image, qRgb(255, 255, 0)), QRect());
}

TEST(QtSurface, NoBreakSpaceIsABlankCellOfItsOwnWidth) {
    QImage image = Canvas();
    CFont font;
    CreateArial(font, 19, FW_BOLD);
    {
        CImageDC dc(image);
        dc.SelectObject(&font);
        dc.SetBkColor(RGB(255, 255, 0));
        // 0xA0 is the Windows-1252 no-break space: it fills a background box of its own width but
        // draws no black pixels.
        dc.TextOut(10, 10, "\xA0");
    }
    const QRect box = BoxOf(image, qRgb(255, 255, 0));
    EXPECT_GT(box.width(), 0);
    EXPECT_EQ(BoxOf(image, qRgb(0, 0, 0)), QRect());
}

TEST(QtSurface, TextIsWindows1252) {
    // 0xA0 and 0x80 must become U+00A0 and U+20AC.
    EXPECT_EQ(QStringFromCString(CString("\xA0\x80"
                                         "A")),
              QString::fromUtf8("\u00A0\u20ACA"));
}

} // namespace
