/*
 * Tests the drawing types and the recording surface CRecordingDC: colour packing, a new surface's
 * default state, setters that return what was in force, which fonts SelectObject accepts, the text
 * log that each call leaves together with the state in force, and the fixed rule by which text is
 * measured. Fonts report their creation, deletion and destruction to the surfaces alive at the
 * time, which the tests on forgotten fonts and on surface order rely on.
 */
#include "afx/core/recordingdc.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

using Kind = CRecordedOp::Kind;

namespace {

// Swiss family, default pitch and Arial unless a face is given, so only height and weight vary
// between the fonts of these tests.
void CreateFace(CFont& font, int height, int weight, const char* face = "Arial") {
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

TEST(Gdi, ColoursPackRedInTheLowByte) {
    // RGB puts red in the low byte, which is why red text shows as 0000FF and yellow as 00FFFF in
    // the dump below.
    EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(RGB(0, 0, 255), 0xFF0000u);
    EXPECT_EQ(RGB(255, 255, 0), 0x00FFFFu);
    constexpr COLORREF c = RGB(1, 2, 3);
    EXPECT_EQ(GetRValue(c), 1);
    EXPECT_EQ(GetGValue(c), 2);
    EXPECT_EQ(GetBValue(c), 3);
    EXPECT_EQ(CRect(5, 7, 82, 39).Width(), 77);
    EXPECT_EQ(CRect(5, 7, 82, 39).Height(), 32);
}

TEST(Surface, StartsAsAFreshWindowSurface) {
    CRecordingDC dc;
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetTextAlign(), TA_TOP | TA_LEFT);
    EXPECT_EQ(dc.GetState().penColor, RGB(0, 0, 0));
    EXPECT_EQ(dc.GetState().penWidth, 1);
    EXPECT_EQ(dc.GetState().brushColor, RGB(255, 255, 255));
    ASSERT_NE(dc.GetCurrentFont(), nullptr);
    EXPECT_TRUE(dc.GetCurrentFont()->IsStock());
}

TEST(Surface, SettersReturnWhatWasInForce) {
    CRecordingDC dc;
    EXPECT_EQ(dc.SetTextColor(RGB(255, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetTextColor(RGB(0, 0, 255)), RGB(255, 0, 0));
    EXPECT_EQ(dc.SetBkColor(RGB(255, 255, 0)), RGB(255, 255, 255));
    EXPECT_EQ(dc.SetTextAlign(TA_BASELINE | TA_CENTER), TA_TOP | TA_LEFT);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);

    CFont* pStock = dc.GetCurrentFont();
    CFont a;
    CFont b;
    CreateFace(a, 12, FW_NORMAL);
    CreateFace(b, 19, FW_BOLD);
    // Each SelectObject hands back the font it replaced; selecting pStock last restores the stock
    // font before a and b are deleted.
    EXPECT_EQ(dc.SelectObject(&a), pStock);
    EXPECT_EQ(dc.SelectObject(&b), &a);
    EXPECT_EQ(dc.SelectObject(pStock), &b);
    a.DeleteObject();
    b.DeleteObject();
}

TEST(Surface, FontThatIsNotCreatedIsRefused) {
    CRecordingDC dc;
    CFont never;
    CFont* pStock = dc.GetCurrentFont();
    // A font never created and a null pointer are both refused with nullptr, and the stock font
    // stays current.
    EXPECT_EQ(dc.SelectObject(&never), nullptr);
    EXPECT_EQ(dc.SelectObject(nullptr), nullptr);
    EXPECT_EQ(dc.GetCurrentFont(), pStock);
}

TEST(Recording, KeepsEveryCallWithTheStateInForce) {
    CRecordingDC dc;
    CFont font;
    CreateFace(font, 19, FW_BOLD);
    CFont* pEntry = dc.SelectObject(&font);
    dc.Rectangle(CRect(0, 0, 77, 32));
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkColor(RGB(255, 255, 0));
    dc.TextOut(15, 36, CString("A"));
    dc.SelectObject(pEntry);
    font.DeleteObject();

    // One line per call with the state after it: font=1 is the created font, font=0 the stock one;
    // colours print as the packed value in hex. DeleteObject prints only its font.
    EXPECT_EQ(dc.Dump(), "CreateFont font=1 Arial/19/700\n"
                         "SelectObject font=1 text=000000 bk=FFFFFF align=TOP|LEFT\n"
                         "Rectangle 0,0,77,32 font=1 text=000000 bk=FFFFFF align=TOP|LEFT\n"
                         "SetTextColor font=1 text=0000FF bk=FFFFFF align=TOP|LEFT\n"
                         "SetBkColor font=1 text=0000FF bk=00FFFF align=TOP|LEFT\n"
                         "TextOut 15,36 \"A\" font=1 text=0000FF bk=00FFFF align=TOP|LEFT\n"
                         "SelectObject font=0 text=0000FF bk=00FFFF align=TOP|LEFT\n"
                         "DeleteObject font=1\n");
}

TEST(Recording, TellsAFontLeftToItsDestructorFromOneDestroyed) {
    CRecordingDC dc;
    {
        CFont forgotten;
        CreateFace(forgotten, 12, FW_NORMAL);
    }
    // The two ops are the font's creation and its destruction without DeleteObject, told apart as
    // DestroyedUndeleted.
    ASSERT_EQ(dc.Ops().size(), 2u);
    EXPECT_EQ(dc.Ops()[1].kind, Kind::DestroyedUndeleted);

    CFont twice;
    EXPECT_TRUE(twice.IsCreated() == false);
    CreateFace(twice, 12, FW_NORMAL);
    // Creating an already created font fails, and DeleteObject succeeds only once.
    EXPECT_FALSE(twice.CreateFontIndirect(&twice.GetLogFont())); // already created
    EXPECT_TRUE(twice.DeleteObject());
    EXPECT_FALSE(twice.DeleteObject());
}

TEST(Recording, SameDrawingRecordsEqualOnTwoSurfaces) {
    auto draw = [](CDC& dc) {
        CFont font;
        CreateFace(font, 20, FW_EXTRABOLD);
        CFont* pEntry = dc.SelectObject(&font);
        dc.TextOut(1, 2, CString("VALID"));
        dc.SelectObject(pEntry);
        font.DeleteObject();
    };
    // The optional carries the first surface's ops out of its scope, so the second surface's log
    // can be compared with it.
    std::optional<std::vector<CRecordedOp>> first;
    {
        CRecordingDC dc;
        draw(dc);
        first = dc.Ops();
    }
    CRecordingDC dc;
    draw(dc);
    EXPECT_EQ(dc.Ops(), *first);
}

TEST(Recording, SurfacesMayGoInAnyOrder) {
    auto outer = std::make_unique<CRecordingDC>();
    auto inner = std::make_unique<CRecordingDC>();
    // Destroying the older surface first must not stop the newer one: the font's creation and
    // deletion are its two ops.
    outer.reset(); // before the surface made after it
    CFont font;
    CreateFace(font, 12, FW_NORMAL);
    font.DeleteObject();
    EXPECT_EQ(inner->Ops().size(), 2u) << "the surface still there records";
    inner.reset();
    CFont alone; // and no surface at all: nothing to tell
    CreateFace(alone, 12, FW_NORMAL);
}

// The requested height and width, then the expected cell height, internal leading and width of one
// character.
struct MeasureCase {
    int height;
    int width;
    int cell;
    int leading;
    int charWidth;
};
void PrintTo(const MeasureCase& param, std::ostream* os) {
    *os << "height " << param.height << " width " << param.width;
}

class RecordingMeasure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(RecordingMeasure, FollowsTheFixedRule) {
    const MeasureCase& mc = GetParam();
    CRecordingDC dc;
    CFont font;
    font.CreateFont(mc.height, mc.width, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, "Arial");
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, mc.cell);
    EXPECT_EQ(tm.tmInternalLeading, mc.leading);
    // Ascent and descent together fill the cell.
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(dc.GetTextExtent(CString("ABC")), (CSize{3 * mc.charWidth, mc.cell}));
    // Empty text measures zero wide but a full cell high.
    EXPECT_EQ(dc.GetTextExtent(CString()), (CSize{0, mc.cell}));
}

// With width 0 the character width is half the cell, rounded down (19 gives 9); a negative height
// is the character height, the cell adding the leading (-15 gives 18 with leading 3); a given
// width is the character width (7).
INSTANTIATE_TEST_SUITE_P(Fonts, RecordingMeasure,
                         ::testing::Values(MeasureCase{19, 0, 19, 3, 9},
                                           MeasureCase{12, 0, 12, 2, 6},
                                           MeasureCase{20, 0, 20, 3, 10},
                                           MeasureCase{-15, 0, 18, 3, 9},
                                           MeasureCase{20, 7, 20, 3, 7}));

} // namespace
