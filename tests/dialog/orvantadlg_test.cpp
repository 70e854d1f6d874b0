// The main dialog driven as a user drives it: real key events on the real widgets on
// Qt's offscreen platform, reading what the user sees.

#include "dialog/orvantadlg.h"

#include "dialogfixture.h"
#include "rules/tlelines.h"
#include "testname.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using guitest::Control;
using guitest::MessageLog;
using guitest::RunModal;
using guitest::Text;
using guitest::Type;
using tletest::kAo91Line1;
using tletest::kAo91Line2;
using tletest::Plain;

namespace {

const std::string kLine1 = Plain(kAo91Line1);
const std::string kLine2 = Plain(kAo91Line2);
const std::string kHelp =
    "The debug rectangle shows wrong position of each space, comma and dot as described in the "
    "TLE definition..Bugs are marked with yellow color and can be corrected mostly by adding "
    "and removing spaces or adding two commas etc.The template data of AO91 shows valid "
    "positions for each character.These are very helpful for comparison with edited data.";

// Reads a fixed-size char buffer up to its first NUL, or all nSize bytes when there is none, so an
// unterminated buffer is never read past its end; with nSize 48, m_szSatName yields at most 48
// characters.
std::string Buffer(const char* psz, size_t nSize) {
    return std::string(psz, strnlen(psz, nSize));
}

// Checks that every byte from the first NUL up to nSize is zero, so the remains of an earlier,
// longer string would be caught; with no NUL inside nSize the loop never runs and the result is
// true.
bool AllZeroAfter(const char* psz, size_t nSize) {
    const size_t nLength = strnlen(psz, nSize);
    for (size_t i = nLength; i < nSize; ++i) {
        if (psz[i] != 0) {
            return false;
        }
    }
    return true;
}

// Each test gets a fresh COrvantaDlg; the helpers find widgets by control ID and read them as the
// user sees them.
class OrvantaDlgTest : public guitest::CGuiTest {
protected:
    QWidget* Tle() const { return Control(dlg, IDC_TLE); }
    QWidget* Fictive() const { return Control(dlg, IDC_FICTIVE); }
    QString TleText() const { return dynamic_cast<QPlainTextEdit*>(Tle())->toPlainText(); }
    // Text written by the program, as the Clipboard button and the repairs write it.
    void SetByProgram(const std::string& text) {
        // Writing the member and then pushing it to the box skips the key events, so text no key
        // produces, or more than the box lets anyone type, can still be placed in it.
        dlg.m_strTle = CString(text.c_str());
        dlg.UpdateData(FALSE);
    }
    // The tests compare this with QString::number of a control ID, so each control's object name
    // is its ID number; it returns an empty string when nothing has focus.
    QString Focused() const {
        QWidget* pFocus = QApplication::focusWidget();
        return pFocus != nullptr ? pFocus->objectName() : QString();
    }

    COrvantaDlg dlg;
};

TEST_F(OrvantaDlgTest, StateRightAfterStart) {
    RunModal(dlg, [&] {
        // IDOK is 1, so the OK button holds the focus at start.
        EXPECT_EQ(Focused(), "1"); // OK
        EXPECT_EQ(TleText(), "");
        EXPECT_EQ(Text(dlg, IDC_FICTIVE), "1");
        auto* pSpin = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(IDC_SPIN));
        EXPECT_EQ(pSpin->GetPos(), 1);
        int nLower = -1;
        int nUpper = -1;
        pSpin->GetRange32(nLower, nUpper);
        // The spin allows 0 to 99999, a wider range than the 0 to 999 that the number box's range
        // message gives.
        EXPECT_EQ(nLower, 0);
        EXPECT_EQ(nUpper, 99999);
        // Before any text is read, the sums show "." and the date shows "-"; once a reading fails
        // they show "-" and " " instead.
        EXPECT_EQ(Text(dlg, IDC_SUM1), ".");
        EXPECT_EQ(Text(dlg, IDC_SUM2), ".");
        EXPECT_EQ(Text(dlg, IDC_DATE), "-");
        EXPECT_EQ(Text(dlg, IDC_FILE), "-");
        EXPECT_EQ(Text(dlg, IDC_HELPTEXT), kHelp);
        // The length is pinned as well, so characters that do not show in the label still fail the
        // test.
        EXPECT_EQ(kHelp.size(), 345u);
        EXPECT_EQ(dlg.GetSafeHwnd()->windowTitle(), "Orvanta by Velmor");
        EXPECT_FALSE(dlg.GetSafeHwnd()->windowIcon().isNull());
        EXPECT_EQ(Tle()->font().family(), "Liberation Mono");
        EXPECT_EQ(Text(dlg, IDC_LINK_FORMAT), ORVANTA_FORMAT_URL);
        EXPECT_EQ(Text(dlg, IDC_LINK_HOME), ORVANTA_HOME_URL);
        EXPECT_EQ(dlg.m_linkFormat.GetURL(), ORVANTA_FORMAT_URL);
        EXPECT_EQ(dlg.m_linkHome.GetURL(), ORVANTA_HOME_URL);
        // Starting the dialog must raise no message box.
        EXPECT_TRUE(MessageLog::Messages().empty());
    });
}

// The box's substitute face is sized to the box: 69 columns, the margins and the caret fit,
// so nothing scrolls wherever the caret stands. ctest runs this at scale 1.25 too.
TEST_F(OrvantaDlgTest, BoxFitsBothElementLinesWhole) {
    RunModal(dlg, [&] {
        auto* pBox = dynamic_cast<QPlainTextEdit*>(Tle());
        Type(Tle(), "AO-91\n" + kLine1 + "\n" + kLine2);
        const QFontMetricsF metrics(pBox->font());
        // Both document margins plus the caret's width are added to the text's advance, so the
        // caret at the end of the line also has to fit.
        const qreal margins = 2 * pBox->document()->documentMargin() + pBox->cursorWidth();
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(kLine2)) + margins,
                  pBox->viewport()->width());
        EXPECT_GE(pBox->font().pixelSize(), 14) << "still a readable size";
        for (const auto key : {Qt::Key_End, Qt::Key_Home, Qt::Key_End}) {
            QTest::keyClick(Tle(), key);
            EXPECT_EQ(pBox->horizontalScrollBar()->value(), 0);
            EXPECT_LE(pBox->cursorRect().right(), pBox->viewport()->width());
            QTest::keyClick(Tle(), Qt::Key_Up);
        }
        // A maximum of 0 means the bar has no range at all, not just that it happens to stand at
        // the left.
        EXPECT_EQ(pBox->horizontalScrollBar()->maximum(), 0);
    });
}

// The grids' ruler reads at every scale: a tick over the middle of every column, longer at
// the fives and tens; the numbers of the fives and tens at least as tall as the small letters
// of the cells' face, and apart from each other. ctest runs this at scales 1.25 and 1.5 too.
TEST_F(OrvantaDlgTest, RulerFitsReadableNumbersAndTicks) {
    RunModal(dlg, [&] {
        dlg.UpdateWindow();
        QWidget* pGrid = Control(dlg, IDC_TEMPLATE);
        const QImage image = pGrid->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal dpr = image.devicePixelRatio();
        // The ruler's 69 columns are taken as step logical pixels wide, starting 15 logical pixels
        // in from the grid's left edge.
        const int step = pGrid->width() / 68;
        const int y1 = dialogtest::CellRect(dlg, pGrid, 1, 0).top(); // line 1's row
        // Logical coordinates are truncated to device pixels; for example, at a ratio of 1.25 the
        // logical value 10 becomes device pixel 12.
        const auto device = [dpr](qreal logical) { return static_cast<int>(logical * dpr); };
        const auto dark = [&](int xd, int yd) { return qGray(image.pixel(xd, yd)) < 128; };
        // The ink's height (device pixels) in a box of logical pixels.
        const auto inkHeight = [&](int x0, int x1, int y0, int y2) {
            int top = -1;
            int bottom = -1;
            // Records the first and last device rows that hold a dark pixel; for example, ink in
            // rows 10 through 17 gives a height of 8, and no ink at all gives 0.
            for (int yd = device(y0); yd < device(y2); ++yd) {
                for (int xd = device(x0); xd < device(x1); ++xd) {
                    if (dark(xd, yd)) {
                        top = top < 0 ? yd : top;
                        bottom = yd;
                    }
                }
            }
            return top < 0 ? 0 : bottom - top + 1;
        };
        for (int i = 0; i < 69; ++i) {
            // This is the centre of column i + 1; the added 0.5 rounds before device() truncates.
            const int xd = device(15 + i * step + step / 2 + 0.5);
            int tick = 0;
            for (int yd = device(y1) - 1; yd > device(y1 - 12) && dark(xd, yd - 1); --yd) {
                ++tick;
            }
            // At the fives and tens a tick must be at least 5 logical pixels long, and elsewhere
            // between 2 and 4; at a ratio of 1.25 the short ticks must therefore be 3, 4 or 5
            // device pixels.
            if ((i + 1) % 5 == 0) {
                EXPECT_GE(tick, 5 * dpr) << "column " << i + 1;
            } else {
                EXPECT_GE(tick, 2 * dpr) << "column " << i + 1;
                EXPECT_LE(tick, 4 * dpr) << "column " << i + 1;
            }
        }
        // The cells' face: its small letters against its digits, and the digit 1 of line 1.
        QFont face(QStringLiteral("Liberation Sans"));
        face.setBold(true);
        // At 200 pixels the ratio of x-height to the digit's height is measured with little
        // rounding, and the ratio carries over to the cells' actual size.
        face.setPixelSize(200);
        const QFontMetricsF metrics(face);
        const qreal xOverDigit = metrics.xHeight() / metrics.tightBoundingRect("1").height();
        const int digit = inkHeight(15, 15 + step, y1, y1 + 22);
        for (const int column : {5, 10, 35, 60}) {
            const int x = 15 + (column - 1) * step;
            const int number = inkHeight(x - step, x + 2 * step, 2, y1 - 7);
            EXPECT_GE(number, xOverDigit * digit) << "column " << column;
        }
        // Between the numbers of 65 and 69 the ruler's band is free of ink.
        const int between = 15 + 66 * step + step / 2;
        EXPECT_EQ(inkHeight(between, between + 1, 2, y1 - 7), 0);
    });
}

TEST_F(OrvantaDlgTest, TabOrderFollowsTheTemplate) {
    RunModal(dlg, [&] {
        QWidget* pOk = Control(dlg, IDOK);
        // Tab from OK reaches the TLE box, and Tab from the TLE box reaches the number box.
        QTest::keyClick(pOk, Qt::Key_Tab);
        EXPECT_EQ(Focused(), QString::number(IDC_TLE));
        QTest::keyClick(Tle(), Qt::Key_Tab);
        EXPECT_EQ(Focused(), QString::number(IDC_FICTIVE));
        // The links take the focus after the buttons, in the template's order.
        pOk->setFocus();
        for (const int nID : {IDC_LINK_HOME, IDC_LINK_FORMAT, IDC_SAVE}) {
            // Each Backtab goes to whichever widget holds the focus at that moment, so the loop
            // walks the chain backwards from OK: the forward order is Save, the format link, the
            // home link, then OK.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(Focused(), QString::number(nID));
        }
    });
}

TEST_F(OrvantaDlgTest, SystemMenuEndsWithAboutAndOpensTheAboutBox) {
    QStringList items;
    QString aboutTitle;
    QString aboutText;
    bool bMainBlocked = false;
    RunModal(dlg, [&] {
        // The handler for the popup is registered before Shift+F10 opens it; inside it, the
        // handler for the About box is registered before the menu item is chosen.
        guitest::WhenModal(dlg.GetSafeHwnd(), [&](QWidget* pPopup) {
            auto* pMenu = qobject_cast<QMenu*>(pPopup);
            ASSERT_NE(pMenu, nullptr);
            for (QAction* pAction : pMenu->actions()) {
                items << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
            }
            guitest::WhenModal(pMenu, [&](QWidget* pAbout) {
                ASSERT_NE(pAbout, nullptr);
                aboutTitle = pAbout->windowTitle();
                for (QLabel* pLabel : pAbout->findChildren<QLabel*>()) {
                    aboutText += pLabel->text() + QLatin1Char('|');
                }
                // This is true only if the About box is the active modal widget and is not the
                // main dialog itself.
                bMainBlocked =
                    QApplication::activeModalWidget() == pAbout && pAbout != dlg.GetSafeHwnd();
                QTest::keyClick(pAbout, Qt::Key_Escape);
            });
            // The last item, About, chosen from the keyboard.
            QTest::keyClick(pMenu, Qt::Key_Up);
            QTest::keyClick(pMenu, Qt::Key_Return);
        });
        QTest::keyClick(Control(dlg, IDOK), Qt::Key_F10, Qt::ShiftModifier);
        // After Escape closes the About box, the main dialog is still open.
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
    });
    // The results were captured into locals during the modal run and are checked only after it
    // ends.
    EXPECT_EQ(items,
              QStringList({"&Close", "-", "Clean &up text", "&Realign columns", "Copy as &OMM",
                           "&Explain faults\tF1", "-", "&About Orvanta..."}));
    EXPECT_EQ(aboutTitle, "About Orvanta");
    EXPECT_TRUE(aboutText.contains("Orvanta Version 1.0|"));
    EXPECT_TRUE(bMainBlocked);
}

TEST_F(OrvantaDlgTest, CloseInTheSystemMenuCancels) {
    const INT_PTR nResult = RunModal(dlg, [&] {
        guitest::WhenModal(dlg.GetSafeHwnd(), [&](QWidget* pPopup) {
            ASSERT_NE(pPopup, nullptr);
            // Down from no selection highlights the first item, Close, and Return chooses it; the
            // dialog then ends with IDCANCEL.
            QTest::keyClick(pPopup, Qt::Key_Down);
            QTest::keyClick(pPopup, Qt::Key_Return);
        });
        QTest::keyClick(Control(dlg, IDOK), Qt::Key_F10, Qt::ShiftModifier);
    });
    EXPECT_EQ(nResult, IDCANCEL);
}

TEST_F(OrvantaDlgTest, QueryDragIconGivesTheWindowIcon) {
    RunModal(dlg, [&] {
        const LRESULT hIcon = dlg.SendMessage(WM_QUERYDRAGICON);
        // The handle is checked to be nonzero before it is compared, so two null icons cannot pass
        // as equal.
        ASSERT_NE(hIcon, 0);
        EXPECT_EQ(reinterpret_cast<HICON>(hIcon), AfxLoadIcon(IDR_MAINFRAME));
    });
}

TEST_F(OrvantaDlgTest, TypingAValidSetShowsSumsAndDate) {
    RunModal(dlg, [&] {
        Type(Tle(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_EQ(Text(dlg, IDC_SUM1), "9");
        EXPECT_EQ(Text(dlg, IDC_SUM2), "3");
        EXPECT_EQ(Text(dlg, IDC_DATE), "2018-jan-04 12:13:27");
        EXPECT_TRUE(dlg.m_bValid);
        // The line breaks typed in the box reach the member as CR LF.
        EXPECT_EQ(dlg.m_strTle, ("AO-91\r\n" + kLine1 + "\r\n" + kLine2).c_str());
        EXPECT_EQ(Buffer(dlg.m_szSatName, 48), "AO-91");
        EXPECT_TRUE(MessageLog::Messages().empty());
    });
}

TEST_F(OrvantaDlgTest, PastedNoBreakSpaceArrivesAsByteA0) {
    RunModal(dlg, [&] {
        // The raw kAo91Line1 is used here rather than kLine1, and it is set by the program.
        SetByProgram(kAo91Line1 + "\r\n" + kAo91Line2);
        EXPECT_TRUE(dlg.ReadTleLines());
        EXPECT_EQ(Buffer(dlg.m_szLine1, 81), kAo91Line1);
        // The buffer matches kAo91Line1 byte for byte, and byte 15 holds the single byte 0xA0; the
        // set still reads as valid, and its date is shown.
        EXPECT_EQ(static_cast<unsigned char>(dlg.m_szLine1[15]), 0xA0);
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_DATE), "2018-jan-04 12:13:27");
    });
}

// One line or four is no set: the buffers are emptied and nothing of the earlier set
// stays on show.
TEST_F(OrvantaDlgTest, OneOrFourLinesShowNoSet) {
    RunModal(dlg, [&] {
        Type(Tle(), "AO-91\n" + kLine1 + "\n" + kLine2);
        ASSERT_TRUE(dlg.m_bValid);

        Type(Tle(), "\nx"); // four lines
        EXPECT_FALSE(dlg.ReadTleLines());
        EXPECT_FALSE(dlg.m_bValid);
        for (const char* psz : {dlg.m_szLine1, dlg.m_szLine2, dlg.m_graphic.m_szLine1}) {
            EXPECT_EQ(Buffer(psz, 81), "");
            EXPECT_TRUE(AllZeroAfter(psz, 81));
        }
        EXPECT_EQ(Buffer(dlg.m_szSatName, 48), "");
        EXPECT_EQ(Text(dlg, IDC_SUM1), "-");
        EXPECT_EQ(Text(dlg, IDC_SUM2), "-");
        EXPECT_EQ(Text(dlg, IDC_DATE), " ");

        // The two Backspaces remove the "x" and the break before it, giving three lines again.
        QTest::keyClick(Tle(), Qt::Key_Backspace);
        QTest::keyClick(Tle(), Qt::Key_Backspace);
        ASSERT_TRUE(dlg.m_bValid) << "back to three lines";
        guitest::SelectAllAndDelete(Tle());
        Type(Tle(), "1 43017U"); // one line
        EXPECT_FALSE(dlg.ReadTleLines());
        EXPECT_FALSE(dlg.m_bValid);
        EXPECT_EQ(Buffer(dlg.m_szLine1, 81), "");
        EXPECT_EQ(Text(dlg, IDC_SUM2), "-");
        EXPECT_EQ(Text(dlg, IDC_DATE), " ");
    });
}

// A sums label shows a digit only where one can be computed: the digit a line of 68 would
// get (the line lacks only its checksum), and none for a line of another length.
TEST_F(OrvantaDlgTest, SumsShowTheDigitOfALineOf68AndNoneForOtherLengths) {
    RunModal(dlg, [&] {
        Type(Tle(), kLine1.substr(0, 68) + "\n" + kLine2 + " ");
        EXPECT_EQ(Text(dlg, IDC_SUM1), "9") << "the digit kLine1 carries";
        EXPECT_EQ(Text(dlg, IDC_SUM2), "-") << "a line of 70";
        guitest::SelectAllAndDelete(Tle());
        Type(Tle(), kLine1.substr(0, 67) + "\n" + kLine2.substr(0, 68));
        EXPECT_EQ(Text(dlg, IDC_SUM1), "-") << "a line of 67";
        EXPECT_EQ(Text(dlg, IDC_SUM2), "3");
        EXPECT_FALSE(dlg.m_bValid);
    });
}

struct BreakCase {
    std::string description;
    std::string text; // typed, '\n' as Ctrl+Enter
    bool bValid;
    std::string name;
    std::string line2;
};
// Google Test prints a case by its description instead of dumping the struct's bytes.
void PrintTo(const BreakCase& param, std::ostream* os) {
    *os << param.description;
}

class FinalBreakTest : public OrvantaDlgTest, public ::testing::WithParamInterface<BreakCase> {};

// A final line break adds no line; a second one, or an empty first line, still counts.
TEST_P(FinalBreakTest, CountsTheLinesOfTheText) {
    const BreakCase& c = GetParam();
    RunModal(dlg, [&] {
        Type(Tle(), c.text);
        EXPECT_EQ(dlg.ReadTleLines(), c.bValid);
        EXPECT_EQ(dlg.m_bValid, c.bValid);
        EXPECT_EQ(Buffer(dlg.m_szSatName, 48), c.name);
        EXPECT_EQ(Buffer(dlg.m_szLine2, 81), c.line2);
        EXPECT_EQ(Text(dlg, IDC_DATE), c.bValid ? "2018-jan-04 12:13:27" : " ");
    });
}

INSTANTIATE_TEST_SUITE_P(
    Intake, FinalBreakTest,
    ::testing::Values(
        BreakCase{"three lines and a final break", "AO-91\n" + kLine1 + "\n" + kLine2 + "\n", true,
                  "AO-91", kLine2},
        BreakCase{"two lines and a final break", kLine1 + "\n" + kLine2 + "\n", true, "", kLine2},
        BreakCase{"empty first line", "\n" + kLine1 + "\n" + kLine2 + "\n", true, "", kLine2},
        BreakCase{"two lines and two final breaks", kLine1 + "\n" + kLine2 + "\n\n", false,
                  kLine1.substr(0, 47), ""}),
    [](const auto& p) { return TestName(p.param.description); });

// A name too long to type (the box takes 180 characters) arrives as the Clipboard
// button brings it: written by the program, then read.
TEST_F(OrvantaDlgTest, NameLineIsCutAfter47Characters) {
    RunModal(dlg, [&] {
        const std::string name(60, 'N');
        SetByProgram(name + "\r\n" + kLine1 + "\r\n" + kLine2);
        EXPECT_TRUE(dlg.ReadTleLines());
        // Only 47 characters are kept, and byte 47 ends the string within the 48-byte buffer.
        EXPECT_EQ(Buffer(dlg.m_szSatName, 48), name.substr(0, 47));
        EXPECT_EQ(dlg.m_szSatName[47], '\0');
        EXPECT_TRUE(dlg.m_bValid);
    });
}

struct LengthCase {
    std::string description;
    std::string line1;
    std::string line2;
    // The expected contents of m_szLine1; with AllZeroAfter, every byte after it must be zero.
    std::string stored1; // what m_szLine1 holds
};

// ctest lists a case by this text instead of its bytes.
void PrintTo(const LengthCase& param, std::ostream* os) {
    *os << param.description;
}

class LineLengthTest : public OrvantaDlgTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(LineLengthTest, WrongLengthFailsButIsStored) {
    const LengthCase& c = GetParam();
    RunModal(dlg, [&] {
        Type(Tle(), c.line1 + "\n" + c.line2);
        EXPECT_FALSE(dlg.ReadTleLines());
        EXPECT_FALSE(dlg.m_bValid);
        EXPECT_EQ(Buffer(dlg.m_szLine1, 81), c.stored1);
        EXPECT_TRUE(AllZeroAfter(dlg.m_szLine1, 81));
        EXPECT_EQ(Text(dlg, IDC_DATE), " ");
    });
}

// kLine1 is 69 characters long, so 70 and 68 are kept whole, while 100 is cut to 80, leaving the
// 81-byte buffer room for its NUL.
INSTANTIATE_TEST_SUITE_P(
    Intake, LineLengthTest,
    ::testing::Values(LengthCase{"line 1 of 70 characters", kLine1 + " ", kLine2, kLine1 + " "},
                      LengthCase{"line 1 of 68 characters", kLine1.substr(0, 68), kLine2,
                                 kLine1.substr(0, 68)},
                      LengthCase{"line 1 of 100 characters", kLine1 + std::string(31, '7'), kLine2,
                                 (kLine1 + std::string(31, '7')).substr(0, 80)}),
    [](const auto& p) { return TestName(p.param.description); });

TEST_F(OrvantaDlgTest, SameSetWithAndWithoutNameReadsTheSame) {
    std::string with[4];
    std::string without[4];
    bool bValid[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Each pass builds its own dialog inside the loop, so the second reading starts from a
        // fresh state.
        COrvantaDlg one;
        RunModal(one, [&] {
            Type(Control(one, IDC_TLE), (i == 0 ? "AO-91\n" : "") + kLine1 + "\n" + kLine2);
            std::string* pOut = i == 0 ? with : without;
            pOut[0] = Buffer(one.m_szLine1, 81);
            pOut[1] = Buffer(one.m_szLine2, 81);
            // The two sum labels are joined, so both are compared in one entry.
            pOut[2] = Text(one, IDC_SUM1) + Text(one, IDC_SUM2);
            pOut[3] = Text(one, IDC_DATE);
            bValid[i] = one.m_bValid;
        });
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(with[k], without[k]) << k;
    }
    EXPECT_TRUE(bValid[0]);
    EXPECT_TRUE(bValid[1]);
}

TEST_F(OrvantaDlgTest, TypingStopsAt180Characters) {
    RunModal(dlg, [&] {
        Type(Tle(), std::string(100, 'x') + "\n" + std::string(100, 'y'));
        CString text;
        dlg.GetDlgItemText(IDC_TLE, text);
        // The break is counted as CR LF, so 100 + 2 leaves room for only 78 of the y's; going past
        // the limit raises no message.
        EXPECT_EQ(text.GetLength(), 180); // 100 + CR LF + 78
        EXPECT_EQ(dlg.m_strTle.GetLength(), 180);
        EXPECT_TRUE(MessageLog::Messages().empty());
    });
}

TEST_F(OrvantaDlgTest, EmptiedNumberBoxAsksForAnIntegerOnEveryKeystroke) {
    RunModal(dlg, [&] {
        guitest::SelectAllAndDelete(Fictive());
        // Each keystroke in the TLE box reads the dialog's fields, so the empty number box raises
        // one message per key.
        QTest::keyClicks(Tle(), "12");
        EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>({"Please enter an integer.",
                                                                 "Please enter an integer."}));
        EXPECT_EQ(MessageLog::Messages()[0].type, MB_ICONEXCLAMATION);
        EXPECT_EQ(Focused(), QString::number(IDC_FICTIVE));
        // The member keeps its earlier value, 1, while the box is empty.
        EXPECT_EQ(dlg.m_nFictiveId, 1);
        // The refresh still ran with the new text.
        EXPECT_EQ(dlg.m_strTle, "12");
    });
}

TEST_F(OrvantaDlgTest, NumberOutsideTheRangeIsStoredAndSelected) {
    RunModal(dlg, [&] {
        guitest::SelectAllAndDelete(Fictive());
        QTest::keyClicks(Fictive(), "1000");
        // The "x" typed in the TLE box causes the read that finds 1000 out of range; the value is
        // stored in the member even so.
        QTest::keyClicks(Tle(), "x");
        EXPECT_EQ(MessageLog::Texts(),
                  std::vector<std::string>({"Please enter an integer between 0 and 999."}));
        EXPECT_EQ(dlg.m_nFictiveId, 1000);
        EXPECT_EQ(Focused(), QString::number(IDC_FICTIVE));
        EXPECT_EQ(dynamic_cast<QLineEdit*>(Fictive())->selectedText(), "1000");
    });
}

TEST_F(OrvantaDlgTest, NumberBoxRefusesNonDigits) {
    RunModal(dlg, [&] {
        guitest::SelectAllAndDelete(Fictive());
        // The letter, the minus sign and the space are refused; only the digits enter the box.
        QTest::keyClicks(Fictive(), "4a-2 ");
        EXPECT_EQ(Text(dlg, IDC_FICTIVE), "42");
    });
}

TEST_F(OrvantaDlgTest, TooLongTextFailsTheReadingButIsKept) {
    RunModal(dlg, [&] {
        const std::string longText(200, 'z');
        // SetDlgItemText places 200 characters, more than typing can.
        dlg.SetDlgItemText(IDC_TLE, longText.c_str());
        // The read fails on the length, yet the member holds all 200 characters, and the whole
        // text is selected so the user can change it.
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        EXPECT_EQ(MessageLog::Texts(),
                  std::vector<std::string>({"Please enter no more than 180 characters."}));
        EXPECT_EQ(dlg.m_strTle.GetLength(), 200);
        EXPECT_EQ(Focused(), QString::number(IDC_TLE));
        EXPECT_EQ(dynamic_cast<QPlainTextEdit*>(Tle())->textCursor().selectedText().size(), 200);
    });
}

// The first key a person typing a set presses: in the box it breaks the line, as Ctrl+Enter
// does; on OK it presses OK (in the number box it applies the fictive ID: TypingTest).
TEST_F(OrvantaDlgTest, EnterInTheBoxBreaksTheLineElsewherePressesOk) {
    bool bOpenAfterEnter = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        QTest::keyClicks(Tle(), "ab");
        QTest::keyClick(Tle(), Qt::Key_Return);
        QTest::keyClicks(Tle(), "c");
        // Return, keypad Enter and Ctrl+Return each break the line in the box, which gives the
        // empty line between c and d.
        QTest::keyClick(Tle(), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(Tle(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(Tle(), "d");
        bOpenAfterEnter = dlg.GetSafeHwnd()->isVisible();
        // Return on the OK button ends the dialog with IDOK.
        QTest::keyClick(Control(dlg, IDOK), Qt::Key_Return);
    });
    EXPECT_TRUE(bOpenAfterEnter);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_strTle, "ab\r\nc\r\n\r\nd");
}

TEST_F(OrvantaDlgTest, OkWithANumberOutOfRangeStaysOpenEscapeCloses) {
    bool bOpenAfterOk = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        guitest::SelectAllAndDelete(Fictive());
        QTest::keyClicks(Fictive(), "5000");
        // A click on OK with 5000 in the box raises the range message and leaves the dialog open.
        QTest::mouseClick(Control(dlg, IDOK), Qt::LeftButton);
        bOpenAfterOk = dlg.GetSafeHwnd()->isVisible();
        // Escape cancels without a second message, so only one text is logged.
        QTest::keyClick(Fictive(), Qt::Key_Escape);
    });
    EXPECT_TRUE(bOpenAfterOk);
    EXPECT_EQ(MessageLog::Texts(),
              std::vector<std::string>({"Please enter an integer between 0 and 999."}));
    EXPECT_EQ(nResult, IDCANCEL);
}

TEST_F(OrvantaDlgTest, SpinStepsTheNumberAndTheMember) {
    RunModal(dlg, [&] {
        guitest::SelectAllAndDelete(Fictive());
        QTest::keyClicks(Fictive(), "5");
        QWidget* pSpin = Control(dlg, IDC_SPIN);
        // A click 2 pixels below the spin's top edge presses its upper half, which steps 5 up to
        // 6.
        QTest::mouseClick(pSpin, Qt::LeftButton, {}, QPoint(pSpin->width() / 2, 2));
        EXPECT_EQ(Text(dlg, IDC_FICTIVE), "6");
        EXPECT_EQ(dlg.m_nFictiveId, 6);
        // The Down key in the number box steps the value down as well, and the member follows each
        // step.
        QTest::keyClick(Fictive(), Qt::Key_Down);
        EXPECT_EQ(Text(dlg, IDC_FICTIVE), "5");
        EXPECT_EQ(dlg.m_nFictiveId, 5);
    });
}

} // namespace
