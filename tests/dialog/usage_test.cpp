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
