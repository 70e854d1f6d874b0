// The dialog as people use it: what Save asks and writes, what the grid paints, what the
// keys do and what the status line says after a repair, driven by real key and mouse
// events and read from the screen, the window title and the disk.

#include "dialogfixture.h"

#include "afx/qt/window/msgbox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <string>

using namespace dialogtest;

namespace {

class UsageTest : public WorkflowTest {
protected:
    std::string Status() const { return Text(dlg, IDC_STATUS); }
};

struct AnswerCase {
    std::string description;
    std::function<void(QMessageBox*)> answer;
    bool bSaved;
};
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.description;
}

class SaveQuestionTest : public UsageTest, public ::testing::WithParamInterface<AnswerCase> {};

// The real message box: No is the default, Escape is No, and only Yes replaces the file.
TEST_P(SaveQuestionTest, SaveOfAnInvalidSetAsksFirst) {
    WriteEarlierLaunchFile();
    AfxSetMessageBoxHook(&AfxQtMessageBox);
    QString question;
    bool bNoIsDefault = false;
    RunModal(dlg, [&] {
        Paste(kLine1WrongSum + "\r\n" + kLine2);
        ASSERT_FALSE(dlg.m_bValid);
        guitest::WhenModal(dlg.GetSafeHwnd(), [&](QWidget* pBox) {
            auto* pMessage = qobject_cast<QMessageBox*>(pBox);
            ASSERT_NE(pMessage, nullptr);
            question = pMessage->text();
            bNoIsDefault = pMessage->defaultButton() == pMessage->button(QMessageBox::No);
            GetParam().answer(pMessage);
        });
        Click(IDC_SAVE);
        EXPECT_EQ(File("launch.txt"), GetParam().bSaved
                                          ? "LAUNCH\r\n" + kLine1WrongSum + "\r\n" + kLine2 + "\r\n"
                                          : "earlier");
        EXPECT_EQ(Text(dlg, IDC_FILE) == "-", !GetParam().bSaved);
    });
    EXPECT_EQ(question.toStdString(), COrvantaDlg::kSaveInvalidQuestion);
    EXPECT_TRUE(bNoIsDefault);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SaveQuestionTest,
    ::testing::Values(
        AnswerCase{"Escape", [](QMessageBox* p) { QTest::keyClick(p, Qt::Key_Escape); }, false},
        AnswerCase{"Enter", [](QMessageBox* p) { QTest::keyClick(p, Qt::Key_Return); }, false},
        AnswerCase{
            "No",
            [](QMessageBox* p) { QTest::mouseClick(p->button(QMessageBox::No), Qt::LeftButton); },
            false},
        AnswerCase{
            "Yes",
            [](QMessageBox* p) { QTest::mouseClick(p->button(QMessageBox::Yes), Qt::LeftButton); },
            true}),
    [](const auto& p) { return p.param.description; });

// A web page's no-break spaces pass the verdict as blanks; the file gets the blanks, the
// status line says so, and the box keeps what was pasted.
TEST_F(UsageTest, AWebPasteIsSavedWithBlanksWhereTheVerdictReadThem) {
    RunModal(dlg, [&] {
        const std::string pasted = kAo91Line1 + "\r\n" + kAo91Line2;
        Paste(pasted);
        ASSERT_TRUE(dlg.m_bValid);
        Click(IDC_SAVE);
        EXPECT_EQ(File("launch.txt"), "LAUNCH\r\n" + kLine1 + "\r\n" + kLine2 + "\r\n");
        const auto nNoBreak = std::count(pasted.begin(), pasted.end(), '\xA0');
        EXPECT_EQ(nNoBreak, 9);
        const std::string path = QDir::current().absoluteFilePath("launch.txt").toStdString();
        EXPECT_EQ(Status(), "Save TLE: " + path + "; 9 no-break spaces saved as blanks");
        EXPECT_EQ(dlg.m_strTle, CString(pasted.c_str()));
        EXPECT_TRUE(MessageLog::Messages().empty());
    });
}

// The file label shows where the file went; a long folder is elided in the middle, so the
// name stays in sight, and the tooltip holds it whole.
TEST_F(UsageTest, TheFileLabelShowsWhereTheFileWent) {
    const QString deep = m_dir.filePath(QString(60, QLatin1Char('f')));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(QDir::setCurrent(deep));
    RunModal(dlg, [&] {
        QWidget* pLabel = Control(dlg, IDC_FILE);
        const int nWidth = pLabel->width();
        Paste(kSet3);
        Click(IDC_SAVE);
        const QString path = QDir(deep).absoluteFilePath("launch.txt");
        EXPECT_EQ(Text(dlg, IDC_FILE), "file: " + path.toStdString());
        EXPECT_EQ(pLabel->width(), nWidth) << "the label keeps its place";
        EXPECT_GT(pLabel->fontMetrics().horizontalAdvance("file: " + path), nWidth);
        // Shown elided: ink reaches the label's right part (the name) and stops inside it.
        const QImage image = pLabel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int nRightmostInk = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                nRightmostInk = qGray(image.pixel(x, y)) < 128 ? x : nRightmostInk;
            }
        }
        EXPECT_GT(nRightmostInk, image.width() * 3 / 4);
        QTest::mouseMove(pLabel, QPoint(5, pLabel->height() / 2));
        TRY_EXPECT_EQ(QToolTip::text(), path);
        QToolTip::hideText();
    });
}

struct CellCase {
    std::string description;
    std::string line1;
    std::string line2;
    int line;
    int index;
    QRgb background; // of the cell's colour pair
};
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.description;
}

class MarkedCellTest : public UsageTest, public ::testing::WithParamInterface<CellCase> {};

// A marked cell shows its colour pair whatever stands in it: nothing (a short line), a blank,
// or a byte from 0x80 up, which draws no character.
TEST_P(MarkedCellTest, IsPaintedInItsPair) {
    const CellCase& c = GetParam();
    RunModal(dlg, [&] {
        Paste(c.line1 + "\r\n" + c.line2);
        EXPECT_FALSE(dlg.m_bValid);
        dlg.UpdateWindow();
        QWidget* pDebug = Control(dlg, IDC_DEBUG);
        const QPoint centre = CellCentre(dlg, pDebug, c.line, c.index);
        TRY_EXPECT_EQ(PixelAt(pDebug, centre), c.background & 0xFFFFFF);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cells, MarkedCellTest,
    ::testing::Values(CellCase{"MissingChecksumDigit", kLine1, kLine2.substr(0, 68), 2, 68,
                               qRgb(0, 0, 0)},
                      CellCase{"NoBreakSpaceInColumn2", tletest::With(kLine1, 1, '\xA0'), kLine2, 1,
                               1, qRgb(255, 255, 0)},
                      CellCase{"BlankInTheEpoch", tletest::With(kLine1, 20, ' '), kLine2, 1, 20,
                               qRgb(176, 0, 176)}),
    [](const auto& p) { return p.param.description; });

} // namespace

namespace {

struct FeedbackCase {
    std::string description;
    std::string text;
    int nButton;   // pressed, or 0
    UINT nCommand; // chosen from the system menu, or 0
    std::string status;
};
void PrintTo(const FeedbackCase& c, std::ostream* os) {
    *os << c.description;
}

class FeedbackTest : public UsageTest, public ::testing::WithParamInterface<FeedbackCase> {};

// After every repair one line under the buttons says what changed, or why nothing did.
TEST_P(FeedbackTest, TheStatusLineSaysWhatTheRepairDid) {
    const FeedbackCase& c = GetParam();
    RunModal(dlg, [&] {
        Paste(c.text);
        EXPECT_NE(Status(), c.status);
        if (c.nButton != 0) {
            Click(c.nButton);
        } else {
            dlg.SendMessage(WM_SYSCOMMAND, c.nCommand);
        }
        TRY_EXPECT_EQ(Status(), c.status);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Repairs, FeedbackTest,
    ::testing::Values(
        FeedbackCase{"CheckSumWrites", kLine1WrongSum + "\r\n" + kLine2, IDC_CHECKSUM, 0,
                     "Check Sum: line 1, column 69: 4 to 9"},
        FeedbackCase{"CheckSumAppends", kLine1 + "\r\n" + kLine2.substr(0, 68), IDC_CHECKSUM, 0,
                     "Check Sum: line 2, column 69: 3 added"},
        FeedbackCase{"CheckSumOnAShortLine", kLine1 + "\r\n" + kLine2.substr(0, 67), IDC_CHECKSUM,
                     0,
                     "Check Sum: line 2 is 67 characters long, wants 69 (or 68 without its "
                     "checksum digit)"},
        FeedbackCase{"CheckSumOnARightSet", kSet3, IDC_CHECKSUM, 0,
                     "Check Sum: both checksum digits are right"},
        FeedbackCase{"FictiveId", kSet3, IDC_FICTIVE_ID, 0,
                     "Fictive Norad ID: 98001 in both lines; Check Sum: line 1, column 69: 9 to "
                     "2; line 2, column 69: 3 to 6"},
        FeedbackCase{"CleanUpOfAWebPaste",
                     "AO-91 \r\n" + kAo91Line1 + "\r\n" + kAo91Line2 + "\xA0 \r\n\r\n", 0,
                     IDM_CLEANUP,
                     "Clean up text: 9 bytes from 0x80 up became blanks, 3 blanks at line ends "
                     "removed, 1 empty line at the end removed"},
        FeedbackCase{"CleanUpOfACleanSet", kSet3, 0, IDM_CLEANUP,
                     "Clean up text: nothing to clean up"},
        FeedbackCase{"RealignOfAValidSet", kSet3, 0, IDM_REALIGN,
                     "Realign columns: the set is valid; nothing to move"}),
    [](const auto& p) { return p.param.description; });

// The buttons' mnemonics work from the box and type nothing; Alt with any other letter
// types nothing either. No two mnemonics are alike, nor like the system menu's.
TEST_F(UsageTest, AltWithALetterPressesAButtonAndNeverTypes) {
    QStringList mnemonics;
    const INT_PTR nResult = RunModal(dlg, [&] {
        for (const QPushButton* pButton : dlg.GetSafeHwnd()->findChildren<QPushButton*>()) {
            const qsizetype at = pButton->text().indexOf(QLatin1Char('&'));
            ASSERT_GE(at, 0) << pButton->text().toStdString();
            mnemonics << pButton->text().mid(at + 1, 1).toLower();
        }
        Paste(kLine1WrongSum + "\r\n" + kLine2);
        // A mnemonic clicks its button a moment later, as a click shows; each from the box.
        const auto alt = [this](Qt::Key key) {
            Tle()->setFocus();
            QTest::keyClick(Tle(), key, Qt::AltModifier);
        };
        alt(Qt::Key_Z);
        alt(Qt::Key_K);
        TRY_EXPECT_EQ(TleText(), kLine1 + "\n" + kLine2);
        alt(Qt::Key_F);
        TRY_EXPECT_EQ(TleText().substr(2, 5), "98001");
        EXPECT_TRUE(dlg.m_bValid);
        alt(Qt::Key_S);
        TRY_EXPECT_EQ(File("launch.txt").substr(0, 15), "LAUNCH\r\n1 98001");
        SetClipboard(kSet3);
        alt(Qt::Key_B);
        TRY_EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        alt(Qt::Key_O);
        TRY_EXPECT_TRUE(!dlg.GetSafeHwnd()->isVisible());
    });
    EXPECT_EQ(nResult, IDOK);
    for (const char* item : {"c", "u", "r", "e", "a"}) { // the system menu's
        mnemonics << QString::fromLatin1(item);
    }
    mnemonics.sort();
    EXPECT_EQ(mnemonics.removeDuplicates(), 0) << mnemonics.join(' ').toStdString();
    EXPECT_EQ(mnemonics.size(), 10);
}

// While the box has the focus the title tells the caret's line, counted as the grid counts
// it, and column.
TEST_F(UsageTest, TheTitleShowsTheCaretsLineAndColumn) {
    RunModal(dlg, [&] {
        QWidget* pWindow = dlg.GetSafeHwnd();
        Paste(kSet3);
        QTest::keyClick(Tle(), Qt::Key_Home);
        EXPECT_EQ(pWindow->windowTitle(), "Orvanta by Velmor - line 2, column 1");
        QTest::keyClick(Tle(), Qt::Key_Up);
        for (int i = 0; i < 36; ++i) {
            QTest::keyClick(Tle(), Qt::Key_Right);
        }
        EXPECT_EQ(pWindow->windowTitle(), "Orvanta by Velmor - line 1, column 37");
        QTest::keyClick(Tle(), Qt::Key_Up);
        EXPECT_EQ(pWindow->windowTitle(), "Orvanta by Velmor - name line, column 6");
        // A set typed line by line: the line after a final line break is the next one.
        Paste(kLine1 + "\r\n");
        EXPECT_EQ(pWindow->windowTitle(), "Orvanta by Velmor - line 2, column 1");
        QTest::keyClick(Tle(), Qt::Key_Tab);
        EXPECT_EQ(pWindow->windowTitle(), "Orvanta by Velmor");
    });
}

} // namespace
