// The tool from typing to saving, driven as a user drives it: real key and mouse events
// on the real widgets, reading the labels, the pixels of the displays and the files.

#include "dialogfixture.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace dialogtest;

namespace {

TEST_F(WorkflowTest, PastingAValidSetShowsItsDiagnosis) {
    RunModal(dlg, [&] {
        Paste(kSet3);
        EXPECT_EQ(Text(dlg, IDC_SUM1), "9");
        EXPECT_EQ(Text(dlg, IDC_SUM2), "3");
        EXPECT_EQ(Text(dlg, IDC_DATE), "2018-jan-04 12:13:27");
        EXPECT_TRUE(dlg.m_bValid);
        QWidget* pBadge = Control(dlg, IDC_VERDICT);
        TRY_EXPECT_TRUE(CountColour(pBadge, kBlue) > 20); // VALID is written in blue
        TRY_EXPECT_EQ(CountColour(pBadge, kYellow), 0);
        TRY_EXPECT_EQ(CountColour(Control(dlg, IDC_DEBUG), kYellow), 0); // no fault marked
        EXPECT_TRUE(MessageLog::Messages().empty());
    });
}

TEST_F(WorkflowTest, DeletingOneCharacterOfLine2MarksTheSetInvalid) {
    RunModal(dlg, [&] {
        Paste(kSet2);
        QTest::keyClick(Tle(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(Tle(), Qt::Key_Backspace);
        TRY_EXPECT_EQ(Text(dlg, IDC_SUM1), "9");
        EXPECT_EQ(Text(dlg, IDC_SUM2), "3") << "the digit the line of 68 lacks";
        EXPECT_EQ(Text(dlg, IDC_DATE), " ");
        EXPECT_FALSE(dlg.m_bValid);
        QWidget* pBadge = Control(dlg, IDC_VERDICT);
        TRY_EXPECT_TRUE(CountColour(pBadge, kYellow) > 100); // INVALID stands on yellow
        TRY_EXPECT_EQ(CountColour(pBadge, kBlue), 0);
        // Column 69 of line 2 is empty now: a fault with nothing drawn, so no new colour
        // appears, and the rest of the grid stays unmarked.
        TRY_EXPECT_EQ(CountColour(Control(dlg, IDC_DEBUG), kYellow), 0);
    });
}

TEST_F(WorkflowTest, AFaultyCellIsMarkedInTheGrid) {
    RunModal(dlg, [&] {
        std::string line1 = kLine1;
        line1[23] = '5'; // the point of the epoch
        Paste(line1 + "\r\n" + kLine2);
        TRY_EXPECT_TRUE(CountColour(Control(dlg, IDC_DEBUG), kYellow) > 20);
        TRY_EXPECT_EQ(CountColour(Control(dlg, IDC_TEMPLATE), kYellow), 0);
    });
}

TEST_F(WorkflowTest, FictiveNoradIdOnAThreeLineSetRepairsBothLines) {
    RunModal(dlg, [&] {
        Paste(kSet3);
        SetNumber("5");
        Click(IDC_FICTIVE_ID);
        TRY_EXPECT_EQ(TleText().substr(6, 7), "1 98005");
        const std::string text = TleText();
        EXPECT_EQ(text.substr(6 + 70, 7), "2 98005");
        EXPECT_EQ(dlg.m_strTle.GetLength(), int(kSet3.size()));
        EXPECT_TRUE(dlg.m_bValid);
        // Both checksums rewritten: the repaired text checks.
        EXPECT_EQ(Text(dlg, IDC_SUM1), std::string(1, text[6 + 68]));
        EXPECT_EQ(Text(dlg, IDC_SUM2), std::string(1, text[6 + 70 + 68]));
        EXPECT_NE(text.substr(6, 69), kLine1);
        EXPECT_EQ(std::string(dlg.m_szLine1).substr(2, 5), "98005");
    });
}

// A bare two-line set whose catalog number and both checksums are wrong.
TEST_F(WorkflowTest, FictiveNoradIdMakesABareTwoLineSetValid) {
    RunModal(dlg, [&] {
        std::string line1 = kLine1;
        line1.replace(2, 5, "12345");
        line1[68] = '0';
        std::string line2 = kLine2;
        line2[68] = '0';
        Paste(line1 + "\r\n" + line2);
        EXPECT_FALSE(dlg.m_bValid);
        SetNumber("5");
        Click(IDC_FICTIVE_ID);
        TRY_EXPECT_EQ(TleText().substr(0, 7), "1 98005");
        const std::string text = TleText();
        EXPECT_EQ(text.substr(70, 7), "2 98005");
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_SUM1), std::string(1, text[68]));
        EXPECT_EQ(Text(dlg, IDC_SUM2), std::string(1, text[70 + 68]));
        EXPECT_EQ(Text(dlg, IDC_DATE), "2018-jan-04 12:13:27");
        TRY_EXPECT_TRUE(CountColour(Control(dlg, IDC_VERDICT), kBlue) > 20);
        TRY_EXPECT_EQ(CountColour(Control(dlg, IDC_DEBUG), kYellow), 0);
    });
}

// The box's check asks for 0 to 999; a number it refuses is written nowhere, and the
// checksums are not touched either.
TEST_F(WorkflowTest, FictiveNoradIdOutOfRangeChangesNothing) {
    RunModal(dlg, [&] {
        std::string line1 = kLine1;
        line1[68] = '0';
        Paste(line1 + "\r\n" + kLine2);
        const std::string given = TleText();
        SetNumber("1234");
        Click(IDC_FICTIVE_ID);
        EXPECT_EQ(MessageLog::Texts(),
                  std::vector<std::string>({"Please enter an integer between 0 and 999."}));
        EXPECT_EQ(TleText(), given);
        EXPECT_EQ(Text(dlg, IDC_STATUS), "Fictive Norad ID: nothing changed: the number box "
                                         "wants a number from 0 to 999");
        EXPECT_FALSE(dlg.m_bValid);
    });
}

TEST_F(WorkflowTest, CheckSumRepairsAWrongDigitOnLine1) {
    RunModal(dlg, [&] {
        Paste("AO-91\r\n" + kLine1WrongSum + "\r\n" + kLine2);
        EXPECT_FALSE(dlg.m_bValid);
        Click(IDC_CHECKSUM);
        TRY_EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_TRUE(dlg.m_bValid);
        TRY_EXPECT_TRUE(CountColour(Control(dlg, IDC_VERDICT), kBlue) > 20);
    });
}

// Line 1 of a bare two-line set is reached as well; a right set has nothing to change.
TEST_F(WorkflowTest, CheckSumRepairsABareTwoLineSetAndLeavesARightSetAlone) {
    RunModal(dlg, [&] {
        Paste(kLine1WrongSum + "\r\n" + kLine2);
        EXPECT_FALSE(dlg.m_bValid);
        Click(IDC_CHECKSUM);
        TRY_EXPECT_EQ(dlg.m_strTle, CString(kSet2.c_str()));
        EXPECT_TRUE(dlg.m_bValid);

        Paste(kSet3);
        Click(IDC_CHECKSUM);
        TRY_EXPECT_EQ(dlg.m_strTle, CString(kSet3.c_str()));
        EXPECT_TRUE(dlg.m_bValid);
        TRY_EXPECT_TRUE(CountColour(Control(dlg, IDC_VERDICT), kBlue) > 20);
    });
}

// A set typed without its checksum digits gains them; a line of another length is left, and
// a message says why.
TEST_F(WorkflowTest, CheckSumCompletesLinesTypedWithoutTheirDigitAndSaysWhyItLeavesOthers) {
    RunModal(dlg, [&] {
        Paste("AO-91\r\n" + kLine1.substr(0, 68) + "\r\n" + kLine2.substr(0, 68));
        EXPECT_FALSE(dlg.m_bValid);
        Click(IDC_CHECKSUM);
        TRY_EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_SUM1), "9");
        EXPECT_TRUE(MessageLog::Messages().empty());

        Paste(kLine1WrongSum + "\r\n" + kLine2 + " ");
        Click(IDC_CHECKSUM);
        TRY_EXPECT_EQ(TleText(), kLine1 + "\n" + kLine2 + " ");
        EXPECT_FALSE(dlg.m_bValid);
        EXPECT_EQ(MessageLog::Texts(),
                  std::vector<std::string>({"The checksum was left as it was: line 2 is 70 "
                                            "characters long, wants 69 (or 68 without its "
                                            "checksum digit)."}));
    });
}

// Every run of blanks one blank, as a web page shows a set.
std::string Collapsed(const std::string& line) {
    std::string out;
    for (const char c : line) {
        if (c != ' ' || out.empty() || out.back() != ' ') {
            out += c;
        }
    }
    return out;
}

// Opens the context menu where the focus is from the keyboard (Shift+F10: the system menu,
// or the box's with the same commands below its own) and chooses the item with that text,
// going down to it with the arrow keys; pItems gets the menu's items.
void ChooseFromSystemMenu(const CDialog& dlg, const QString& item, QStringList* pItems = nullptr) {
    guitest::WhenModal(dlg.GetSafeHwnd(), [item, pItems](QWidget* pPopup) {
        auto* pMenu = qobject_cast<QMenu*>(pPopup);
        ASSERT_NE(pMenu, nullptr);
        for (QAction* pAction : pMenu->actions()) {
            if (pItems != nullptr) {
                *pItems << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
            }
        }
        for (int i = 0; i < pMenu->actions().size() &&
                        (pMenu->activeAction() == nullptr || pMenu->activeAction()->text() != item);
             ++i) {
            QTest::keyClick(pMenu, Qt::Key_Down);
        }
        ASSERT_NE(pMenu->activeAction(), nullptr);
        EXPECT_EQ(pMenu->activeAction()->text(), item);
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    QTest::keyClick(Control(dlg, IDOK), Qt::Key_F10, Qt::ShiftModifier);
    // The item's command has run once the menu is gone.
    TRY_EXPECT_TRUE(QApplication::activePopupWidget() == nullptr);
}

TEST_F(WorkflowTest, RealignColumnsMendsACollapsedPaste) {
    RunModal(dlg, [&] {
        Paste("AO-91\r\n" + Collapsed(kLine1) + "\r\n" + Collapsed(kLine2));
        EXPECT_FALSE(dlg.m_bValid);
        ChooseFromSystemMenu(dlg, "&Realign columns");
        EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_DATE), "2018-jan-04 12:13:27");
        TRY_EXPECT_TRUE(CountColour(Control(dlg, IDC_VERDICT), kBlue) > 20);
        TRY_EXPECT_EQ(CountColour(Control(dlg, IDC_DEBUG), kYellow), 0);
        EXPECT_TRUE(MessageLog::Messages().empty());

        // Saved, the realigned set is the original bytes.
        Click(IDC_SAVE);
        EXPECT_EQ(File("launch.txt"), "LAUNCH\r\n" + kLine1 + "\r\n" + kLine2 + "\r\n");
    });
}

// A blank lost in a pad and a wrong checksum digit: Realign puts the blank back though the
// digit disagrees, and Check Sum then writes the digit.
TEST_F(WorkflowTest, RealignThenCheckSumMendALostBlankAndAWrongDigit) {
    RunModal(dlg, [&] {
        std::string line2 = kLine2;
        ASSERT_EQ(line2.substr(7, 3), "  9");
        line2.erase(8, 1);
        Paste("AO-91\r\n" + kLine1WrongSum + "\r\n" + line2);
        EXPECT_FALSE(dlg.m_bValid);
        ChooseFromSystemMenu(dlg, "&Realign columns");
        EXPECT_EQ(TleText(), "AO-91\n" + kLine1WrongSum + "\n" + kLine2);
        EXPECT_FALSE(dlg.m_bValid);
        Click(IDC_CHECKSUM);
        TRY_EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_TRUE(dlg.m_bValid);
    });
}

// A blank and the checksum digit lost from line 2: Realign puts the blank back and says the
// digit is missing, and Check Sum adds it. A pad blank lost from line 1 reads the same as a
// line typed without its digit: Realign names both readings and Check Sum leaves it too.
TEST_F(WorkflowTest, RealignThenCheckSumNeverTakeADataDigitForTheChecksum) {
    RunModal(dlg, [&] {
        std::string line2 = kLine2.substr(0, 68);
        line2.erase(8, 1);
        Paste("AO-91\r\n" + kLine1 + "\r\n" + line2);
        ChooseFromSystemMenu(dlg, "&Realign columns");
        EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2.substr(0, 68));
        EXPECT_EQ(Text(dlg, IDC_STATUS), "Realign columns: the fields of both lines stand at "
                                         "their columns; line 2 lacks its checksum digit 3, "
                                         "which the checksum repair adds");
        EXPECT_FALSE(dlg.m_bValid);
        Click(IDC_CHECKSUM);
        TRY_EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_TRUE(MessageLog::Messages().empty());

        std::string line1 = kLine1;
        ASSERT_EQ(line1.substr(62, 7), "0  9999");
        line1.erase(64, 1);
        const std::string text = line1 + "\r\n" + kLine2;
        Paste(text);
        ChooseFromSystemMenu(dlg, "&Realign columns");
        Click(IDC_CHECKSUM);
        EXPECT_EQ(dlg.m_strTle, CString(text.c_str()));
        EXPECT_FALSE(dlg.m_bValid);
        EXPECT_EQ(MessageLog::Texts(),
                  std::vector<std::string>(
                      {"The columns were left as they were: line 1 is ambiguous: ' 999' in "
                       "columns 65-68 and the checksum digit 9, or '9999' and no checksum digit.",
                       "The checksum was left as it was: line 1 is 68 characters long and its "
                       "last digit already fits as its checksum, so a blank may be lost "
                       "instead; if the digit is missing, it is 8."}));
    });
}

// A minus sign pasted or typed where a sign belongs is read as '-' (it counts in the
// checksum as one), and the feedback line names it; the Clipboard button does the same.
TEST_F(WorkflowTest, DashesReadAsMinusAreNamedOnTheFeedbackLine) {
    RunModal(dlg, [&] {
        ASSERT_EQ(kLine1.substr(54, 7), "48727-4");
        const QString withMinus = QString::fromStdString(kSet3).replace(
            QStringLiteral("48727-4"), QStringLiteral("48727\u22124"));
        QGuiApplication::clipboard()->setText(withMinus);
        Tle()->setFocus();
        QTest::keyClick(Tle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Tle(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_STATUS), "Read as '-': minus sign (U+2212)");

        // Typed: an en dash over the minus of the drag term.
        QTest::keyClick(Tle(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(Tle(), Qt::Key_Down);
        for (int i = 0; i < 59; ++i) {
            QTest::keyClick(Tle(), Qt::Key_Right);
        }
        QTest::keyClick(Tle(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::sendKeyEvent(QTest::Click, Tle(), Qt::Key_unknown, QStringLiteral("\u2013"),
                            Qt::NoModifier);
        EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_EQ(Text(dlg, IDC_STATUS), "Read as '-': en dash (U+2013)");

        QGuiApplication::clipboard()->setText(
            QString(withMinus).replace(QStringLiteral("-"), QStringLiteral("\u2014")));
        Click(IDC_CLIPBOARD);
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_STATUS), "Read as '-': em dash (U+2014), minus sign (U+2212)");
    });
}

// The digits go only where the intake read the element lines: a name line that begins
// like a line 1, before a line 1 that does not, is not taken for it.
TEST_F(WorkflowTest, CheckSumWritesOnlyIntoTheLinesTheIntakeRead) {
    RunModal(dlg, [&] {
        const std::string text = "1 NAME\r\nX" + kLine1WrongSum.substr(1) + "\r\n" + kLine2;
        Paste(text);
        Click(IDC_CHECKSUM);
        TRY_EXPECT_EQ(dlg.m_strTle, CString(text.c_str()));
    });
}

// Copied from an editor or a web page, a set nearly always brings its final line break.
TEST_F(WorkflowTest, ASetWithItsFinalLineBreakIsRead) {
    RunModal(dlg, [&] {
        Paste(kSet3 + "\r\n");
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_SUM1), "9");
        EXPECT_EQ(Text(dlg, IDC_DATE), "2018-jan-04 12:13:27");
        TRY_EXPECT_TRUE(CountColour(Control(dlg, IDC_VERDICT), kBlue) > 20);
        EXPECT_EQ(std::string(dlg.m_graphic.m_szLine2), kLine2);
        Click(IDC_SAVE);
        EXPECT_EQ(File("launch.txt"), "LAUNCH\r\n" + kLine1 + "\r\n" + kLine2 + "\r\n");
    });
}

TEST_F(WorkflowTest, RealignColumnsLeavesWhatItCannotMendAndSaysWhy) {
    RunModal(dlg, [&] {
        // A digit of the epoch lost besides the blanks: no layout keeps the checksum.
        std::string line1 = Collapsed(kLine1);
        line1.erase(line1.find("50934508"), 1);
        const std::string text = line1 + "\r\n" + Collapsed(kLine2);
        Paste(text);
        ChooseFromSystemMenu(dlg, "&Realign columns");
        EXPECT_EQ(dlg.m_strTle, CString(text.c_str()));
        EXPECT_FALSE(dlg.m_bValid);
        EXPECT_EQ(MessageLog::Texts(),
                  std::vector<std::string>({"The columns were left as they were: line 1: "
                                            "\"18004.093450\" does not fit the epoch, which "
                                            "wants five digits, a point and eight digits."}));
    });
}

// Four lines after a valid set: the box holds no set, so the grid, sums, date and badge
// say so, and Save keeps the earlier file.
TEST_F(WorkflowTest, FourLinesShowNoSetAndSaveKeepsTheEarlierFile) {
    RunModal(dlg, [&] {
        dlg.UpdateWindow(); // the paint that showing the dialog asked for
        const QImage emptyGrid = Control(dlg, IDC_DEBUG)->grab().toImage();
        Paste(kSet3);
        Click(IDC_SAVE);
        const std::string saved = File("launch.txt");
        ASSERT_EQ(saved.size(), 150u);
        ASSERT_TRUE(dlg.m_bValid);

        QTest::keyClick(Tle(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(Tle(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(Tle(), "1 ");
        TRY_EXPECT_TRUE(!dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_SUM1), "-");
        EXPECT_EQ(Text(dlg, IDC_DATE), " ");
        QWidget* pBadge = Control(dlg, IDC_VERDICT);
        TRY_EXPECT_TRUE(CountColour(pBadge, kYellow) > 100); // INVALID
        TRY_EXPECT_EQ(CountColour(pBadge, kBlue), 0);
        EXPECT_EQ(Control(dlg, IDC_DEBUG)->grab().toImage(), emptyGrid) << "no set in the grid";

        Click(IDC_SAVE);
        EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>({kNoSetMessage}));
        EXPECT_EQ(File("launch.txt"), saved);
    });
}

// A set from a web page: no-break spaces at blank places, blanks at line ends, empty
// lines after it. "Clean up text" from the system menu, then Save: plain ASCII on disk.
TEST_F(WorkflowTest, CleanUpOfAWebPasteSavesPlainAscii) {
    RunModal(dlg, [&] {
        const std::string web = "AO-91 \r\n" + kAo91Line1 + "\r\n" + kAo91Line2 + "\xA0 \r\n\r\n";
        QGuiApplication::clipboard()->setText(
            QString::fromLatin1(web.data(), qsizetype(web.size())));
        Tle()->setFocus();
        QTest::keyClick(Tle(), Qt::Key_V, Qt::ControlModifier);
        (void)QTest::qWaitFor([&] { return dlg.m_strTle == CString(web.c_str()); });
        ASSERT_EQ(dlg.m_strTle, CString(web.c_str()));
        EXPECT_FALSE(dlg.m_bValid) << "four lines are no set";

        // From the box, its menu (Shift+F10 as the Menu key): the edit commands, then the
        // dialog's own.
        QStringList items;
        ChooseFromSystemMenu(dlg, "Clean &up text", &items);
        TRY_EXPECT_TRUE(items.size() > 6);
        EXPECT_TRUE(items.join('|').contains("&Paste")) << items.join('|').toStdString();
        EXPECT_EQ(items.mid(items.size() - 7),
                  QStringList({"-", "Clean &up text", "&Realign columns", "Copy as &OMM",
                               "&Explain faults\tF1", "-", "&About Orvanta..."}));
        EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2 + "\n");
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_DATE), "2018-jan-04 12:13:27");

        Click(IDC_SAVE);
        const std::string saved = File("launch.txt");
        EXPECT_EQ(saved, "LAUNCH\r\n" + kLine1 + "\r\n" + kLine2 + "\r\n");
        EXPECT_TRUE(std::all_of(saved.begin(), saved.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    });
}

TEST_F(WorkflowTest, SaveWritesTheLaunchFileLabelAndProfile) {
    RunModal(dlg, [&] {
        Paste(kSet3);
        Click(IDC_SAVE);
        const std::string expected = "LAUNCH\r\n" + kLine1 + "\r\n" + kLine2 + "\r\n";
        EXPECT_EQ(expected.size(), 150u);
        EXPECT_EQ(File("launch.txt"), expected);
        const std::string path = QDir::current().absoluteFilePath("launch.txt").toStdString();
        EXPECT_EQ(Text(dlg, IDC_FILE), "file: " + path);
        EXPECT_EQ(Profile(), "launch.txt");
        EXPECT_TRUE(MessageLog::Messages().empty());

        // A second save replaces the whole file; an invalid set only when the user says so.
        std::string line1 = kLine1;
        line1[68] = '0';
        guitest::SelectAllAndDelete(Tle());
        Paste(line1 + "\r\n" + kLine2);
        MessageLog::Answer() = IDYES;
        Click(IDC_SAVE);
        EXPECT_EQ(File("launch.txt"), "LAUNCH\r\n" + line1 + "\r\n" + kLine2 + "\r\n");
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);
        EXPECT_EQ(MessageLog::Texts(),
                  std::vector<std::string>({COrvantaDlg::kSaveInvalidQuestion}));
    });
}

// Before any set was read, and for text of one line, Save writes nothing and says why.
TEST_F(WorkflowTest, SaveOfTextThatIsNoSetIsRefused) {
    WriteEarlierLaunchFile();
    RunModal(dlg, [&] {
        Click(IDC_SAVE);
        QTest::keyClicks(Tle(), "1 ");
        Click(IDC_SAVE);
        EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>(2, kNoSetMessage));
        EXPECT_EQ(File("launch.txt"), "earlier");
        EXPECT_EQ(Text(dlg, IDC_FILE), "-");
        EXPECT_EQ(Profile(), "");
    });
}

TEST_F(WorkflowTest, SaveOverAReadOnlyFileIsRefusedAndKeepsIt) {
    WriteEarlierLaunchFile();
    QFile::setPermissions(m_dir.filePath("launch.txt"), QFile::ReadOwner | QFile::ReadOther);
    ExpectSaveRefusedKeepingTheEarlierFile();
}

// A folder the user may not write. Root may write anywhere, so ctest runs this case
// once more as an unprivileged user; as root it is skipped.
TEST_F(WorkflowTest, SaveIntoAReadOnlyFolderKeepsTheEarlierFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder; the unprivileged run covers this";
    }
    WriteEarlierLaunchFile();
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    ExpectSaveRefusedKeepingTheEarlierFile();
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A profile that cannot take the entry: launch.txt is saved all the same, and the feedback
// line and a message say why the profile was not. A profile that was not read is never
// replaced, and a FIFO in its place does not hold Save.
TEST_F(WorkflowTest, SaveSaysWhenTheProfileIsNotWritten) {
    const QString profile = AfxGetApp()->GetProfileFileName().GetString();
    const QString folder = QFileInfo(profile).path();
    QByteArray large = "[Setup]\nNoradID=old.txt\n[Other]\n";
    large += QByteArray((1 << 20) - large.size() + 1, 'x');
    struct SCase {
        const char* what;
        const char* why;
    };
    const SCase cases[] = {
        {"fifo", " is not a regular file"},
        {"folder", " is not a regular file"},
        {"read-only", " is read-only"},
        {"over 1 MB", " is larger than 1 MB and was not read"},
        {"its folder a file", " could not be written"},
    };
    for (const SCase& c : cases) {
        const std::string what = c.what;
        QFile::remove(profile);
        QDir().rmdir(profile);
        QFile::remove(folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto write = [](const QString& name, const QByteArray& text) {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        if (what == "fifo") {
            ASSERT_EQ(::mkfifo(profile.toLocal8Bit().constData(), 0644), 0);
        } else if (what == "folder") {
            ASSERT_TRUE(QDir().mkdir(profile));
        } else if (what == "read-only") {
            write(profile, "[Setup]\nNoradID=old.txt\n");
            QFile::setPermissions(profile, QFile::ReadOwner | QFile::ReadOther);
        } else if (what == "over 1 MB") {
            write(profile, large);
        } else {
            ASSERT_TRUE(QDir(folder).removeRecursively());
            write(folder, "a file where the folder should be");
        }
        MessageLog::Messages().clear();
        RunModal(dlg, [&] {
            Paste(kSet3);
            Click(IDC_SAVE);
            const std::string path = QDir::current().absoluteFilePath("launch.txt").toStdString();
            EXPECT_EQ(File("launch.txt"), "LAUNCH\r\n" + kLine1 + "\r\n" + kLine2 + "\r\n") << what;
            EXPECT_EQ(Text(dlg, IDC_FILE), "file: " + path) << what;
            const std::string why = "the profile was not written: " + profile.toStdString() + c.why;
            EXPECT_EQ(Text(dlg, IDC_STATUS), "Save TLE: " + path + "; " + why) << what;
            EXPECT_EQ(MessageLog::Texts(),
                      std::vector<std::string>{"launch.txt was saved, but " + why + "."})
                << what;
        });
        if (what == "over 1 MB") {
            QFile file(profile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == large) << "the profile is left as it was";
        }
    }
    QFile::remove(profile);
    QFile::remove(folder);
    ASSERT_TRUE(QDir().mkpath(folder));
}

// Files of the user named like the save's temporary files stay, however old.
TEST_F(WorkflowTest, SaveLeavesFilesOfTheUserNamedLikeTemporaryFiles) {
    const std::vector<std::string> users = {
        ".launch.txt.orvanta-backup",
        ".launch.txt.orvanta-AAAAAA",
        ".x.orvanta-v2.tex",
        ".launch.txt.orvanta-abcdefghijklmnop",
    };
    for (const std::string& name : users) {
        const QString path = m_dir.filePath(QString::fromStdString(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's\n");
        file.close();
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    RunModal(dlg, [&] {
        Paste(kSet3);
        Click(IDC_SAVE);
        EXPECT_EQ(File("launch.txt"), "LAUNCH\r\n" + kLine1 + "\r\n" + kLine2 + "\r\n");
    });
    for (const std::string& name : users) {
        EXPECT_EQ(File(name.c_str()), "the user's\n") << name;
    }
}

TEST_F(WorkflowTest, ClipboardButtonReplacesTheText) {
    RunModal(dlg, [&] {
        SetClipboard(kLine1 + "\n" + kLine2);
        Click(IDC_CLIPBOARD);
        TRY_EXPECT_EQ(TleText(), kLine1 + "\n" + kLine2);
        EXPECT_EQ(dlg.m_strTle, CString(kSet2.c_str())) << "line breaks arrive as CR LF";
        EXPECT_EQ(Text(dlg, IDC_SUM1), "9");
        EXPECT_EQ(Text(dlg, IDC_DATE), "2018-jan-04 12:13:27");
        TRY_EXPECT_TRUE(CountColour(Control(dlg, IDC_VERDICT), kBlue) > 20);

        // No text on the clipboard: the box is emptied, the displays show no set, and
        // the badge shows only its frame.
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        Click(IDC_CLIPBOARD);
        TRY_EXPECT_EQ(TleText(), "");
        EXPECT_EQ(Text(dlg, IDC_SUM1), "-");
        EXPECT_EQ(Text(dlg, IDC_DATE), " ");
        QWidget* pBadge = Control(dlg, IDC_VERDICT);
        TRY_EXPECT_EQ(CountColour(pBadge, kBlue), 0);
        TRY_EXPECT_EQ(CountColour(pBadge, kYellow), 0);
    });
}

TEST_F(WorkflowTest, ClipboardTextBecomesWindows1252) {
    RunModal(dlg, [&] {
        QGuiApplication::clipboard()->setText(QString::fromUtf8("A\u00a0\u20ac\u4e2d\u2212\u2009"));
        Click(IDC_CLIPBOARD);
        EXPECT_EQ(dlg.m_strTle, "A\xA0\x80?- ");
    });
}

// The Clipboard button takes what a paste into the emptied box takes: the box's limit, a
// line break counting two, the ASCII twins; megabytes of text cost no more than that.
TEST_F(WorkflowTest, TheClipboardButtonTakesWhatAPasteWould) {
    RunModal(dlg, [&] {
        QString text;
        for (int i = 0; text.size() < (1 << 20); ++i) {
            text += QString::fromUtf8("\u2013line ") + QString::number(i) + QStringLiteral("\r\n");
        }
        QGuiApplication::clipboard()->setText(text);
        Tle()->setFocus();
        QTest::keyClick(Tle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Tle(), Qt::Key_Delete);
        QTest::keyClick(Tle(), Qt::Key_V, Qt::ControlModifier);
        const std::string pasted = TleText();
        const std::string exchanged = dlg.m_strTle.GetString();
        EXPECT_EQ(pasted.substr(0, 8), "-line 0\n");
        EXPECT_GE(exchanged.size(), 179u);
        EXPECT_LE(exchanged.size(), 180u);
        Click(IDC_CLIPBOARD);
        EXPECT_EQ(TleText(), pasted);
        EXPECT_EQ(std::string(dlg.m_strTle.GetString()), exchanged);
    });
}

// A web page's minus sign (U+2212) in the drag term: it reads as '-', so the sign stays
// and the checksum counts it.
TEST_F(WorkflowTest, APastedUnicodeMinusReadsAsMinus) {
    RunModal(dlg, [&] {
        std::string line1 = kLine1;
        line1[53] = '-'; // a negative drag term
        line1[68] = static_cast<char>('0' + (line1[68] - '0' + 1) % 10);
        const std::string plain = line1 + "\r\n" + kLine2;
        QString pasted = QString::fromLatin1(plain.data(), qsizetype(plain.size()));
        pasted[53] = QChar(0x2212);
        QGuiApplication::clipboard()->setText(pasted);
        Tle()->setFocus();
        QTest::keyClick(Tle(), Qt::Key_V, Qt::ControlModifier);
        TRY_EXPECT_EQ(TleText().substr(53, 1), "-");
        EXPECT_EQ(dlg.m_szLine1[53], '-');
        EXPECT_EQ(Text(dlg, IDC_SUM1), std::string(1, line1[68]));
        EXPECT_TRUE(dlg.m_bValid);
    });
}

TEST_F(WorkflowTest, SpinPastTheRangeKeepsItsDigitsAndAsksForTheRange) {
    RunModal(dlg, [&] {
        SetNumber("999");
        QWidget* pSpin = Control(dlg, IDC_SPIN);
        auto* pCtrl = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(IDC_SPIN));
        pCtrl->SetPos32(999);
        QTest::mouseClick(pSpin, Qt::LeftButton, {}, QPoint(pSpin->width() / 2, 2));
        EXPECT_EQ(Text(dlg, IDC_FICTIVE), "1000") << "no digit grouping";
        EXPECT_EQ(dlg.m_nFictiveId, 1000);
        // The next reading of the controls sees 1000, not 1.
        QTest::keyClicks(Tle(), "x");
        EXPECT_EQ(MessageLog::Texts(),
                  std::vector<std::string>({"Please enter an integer between 0 and 999."}));
        EXPECT_EQ(dlg.m_nFictiveId, 1000);
    });
}

} // namespace
