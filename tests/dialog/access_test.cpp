// The dialog for the keyboard and for screen readers: the Faults window (F1, or the system
// menu) lists every fault in words and is read, selected and copied by keys; every control
// tells its name and what it shows through Qt's accessibility interfaces.

#include "dialogfixture.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>

#include <string>

using namespace dialogtest;

namespace {

class AccessTest : public WorkflowTest {
protected:
    // What a screen reader reads of a control.
    static std::string Name(QWidget* pWidget) {
        return QAccessible::queryAccessibleInterface(pWidget)
            ->text(QAccessible::Name)
            .toStdString();
    }
    static std::string Description(QWidget* pWidget) {
        return QAccessible::queryAccessibleInterface(pWidget)
            ->text(QAccessible::Description)
            .toStdString();
    }
    std::string Name(int nID) const { return Name(Control(dlg, nID)); }
    std::string Description(int nID) const { return Description(Control(dlg, nID)); }

    // Opens the Faults window by the action, copies its whole text by the keyboard, closes it
    // with Escape; returns the window's title and the copied text.
    std::pair<std::string, std::string> ReadFaultsWindow(const std::function<void()>& open) {
        std::string title;
        bool bFocusInList = false;
        guitest::WhenModal(dlg.GetSafeHwnd(), [&](QWidget* pWindow) {
            ASSERT_NE(pWindow, nullptr);
            title = pWindow->windowTitle().toStdString();
            auto* pList = pWindow->findChild<QPlainTextEdit*>(QString::number(IDC_FAULTS_TEXT));
            ASSERT_NE(pList, nullptr);
            bFocusInList = pWindow->focusWidget() == pList;
            QTest::keyClick(pList, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(pList, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(Name(pList), "Faults");
            QTest::keyClick(pList, Qt::Key_Escape);
        });
        SetClipboard("");
        open();
        TRY_EXPECT_TRUE(QApplication::activeModalWidget() == dlg.GetSafeHwnd());
        EXPECT_TRUE(bFocusInList);
        return {title, QGuiApplication::clipboard()->text().toStdString()};
    }
};

// F1 where the focus is: every fault with its line, columns, field, words and the command
// that mends it; Escape closes the window and leaves the dialog open.
TEST_F(AccessTest, F1ListsEveryFaultInWords) {
    RunModal(dlg, [&] {
        Paste(kLine1WrongSum + "\r\n" + tletest::With(kLine2, 7, 'x'));
        const auto [title, faults] = ReadFaultsWindow([&] { QTest::keyClick(Tle(), Qt::Key_F1); });
        EXPECT_EQ(title, "Faults");
        EXPECT_EQ(faults, "line 1, column 69, checksum: error: column 69 wants the checksum "
                          "digit 9, found '4'; Check Sum writes the right digit\n"
                          "line 2, column 8, blank: error: column 8 wants a blank, found 'x'; "
                          "Realign columns moves the fields back when blanks were lost or "
                          "added\n");
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible());
    });
}

// The same list from the system menu, and what a box without a set waits for.
TEST_F(AccessTest, ExplainFaultsInTheSystemMenuAndABoxWithoutASet) {
    RunModal(dlg, [&] {
        Paste(kSet3);
        auto [title, faults] =
            ReadFaultsWindow([&] { dlg.SendMessage(WM_SYSCOMMAND, IDM_FAULTS); });
        EXPECT_EQ(title, "Faults");
        EXPECT_EQ(faults, "no faults: the set is VALID\n");
        Paste(kLine1);
        faults = ReadFaultsWindow([&] { QTest::keyClick(Tle(), Qt::Key_F1); }).second;
        EXPECT_EQ(faults, "line 2 not typed yet\n");
        Paste(kLine1 + "\r\n\r\n");
        faults = ReadFaultsWindow([&] { QTest::keyClick(Tle(), Qt::Key_F1); }).second;
        EXPECT_EQ(faults, "line 2: not typed yet\n");
    });
}

// A screen reader reads the badge, the sums, the date, the orbit line, the grid's faults and
// the status line, by their names and what they show now.
TEST_F(AccessTest, EveryControlTellsItsNameAndWhatItShows) {
    RunModal(dlg, [&] {
        EXPECT_EQ(Name(IDC_TLE), "TLE set");
        EXPECT_EQ(Name(IDC_SAVE), "Save TLE");
        EXPECT_NE(Description(IDC_SAVE), "");
        EXPECT_EQ(Name(IDC_FICTIVE), "Fictive Norad ID number");
        EXPECT_EQ(Description(IDC_VERDICT), "no set yet");
        for (int nID :
             {IDC_TLE, IDC_SUM1, IDC_SUM2, IDC_VERDICT, IDC_DEBUG, IDC_TEMPLATE, IDC_FICTIVE,
              IDC_SPIN, IDC_CLIPBOARD, IDC_FICTIVE_ID, IDC_CHECKSUM, IDC_SAVE, IDC_LINK_FORMAT,
              IDC_LINK_HOME, IDC_DATE, IDC_ORBIT, IDC_FILE, IDC_STATUS, static_cast<int>(IDOK)}) {
            EXPECT_FALSE(Name(nID).empty()) << nID;
            EXPECT_EQ(Name(nID).find("IDC_"), std::string::npos) << nID;
        }

        Paste(kSet3);
        dlg.UpdateWindow();
        EXPECT_EQ(Name(IDC_SUM1), "Checksum digit of line 1");
        EXPECT_EQ(Description(IDC_SUM1), "9");
        EXPECT_EQ(Description(IDC_SUM2), "3");
        EXPECT_EQ(Name(IDC_VERDICT), "Verdict");
        TRY_EXPECT_EQ(Description(IDC_VERDICT), "VALID");
        EXPECT_EQ(Name(IDC_DATE), "TLE date");
        EXPECT_EQ(Description(IDC_DATE), "2018-jan-04 12:13:27");
        EXPECT_EQ(Name(IDC_ORBIT), "Orbit");
        EXPECT_EQ(Description(IDC_ORBIT),
                  qobject_cast<QLabel*>(Control(dlg, IDC_ORBIT))->text().toStdString());
        EXPECT_NE(Description(IDC_ORBIT), "");
        EXPECT_EQ(Description(IDC_DEBUG), "no faults");

        Paste(kLine1WrongSum + "\r\n" + kLine2);
        TRY_EXPECT_EQ(Description(IDC_VERDICT), "INVALID");
        EXPECT_EQ(Description(IDC_DEBUG), "1 fault (F1 lists it)");
        Click(IDC_CHECKSUM);
        EXPECT_EQ(Name(IDC_STATUS), "Status");
        EXPECT_EQ(Description(IDC_STATUS), Text(dlg, IDC_STATUS));
        EXPECT_NE(Description(IDC_STATUS), "");
        Paste(kLine1);
        TRY_EXPECT_EQ(Description(IDC_DEBUG), "line 2 not typed yet");
    });
}

} // namespace
