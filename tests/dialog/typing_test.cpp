// The dialog for a set typed line by line and for the keyboard: what the grid and the status
// line show while a line is missing, what a paste of many sets gets, Enter in the number box
// and the box's own menu, driven by real key events and read from the screen.

#include "dialogfixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <string>

using namespace dialogtest;

namespace {

constexpr QRgb kMagenta = qRgb(176, 0, 176);

class TypingTest : public WorkflowTest {
protected:
    std::string Status() const { return Text(dlg, IDC_STATUS); }
    // Pixels of the debug grid in a fault's background: nothing marked when 0.
    int MarkedPixels() const {
        QWidget* pDebug = Control(dlg, IDC_DEBUG);
        return CountColour(pDebug, kYellow) + CountColour(pDebug, kMagenta);
    }
};

// A new dialog and a set typed a line at a time: a line not typed yet shows no faults, the
// status line says what the box waits for and forgets it once the set is whole.
TEST_F(TypingTest, ALineNotTypedYetIsNoFault) {
    RunModal(dlg, [&] {
        dlg.UpdateWindow();
        EXPECT_EQ(MarkedPixels(), 0) << "a new dialog";
        Tle()->setFocus();
        guitest::Type(Tle(), kLine1);
        TRY_EXPECT_EQ(Status(), "line 2 not typed yet");
        guitest::Type(Tle(), "\n");
        EXPECT_EQ(Status(), "line 2 not typed yet");
        dlg.UpdateWindow();
        EXPECT_EQ(MarkedPixels(), 0) << "line 1 alone";
        guitest::Type(Tle(), kLine2.substr(0, 30));
        EXPECT_EQ(Status(), "");
        dlg.UpdateWindow();
        EXPECT_GT(CountColour(Control(dlg, IDC_DEBUG), kMagenta), 0) << "a short line 2";
        guitest::Type(Tle(), kLine2.substr(30));
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Status(), "");
        // Emptied again: both lines wanted.
        guitest::SelectAllAndDelete(Tle());
        EXPECT_EQ(Status(), "line 1 and line 2 not typed yet");
        dlg.UpdateWindow();
        EXPECT_EQ(MarkedPixels(), 0) << "an emptied box";
    });
}

// A repair's words stay on the status line; only the intake's own go once the set is whole.
TEST_F(TypingTest, TheWaitingWordsLeaveARepairsWordsAlone) {
    RunModal(dlg, [&] {
        Paste(kLine1WrongSum + "\r\n" + kLine2);
        Click(IDC_CHECKSUM);
        const std::string repaired = Status();
        ASSERT_NE(repaired, "");
        Tle()->setFocus();
        QTest::keyClick(Tle(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(Tle(), Qt::Key_Backspace);
        EXPECT_EQ(Status(), repaired);
    });
}

// A provider's page of many sets: the box's limit cuts the paste, and the status line says
// so and what to do, from a paste and from the Clipboard button alike.
TEST_F(TypingTest, SeveralSetsPastedAreNamedInTheStatusLine) {
    const std::string page = kSet3 + "\r\n" + kSet3 + "\r\n" + kSet3 + "\r\n";
    const std::string said = "the box takes 180 characters: the rest was left out; the box "
                             "holds 5 lines; a set is 2 or 3: paste one set";
    RunModal(dlg, [&] {
        Paste(page);
        TRY_EXPECT_EQ(Status(), said);
        EXPECT_EQ(dlg.m_strTle.GetLength(), 180);
        Paste(kSet2);
        EXPECT_EQ(Status(), "");
        SetClipboard(page);
        Click(IDC_CLIPBOARD);
        EXPECT_EQ(Status(), said);
        // Four short lines, and a set with an empty line after it.
        Paste("1\r\n2\r\n1\r\n2");
        EXPECT_EQ(Status(), "the box holds 4 lines; a set is 2 or 3: paste one set");
        Paste(kSet3 + "\r\n \r\n");
        EXPECT_EQ(Status(), "the box holds 4 lines; a set is 2 or 3: Clean up text removes the "
                            "empty lines after it");
        // Pasted blanks as the clean-up takes them: no-break spaces and tabs too.
        Paste(kSet3 + "\r\n\xA0\t\xA0\r\n");
        EXPECT_EQ(Status(), "the box holds 4 lines; a set is 2 or 3: Clean up text removes the "
                            "empty lines after it");
    });
}

// Enter in the number box applies Fictive Norad ID and keeps the dialog open.
TEST_F(TypingTest, EnterInTheNumberBoxAppliesTheFictiveId) {
    const INT_PTR nResult = RunModal(dlg, [&] {
        Paste(kSet2);
        SetNumber("5");
        QTest::keyClick(Control(dlg, IDC_FICTIVE), Qt::Key_Return);
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
        EXPECT_EQ(TleText().substr(2, 5), "98005");
        EXPECT_EQ(TleText().substr(72, 5), "98005");
        EXPECT_TRUE(dlg.m_bValid);
        EXPECT_NE(Status(), "");
        // Elsewhere Enter still presses OK.
        QTest::keyClick(Control(dlg, IDC_SAVE), Qt::Key_Return);
        EXPECT_EQ(File("launch.txt").substr(0, 6), "LAUNCH");
        QTest::keyClick(Control(dlg, IDC_CLIPBOARD), Qt::Key_Tab);
    });
    EXPECT_EQ(nResult, IDCANCEL);
}

// The Menu key in the box opens its menu: the edit commands, then the dialog's own, which run
// from there as from the system menu.
TEST_F(TypingTest, TheMenuKeyInTheBoxReachesTheDialogsCommands) {
    RunModal(dlg, [&] {
        Paste(kSet2 + "   ");
        ASSERT_FALSE(dlg.m_bValid);
        QStringList items;
        guitest::WhenModal(dlg.GetSafeHwnd(), [&](QWidget* pPopup) {
            auto* pMenu = qobject_cast<QMenu*>(pPopup);
            ASSERT_NE(pMenu, nullptr);
            for (QAction* pAction : pMenu->actions()) {
                items << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
                if (pAction->text() == "Clean &up text") {
                    pMenu->setActiveAction(pAction);
                }
            }
            QTest::keyClick(pMenu, Qt::Key_Return);
        });
        // What the platform makes of the Menu key.
        const QPoint centre = Tle()->rect().center();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, centre, Tle()->mapToGlobal(centre));
        QApplication::sendEvent(Tle(), &menuKey);
        TRY_EXPECT_TRUE(QApplication::activePopupWidget() == nullptr);
        ASSERT_GT(items.size(), 6);
        EXPECT_EQ(items.first().left(5), "&Undo");
        EXPECT_EQ(items.mid(items.size() - 7),
                  QStringList({"-", "Clean &up text", "&Realign columns", "Copy as &OMM",
                               "&Explain faults\tF1", "-", "&About Orvanta..."}));
        EXPECT_FALSE(items.join('|').contains("&Close"));
        EXPECT_TRUE(dlg.m_bValid) << "cleaned up";
    });
}

} // namespace
