#pragma once

// Helpers for tests that drive dialogs on Qt's offscreen platform: the fixture of every
// window test, a modal run with the test's steps inside it, conditions waited for,
// controls found by number, keyboard input and a record of the framework's message boxes
// (answered at once, never left on screen).

#include "afx/qt/window/afxwin.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// QTRY_VERIFY and QTRY_COMPARE for GoogleTest: wait (up to five seconds, handling events)
// until the condition holds, then check it, so that a failure shows the values. Qt's own
// macros report only inside QTest::qExec; under GoogleTest they fail without a word.
#define TRY_EXPECT_TRUE(condition)                                                                 \
    do {                                                                                           \
        (void)QTest::qWaitFor([&] { return static_cast<bool>(condition); });                       \
        EXPECT_TRUE(condition);                                                                    \
    } while (false)
#define TRY_EXPECT_EQ(actual, expected)                                                            \
    do {                                                                                           \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); });                             \
        EXPECT_EQ(actual, expected);                                                               \
    } while (false)

namespace guitest {

struct Message {
    std::string text;
    unsigned type;
};

// Message boxes shown since the last Install, answered with IDOK, or with the answer a
// test sets (IDYES to a question).
class MessageLog {
public:
    static std::vector<Message>& Messages() {
        static std::vector<Message> messages;
        return messages;
    }
    static int& Answer() {
        static int answer = IDOK;
        return answer;
    }
    static int Hook(const CString& text, unsigned type) {
        Messages().push_back({text.GetString(), type});
        return Answer();
    }
    static void Install() {
        Messages().clear();
        Answer() = IDOK;
        AfxSetMessageBoxHook(&Hook);
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const Message& m : Messages()) {
            texts.push_back(m.text);
        }
        return texts;
    }
};

// The fixture of every test that opens windows. Each test starts with an empty message
// log; a Qt warning or critical message fails it (QTest::failOnWarning reports only inside
// QTest::qExec, so the fixture installs its own message handler), except the offscreen
// platform's notes on what it cannot do and what a test allows by name; and once the test
// and the derived fixture's members (its dialogs) are gone, no top-level window is left.
class CGuiTest : public ::testing::Test {
protected:
    CGuiTest() {
        MessageLog::Install();
        Allowed() = {
            QStringLiteral("This plugin does not support propagateSizeHints()"),
            QStringLiteral("This plugin does not support raise()"),
            QStringLiteral("This plugin does not support grabbing the keyboard"),
        };
        s_previousHandler = qInstallMessageHandler(&Handler);
    }
    ~CGuiTest() override {
        TRY_EXPECT_EQ(TopLevelNames(), "");
        qInstallMessageHandler(s_previousHandler);
    }
    CGuiTest(const CGuiTest&) = delete;
    CGuiTest& operator=(const CGuiTest&) = delete;

    // A warning that this test expects, by its whole text.
    static void AllowWarning(const QString& text) { Allowed() << text; }

private:
    static QStringList& Allowed() {
        static QStringList allowed;
        return allowed;
    }
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if ((type == QtWarningMsg || type == QtCriticalMsg) && !Allowed().contains(text)) {
            ADD_FAILURE() << "Qt warning: " << text.toStdString();
        }
        if (s_previousHandler != nullptr) {
            s_previousHandler(type, context, text);
        }
    }
    // Every window still there, by class and object name.
    static std::string TopLevelNames() {
        QStringList names;
        for (const QWidget* pWindow : QApplication::topLevelWidgets()) {
            names << QString::fromLatin1(pWindow->metaObject()->className()) + " " +
                         pWindow->objectName();
        }
        return names.join(QStringLiteral(", ")).toStdString();
    }

    static inline QtMessageHandler s_previousHandler = nullptr;
};

// Runs the dialog modally with the steps inside its loop; the dialog is closed
// (Cancel) afterwards if the steps left it open. Returns DoModal's result.
inline INT_PTR RunModal(CDialog& dlg, const std::function<void()>& steps) {
    bool bRan = false;
    QTimer::singleShot(0, [&dlg, &steps, &bRan] {
        bRan = true;
        if (QWidget* pWindow = dlg.GetSafeHwnd()) {
            (void)QTest::qWaitForWindowExposed(pWindow);
            pWindow->activateWindow();
            (void)QTest::qWaitForWindowActive(pWindow);
        }
        steps();
        if (QWidget* pWindow = dlg.GetSafeHwnd(); pWindow != nullptr && pWindow->isVisible()) {
            dlg.EndDialog(IDCANCEL);
        }
    });
    const INT_PTR nResult = dlg.DoModal();
    // A dialog that never ran would let every step pass unseen.
    EXPECT_TRUE(bRan) << "the dialog did not run";
    return nResult;
}

// Runs the action once a popup or a modal window other than pOpen is up (or with
// nullptr after about two seconds); the action answers it.
inline void WhenModal(QWidget* pOpen, const std::function<void(QWidget*)>& action) {
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [pOpen, action, poll](int nTries) {
        QWidget* pWindow = QApplication::activePopupWidget();
        if (pWindow == nullptr) {
            pWindow = QApplication::activeModalWidget();
        }
        if (pWindow == pOpen) {
            pWindow = nullptr;
        }
        if ((pWindow != nullptr && pWindow->isVisible()) || nTries > 200) {
            action(pWindow);
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, [poll, nTries] {
            if (*poll) {
                (*poll)(nTries + 1);
            }
        });
    };
    QTimer::singleShot(0, [poll] {
        if (*poll) {
            (*poll)(0);
        }
    });
}

inline QWidget* Control(const CDialog& dlg, int nID) {
    QWidget* pWindow = dlg.GetSafeHwnd();
    return pWindow != nullptr ? pWindow->findChild<QWidget*>(QString::number(nID)) : nullptr;
}

// What the user reads in a control.
inline std::string Text(const CDialog& dlg, int nID) {
    CString text;
    dlg.GetDlgItemText(nID, text);
    return text.GetString();
}

// Types text as keys; '\n' is typed as Ctrl+Enter, the line break of the TLE box.
inline void Type(QWidget* pWidget, const std::string& text) {
    std::string segment;
    auto flush = [&] {
        if (!segment.empty()) {
            QTest::keyClicks(pWidget, QString::fromLatin1(segment.data(),
                                                          static_cast<qsizetype>(segment.size())));
            segment.clear();
        }
    };
    for (const char c : text) {
        if (c == '\n') {
            flush();
            QTest::keyClick(pWidget, Qt::Key_Return, Qt::ControlModifier);
        } else {
            segment += c;
        }
    }
    flush();
}

inline void SelectAllAndDelete(QWidget* pWidget) {
    QTest::keyClick(pWidget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pWidget, Qt::Key_Delete);
}

} // namespace guitest
