// The window layer driven through a small dialog of its own: data exchange in both
// directions, the message map, the controls, message boxes, the profile and texts.

#include "afx/qt/draw/qtstring.h"
#include "afx/qt/window/afxwin.h"
#include "afx/qt/window/fontmap.h"
#include "afx/qt/window/guitest.h"
#include "testname.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

using guitest::Control;
using guitest::MessageLog;
using guitest::RunModal;
using guitest::Text;

namespace {

// Control ids of the test dialog. Each appears once in kItems, and the tests pass the same numbers
// to GetDlgItem, Control and Text. Focused() compares the focused widget's object name with
// QString::number(id), so a changed id must change in both places.
constexpr UINT IDD_TEST = 900;
constexpr int IDC_NUMBER = 10;
constexpr int IDC_TEXT = 11;
constexpr int IDC_LABEL = 12;
constexpr int IDC_BUDDY = 14;
constexpr int IDC_UPDOWN = 15;
constexpr int IDC_PUSH = 16;
constexpr int IDC_LINK = 17;

// Each entry gives id, name, kind, starting text, four geometry numbers and style. Order matters:
// the up-down with UDS_AUTOBUDDY follows IDC_BUDDY and steps it. The link comes last, so Tab from
// IDC_PUSH reaches it. IDC_LABEL has no WS_TABSTOP, so Tab from IDC_TEXT goes straight to
// IDC_BUDDY.
const DLGITEMTEMPLATE kItems[] = {
    {IDOK, "IDOK", AfxControlKind::Button, "OK", 150, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDC_NUMBER, "IDC_NUMBER", AfxControlKind::Edit, "", 10, 10, 40, 14,
     ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_TEXT, "IDC_TEXT", AfxControlKind::Edit, "", 10, 30, 120, 30,
     ES_MULTILINE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_LABEL, "IDC_LABEL", AfxControlKind::Static, "label", 140, 10, 40, 8, SS_LEFT},
    {IDC_BUDDY, "IDC_BUDDY", AfxControlKind::Edit, "", 60, 10, 40, 14,
     ES_NUMBER | WS_BORDER | WS_TABSTOP},
    {IDC_UPDOWN, "IDC_UPDOWN", AfxControlKind::UpDown, "", 102, 10, 11, 14,
     UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
    {IDC_PUSH, "IDC_PUSH", AfxControlKind::Button, "Push", 10, 80, 50, 14, WS_TABSTOP},
    {IDC_LINK, "IDC_LINK", AfxControlKind::Static, "https://example.org/tle", 10, 65, 120, 8,
     SS_LEFT | SS_NOTIFY | WS_TABSTOP},
};
// One popup dialog with a caption, titled "Test", using a named template font at size 8. The item
// count is computed from kItems, so adding an item needs no second edit.
const DLGTEMPLATE kTemplate = {
    IDD_TEST, 0,
    0,        210,
    100,      "MS Shell Dlg",
    8,        WS_POPUP | WS_CAPTION | WS_SYSMENU,
    0,        "Test",
    kItems,   static_cast<int>(sizeof kItems / sizeof kItems[0]),
};
// A table with this single dialog; its other two lists are null with a count of 0.
const DLGTEMPLATE* const kDialogs[] = {&kTemplate};
const AFX_RESOURCE_TABLE kTable = {kDialogs, 1, nullptr, 0, nullptr, 0};

// The members hold what DoDataExchange writes out and reads back. The counters record what the
// message map delivers, so tests can check handlers without inspecting widgets.
class CExchangeDlg : public CDialog {
public:
    // The resource table is added before any DoModal looks up IDD_TEST. Doing it here covers every
    // fixture, each of which builds a new dialog.
    CExchangeDlg() : CDialog(IDD_TEST) { AfxAddResources(&kTable); }

    CString m_strText;
    int m_nValue = 0;
    // Exchanged last, after both checks, so its value shows whether a read went past a failure.
    int m_nAfter = 0;
    int m_nChanges = 0;
    int m_nPushes = 0;
    // Each pair is the scroll code and position of one WM_VSCROLL from IDC_UPDOWN, in arrival
    // order.
    std::vector<std::pair<UINT, UINT>> m_scrolls;
    CXHyperLink m_link;

protected:
    // The exchange runs top to bottom and stops at the first failing DDX or DDV. The 10-character
    // check on the text therefore comes before the number's read and its 0..50 check, and m_nAfter
    // is read only when both pass. When writing, DDV_MaxChars also sets the box's limit to 10, as
    // the first test checks.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Text(pDX, IDC_TEXT, m_strText);
        DDV_MaxChars(pDX, m_strText, 10);
        DDX_Text(pDX, IDC_NUMBER, m_nValue);
        DDV_MinMaxInt(pDX, m_nValue, 0, 50);
        DDX_Text(pDX, IDC_BUDDY, m_nAfter);
        DDX_Control(pDX, IDC_LINK, m_link);
    }

    // Counts every EN_CHANGE from IDC_NUMBER. The first test shows that the exchange's own writes
    // never reach it, while SetDlgItemText outside an exchange does.
    void OnEnChangeNumber() { ++m_nChanges; }
    void OnBnClickedPush() { ++m_nPushes; }
    // Other up-down or scroll sources are ignored, so m_scrolls holds only IDC_UPDOWN's codes.
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
        if (pScrollBar != nullptr && pScrollBar->GetDlgCtrlID() == IDC_UPDOWN) {
            m_scrolls.emplace_back(nSBCode, nPos);
        }
    }

    DECLARE_MESSAGE_MAP()
};

// OK and Cancel have no entries, so they fall through to CDialog; Escape in a box ends the dialog
// with IDCANCEL.
BEGIN_MESSAGE_MAP(CExchangeDlg, CDialog)
ON_EN_CHANGE(IDC_NUMBER, &CExchangeDlg::OnEnChangeNumber)
ON_BN_CLICKED(IDC_PUSH, &CExchangeDlg::OnBnClickedPush)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

class WindowTest : public guitest::CGuiTest {
protected:
    // Returns an empty string when no widget has focus, which never equals a control's id.
    QString Focused() const {
        QWidget* pFocus = QApplication::focusWidget();
        return pFocus != nullptr ? pFocus->objectName() : QString();
    }
    // gtest builds a new fixture for each test, so each test starts from zeroed counters and an
    // empty m_scrolls.
    CExchangeDlg dlg;
};

// The values set before RunModal reach the controls in the dialog's first exchange. The -7 shows
// unchanged although it lies outside 0..50, because range checks run only when reading.
TEST_F(WindowTest, WritingShowsMembersWithoutRunningHandlers) {
    dlg.m_strText = "line 1\r\nline 2";
    dlg.m_nValue = -7;
    RunModal(dlg, [&] {
        EXPECT_EQ(Text(dlg, IDC_TEXT), "line 1\r\nline 2");
        EXPECT_EQ(Text(dlg, IDC_NUMBER), "-7");
        EXPECT_EQ(dlg.m_nChanges, 0); // the exchange ignores the box's notification
        dlg.SetDlgItemText(IDC_NUMBER, "5");
        EXPECT_EQ(dlg.m_nChanges, 1); // outside an exchange the single-line box notifies
        auto* pText = static_cast<CEdit*>(dlg.GetDlgItem(IDC_TEXT));
        EXPECT_EQ(pText->GetLimitText(), 10u);
    });
}

// "77" passes the text check and the integer scan, is stored, then fails the 0..50 check. The
// exchange stops there, shows an exclamation message, and puts focus on IDC_NUMBER with its text
// selected.
TEST_F(WindowTest, ReadingFailureStopsTheExchangeAndSelectsTheControl) {
    RunModal(dlg, [&] {
        dlg.SetDlgItemText(IDC_NUMBER, "77");
        dlg.SetDlgItemText(IDC_BUDDY, "9");
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        EXPECT_EQ(MessageLog::Texts(),
                  std::vector<std::string>({"Please enter an integer between 0 and 50."}));
        EXPECT_EQ(MessageLog::Messages()[0].type, MB_ICONEXCLAMATION);
        EXPECT_EQ(dlg.m_nValue, 77); // stored before the range test
        EXPECT_EQ(dlg.m_nAfter, 0);  // never reached
        EXPECT_EQ(Focused(), QString::number(IDC_NUMBER));
        EXPECT_EQ(dynamic_cast<QLineEdit*>(Control(dlg, IDC_NUMBER))->selectedText(), "77");

        // Once the number lies in range, the exchange runs to its end and IDC_BUDDY's 9 reaches
        // m_nAfter.
        dlg.SetDlgItemText(IDC_NUMBER, "12");
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_nValue, 12);
        EXPECT_EQ(dlg.m_nAfter, 9);
    });
}

// The scan reads at most 63 characters. With 63 blanks and a digit (64 characters) it sees only
// blanks and fails, leaving m_nValue at 3. With 62 blanks the digit is the 63rd character and is
// read.
TEST_F(WindowTest, IntegerReadingScansAtMost63Characters) {
    RunModal(dlg, [&] {
        dlg.m_nValue = 3;
        dlg.SetDlgItemText(IDC_NUMBER, (std::string(63, ' ') + "5").c_str());
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>({"Please enter an integer."}));
        EXPECT_EQ(dlg.m_nValue, 3);
        dlg.SetDlgItemText(IDC_NUMBER, (std::string(62, ' ') + "5").c_str());
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_nValue, 5);
    });
}

// The 11 characters are stored in m_strText before the length check fails, and focus moves to the
// text box.
TEST_F(WindowTest, TextLongerThanTheMaximumFailsReading) {
    RunModal(dlg, [&] {
        dlg.SetDlgItemText(IDC_NUMBER, "1");
        dlg.SetDlgItemText(IDC_TEXT, "12345678901");
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        EXPECT_EQ(MessageLog::Texts(),
                  std::vector<std::string>({"Please enter no more than 10 characters."}));
        EXPECT_EQ(dlg.m_strText, "12345678901");
        EXPECT_EQ(Focused(), QString::number(IDC_TEXT));
    });
}

// bFound is what AfxScanInt should return; value is checked only when bFound is true.
struct ScanCase {
    const char* name;
    const char* text;
    bool bFound;
    int value;
};

// ctest lists a case by this text instead of its bytes.
void PrintTo(const ScanCase& param, std::ostream* os) {
    *os << param.name;
}

class ScanTable : public ::testing::TestWithParam<ScanCase> {};

// value starts at -12345, so a failed scan must leave it untouched.
TEST_P(ScanTable, ScansLikePercentD) {
    int value = -12345;
    EXPECT_EQ(AfxScanInt(GetParam().text, value), GetParam().bFound);
    EXPECT_EQ(value, GetParam().bFound ? GetParam().value : -12345);
}

// Out-of-range numbers clamp to INT_MAX or INT_MIN and still count as found. "1,000" stops at the
// comma, giving 1. A sign separated from its digits finds nothing. Test names come from each
// case's name.
INSTANTIATE_TEST_SUITE_P(
    Exchange, ScanTable,
    ::testing::Values(ScanCase{"plain number", "42", true, 42},
                      ScanCase{"leading blanks, trailing letters", "  12abc", true, 12},
                      ScanCase{"plus sign", "+7", true, 7},
                      ScanCase{"minus sign", "-15", true, -15},
                      ScanCase{"stops at a group separator", "1,000", true, 1},
                      ScanCase{"empty", "", false, 0}, ScanCase{"blanks only", "   ", false, 0},
                      ScanCase{"letters", "abc", false, 0},
                      ScanCase{"sign apart from digits", "- 5", false, 0},
                      ScanCase{"too large", "99999999999", true, INT_MAX},
                      ScanCase{"too small", "-99999999999", true, INT_MIN}),
    [](const auto& p) { return TestName(p.param.name); });

// The box does not wrap. Typing "abc\nde\n" gives three lines, the last one empty. GetLine copies
// at most the count given and adds no terminator, so only the first 2 bytes are compared. An empty
// line returns 0. Each line break counts as two characters toward the limit of 10.
TEST_F(WindowTest, MultiLineBoxLinesKeysAndLimit) {
    const INT_PTR nResult = RunModal(dlg, [&] {
        QWidget* pBox = Control(dlg, IDC_TEXT);
        auto* pEdit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_TEXT));
        EXPECT_EQ(pEdit->GetLineCount(), 1);
        EXPECT_EQ(dynamic_cast<QPlainTextEdit*>(pBox)->lineWrapMode(), QPlainTextEdit::NoWrap);
        pBox->setFocus();
        guitest::Type(pBox, "abc\nde\n");
        EXPECT_EQ(pEdit->GetLineCount(), 3);
        char buf[8] = {};
        EXPECT_EQ(pEdit->GetLine(0, buf, 2), 2);
        EXPECT_EQ(std::string(buf, 2), "ab");
        EXPECT_EQ(pEdit->GetLine(2, buf, 8), 0);
        guitest::Type(pBox, "xyz"); // 3 + 2 + 2 + 2 + 3 = 12: stops at 10
        EXPECT_EQ(Text(dlg, IDC_TEXT), "abc\r\nde\r\nx");
        QTest::keyClick(pBox, Qt::Key_Tab);
        EXPECT_EQ(Focused(), QString::number(IDC_BUDDY));
        // The number is set to 1 so that the exchange run by OK passes the 0..50 check and the
        // dialog closes.
        dlg.SetDlgItemText(IDC_NUMBER, "1");
        QTest::keyClick(Control(dlg, IDC_TEXT), Qt::Key_Return); // presses OK
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_strText, "abc\r\nde\r\nx");
}

// Committed text of an input method (a dead key, a compose sequence).
void Compose(QWidget* pBox, const QString& text) {
    // Sent directly to the box, so the text arrives as committed input-method text rather than as
    // key presses.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(pBox, &e);
}

// The limit also applies to committed text: after 8 typed letters, only two of the three accented
// letters fit. Pasted U+2028 and U+2029 become CRLF, giving 3 lines. The ES_NUMBER box drops the é
// and keeps the 7.
TEST_F(WindowTest, InputMethodTextAndPastedSeparatorsFollowTheTypingRules) {
    RunModal(dlg, [&] {
        QWidget* pBox = Control(dlg, IDC_TEXT);
        pBox->setFocus();
        guitest::Type(pBox, "abcdefgh");
        Compose(pBox, QStringLiteral("\u00e9\u00e8\u00ea")); // room for two of three
        EXPECT_EQ(Text(dlg, IDC_TEXT), "abcdefgh\xE9\xE8");  // Windows-1252

        auto* pEdit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_TEXT));
        dlg.SetDlgItemText(IDC_TEXT, "");
        QApplication::clipboard()->setText(QStringLiteral("ab\u2028cd\u2029e"));
        QTest::keyClick(pBox, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text(dlg, IDC_TEXT), "ab\r\ncd\r\ne");
        EXPECT_EQ(pEdit->GetLineCount(), 3);

        QWidget* pDigits = Control(dlg, IDC_BUDDY);
        pDigits->setFocus();
        dlg.SetDlgItemText(IDC_BUDDY, "");
        Compose(pDigits, QStringLiteral("\u00e9"));
        Compose(pDigits, QStringLiteral("7"));
        EXPECT_EQ(Text(dlg, IDC_BUDDY), "7");
        QTest::keyClick(pDigits, Qt::Key_Escape);
    });
}

// Minus signs, hyphens and typographic spaces take their ASCII twin on every way in;
// the no-break space keeps its byte.
TEST_F(WindowTest, AsciiTwinsTakeThePlaceOfTheirUnicodeCharacters) {
    RunModal(dlg, [&] {
        QWidget* pBox = Control(dlg, IDC_TEXT);
        pBox->setFocus();
        // Keys of a layout that types these characters.
        for (const QChar c : QStringLiteral("\u2212\u2010")) {
            // Key_unknown with text: the character arrives as a layout would type it, with no key
            // code of its own.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(pBox, &press);
        }
        Compose(pBox, QStringLiteral("\u2011\u2003"));
        QApplication::clipboard()->setText(QStringLiteral("\u202F\u3000\u00A0x"));
        QTest::keyClick(pBox, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Text(dlg, IDC_TEXT), "---   \xA0x");
    });
    // U+00A0 keeps its byte 0xA0. U+200B and U+2015 have no twin and no Windows-1252 byte, so each
    // becomes '?'.
    const QString all = QStringLiteral("\u2212\u2010\u2011\u2013\u2014\uFE63\uFF0D"
                                       "\u2000\u2005\u200A\u202F\u205F\u3000\u00A0\u200B\u2015");
    EXPECT_EQ(CStringFromQString(ReplaceAsciiTwins(all)), "-------      \xA0??")
        << "a zero-width space and a horizontal bar have no twin";
}

// A mouse click and Space both send BN_CLICKED, giving 2 pushes. Escape in the number box ends the
// dialog with IDCANCEL through CDialog.
TEST_F(WindowTest, MessageMapRoutesClicksAndLeavesCancelToTheDialog) {
    const INT_PTR nResult = RunModal(dlg, [&] {
        QTest::mouseClick(Control(dlg, IDC_PUSH), Qt::LeftButton);
        QTest::keyClick(Control(dlg, IDC_PUSH), Qt::Key_Space);
        EXPECT_EQ(dlg.m_nPushes, 2);
        QTest::keyClick(Control(dlg, IDC_NUMBER), Qt::Key_Escape);
    });
    EXPECT_EQ(nResult, IDCANCEL);
}

TEST_F(WindowTest, DialogIsCentredInTheWorkArea) {
    RunModal(dlg, [&] {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint centre = dlg.GetSafeHwnd()->geometry().center();
        // Allows up to 4 pixels of rounding between the dialog's centre and the work area's
        // centre, summed over both axes.
        EXPECT_LE((centre - area.center()).manhattanLength(), 4);
        EXPECT_EQ(dlg.GetSafeHwnd()->font().family(), "Liberation Sans");
    });
    // Templates take the drawing's stand-ins, names compared ignoring case.
    EXPECT_EQ(AfxTemplateFont("tahoma", 8).family(), "Liberation Sans");
}

TEST_F(WindowTest, UpDownStepsItsBuddyAndReportsEachStep) {
    // The default locale is saved, set to US English so that grouping uses a comma, and restored
    // after RunModal, so later tests see the old default.
    const QLocale oldLocale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    RunModal(dlg, [&] {
        auto* pSpin = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(IDC_UPDOWN));
        pSpin->SetRange32(0, 2000);
        pSpin->SetPos(999);
        EXPECT_EQ(Text(dlg, IDC_BUDDY), "999");
        QWidget* pArrows = Control(dlg, IDC_UPDOWN);
        // A click one pixel below the top edge, at the horizontal middle, hits the up arrow: 999
        // becomes 1000, shown as "1,000".
        QTest::mouseClick(pArrows, Qt::LeftButton, {}, QPoint(pArrows->width() / 2, 1));
        // Without UDS_NOTHOUSANDS the position shows with digit grouping.
        EXPECT_EQ(Text(dlg, IDC_BUDDY), "1,000");
        EXPECT_EQ(pSpin->GetPos32(), 1000);
        // UDS_ARROWKEYS lets Down in the buddy step back to 999.
        QTest::keyClick(Control(dlg, IDC_BUDDY), Qt::Key_Down);
        EXPECT_EQ(Text(dlg, IDC_BUDDY), "999");
        pSpin->SetPos32(2000);
        QTest::mouseClick(pArrows, Qt::LeftButton, {}, QPoint(pArrows->width() / 2, 1));
        EXPECT_EQ(pSpin->GetPos32(), 2000); // stops at the top of the range
    });
    QLocale::setDefault(oldLocale);
    // Each step reports SB_THUMBPOSITION and then SB_ENDSCROLL with the new position. The blocked
    // click at 2000 reports only SB_ENDSCROLL.
    const std::vector<std::pair<UINT, UINT>> expected = {{SB_THUMBPOSITION, 1000},
                                                         {SB_ENDSCROLL, 1000},
                                                         {SB_THUMBPOSITION, 999},
                                                         {SB_ENDSCROLL, 999},
                                                         {SB_ENDSCROLL, 2000}};
    EXPECT_EQ(dlg.m_scrolls, expected);
}

// Receives the addresses that the link asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Filled by open() in call order, so the test can check both the sequence and the count of
    // openings.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// https addresses go to the catcher's open slot instead of the desktop until the handler is unset
// after RunModal. Four openings are expected: a click on the template's text, a click after
// SetURL, then Return and Space. 'A' opens nothing, and Return does not press OK.
TEST_F(WindowTest, LinkLabelOpensItsAddress) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    RunModal(dlg, [&] {
        QWidget* pLink = Control(dlg, IDC_LINK);
        EXPECT_EQ(pLink->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(pLink->font().underline());
        QTest::mouseClick(pLink, Qt::LeftButton);
        dlg.m_link.SetURL("https://example.org/other");
        QTest::mouseClick(pLink, Qt::LeftButton);
        // From the keyboard: Tab reaches it after the last button, Enter and Space open it,
        // other keys do not.
        QWidget* pPush = Control(dlg, IDC_PUSH);
        pPush->setFocus();
        QTest::keyClick(pPush, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), pLink);
        for (const auto key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_A}) {
            QTest::keyClick(pLink, key);
        }
        EXPECT_TRUE(dlg.GetSafeHwnd()->isVisible()) << "Enter on the link is no OK";
    });
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.urls,
              QList<QUrl>({QUrl("https://example.org/tle"), QUrl("https://example.org/other"),
                           QUrl("https://example.org/other"), QUrl("https://example.org/other")}));
}

// The callback runs once the message box is modal. It records the title and icon and presses
// Return, so AfxQtMessageBox returns IDOK instead of waiting. MB_ICONEXCLAMATION shows as
// QMessageBox::Warning, and the title is the application name.
TEST_F(WindowTest, MessageBoxIsCaptionedWithTheApplicationName) {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    guitest::WhenModal(nullptr, [&](QWidget* pBox) {
        ASSERT_NE(pBox, nullptr);
        title = pBox->windowTitle();
        icon = dynamic_cast<QMessageBox*>(pBox)->icon();
        QTest::keyClick(pBox, Qt::Key_Return);
    });
    EXPECT_EQ(AfxQtMessageBox("Please enter an integer.", MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(title, "test_afx_qt");
    EXPECT_EQ(icon, QMessageBox::Warning);
}

// The fixture itself: what it promises to catch, it catches.
TEST_F(WindowTest, FixtureFailsOnAQtWarningButNotOnAnAllowedOne) {
    // The fixture turns qWarning and qCritical into non-fatal failures prefixed "Qt warning: ".
    // AllowWarning exempts that one text, and qInfo never counts.
    EXPECT_NONFATAL_FAILURE(qWarning("a stray warning"), "Qt warning: a stray warning");
    EXPECT_NONFATAL_FAILURE(qCritical("a critical one"), "Qt warning: a critical one");
    AllowWarning(QStringLiteral("an expected warning"));
    qWarning("an expected warning");
    qInfo("information is no warning");
}

TEST_F(WindowTest, FixtureFailsOnAWindowLeftBehind) {
    // An empty test whose construction and destruction run the fixture's checks. The temporary in
    // EXPECT_NONFATAL_FAILURE is destroyed within the statement, so a live widget fails with its
    // class and object name.
    struct CInner : guitest::CGuiTest {
        void TestBody() override {}
    };
    auto pLeft = std::make_unique<QWidget>();
    pLeft->setObjectName(QStringLiteral("left"));
    EXPECT_NONFATAL_FAILURE(CInner(), "QWidget left");
    pLeft.reset();
    // A window on its way out (deleted from the event loop) is waited for.
    (new QWidget)->deleteLater();
    CInner();
}

TEST(WinAppTest, ProfileIsAnIniFileWithSections) {
    CWinApp* pApp = AfxGetApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_STREQ(pApp->m_pszAppName, "test_afx_qt");
    // The key becomes a folder of the profile path, and the file is named after the application
    // with an .ini suffix. main points XDG_CONFIG_HOME at a temporary folder, so the file lives
    // there.
    pApp->SetRegistryKey("Orvanta");
    ASSERT_TRUE(pApp->WriteProfileString("Setup", "NoradID", "launch.txt"));
    const QString fileName = QStringFromCString(pApp->GetProfileFileName());
    EXPECT_TRUE(fileName.endsWith("/Orvanta/test_afx_qt.ini")) << fileName.toStdString();
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed(), "[Setup]\nNoradID=launch.txt");
    EXPECT_EQ(pApp->GetProfileString("Setup", "NoradID"), "launch.txt");
}

// A profile file of megabytes is none of ours: it is neither read nor written, since a
// write would put back only what was read. One under the limit keeps its other sections.
TEST(WinAppTest, AnOversizedProfileIsNeitherReadNorWritten) {
    CWinApp* pApp = AfxGetApp();
    ASSERT_NE(pApp, nullptr);
    pApp->SetRegistryKey("Orvanta");
    const QString fileName = QStringFromCString(pApp->GetProfileFileName());
    // The profile path equals the user-scope INI path QSettings gives for the same organisation
    // and application.
    EXPECT_EQ(fileName, QSettings(QSettings::IniFormat, QSettings::UserScope, "Orvanta",
                                  QString::fromLatin1(pApp->m_pszAppName))
                            .fileName());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).path()));
    // The limit is 1 << 20 = 1048576 bytes. 948576 bytes is read and written back; 1048577 bytes
    // is neither read nor written.
    for (const qint64 size : {(qint64{1} << 20) - 100000, (qint64{1} << 20) + 1}) {
        QByteArray text = "[Setup]\nNoradID=old.txt\n[Padding]\n";
        // Padding lines of about 1000 bytes are added until the size is reached, then the text is
        // truncated to exactly that size.
        for (int i = 0; text.size() < size; ++i) {
            text += "x" + QByteArray::number(i) + "=" + QByteArray(1000, 'x') + "\n";
        }
        text.truncate(size);
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        const bool read = size <= (qint64{1} << 20);
        EXPECT_EQ(pApp->GetProfileString("Setup", "NoradID", "none"), read ? "old.txt" : "none");
        // When nothing was read, the write returns FALSE and GetProfileError names the file and
        // the limit.
        EXPECT_EQ(pApp->WriteProfileString("Setup", "NoradID", "launch.txt"), read ? TRUE : FALSE);
        EXPECT_EQ(pApp->GetProfileError(),
                  read ? CString()
                       : CStringFromQString(fileName + " is larger than 1 MB and was not read"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        file.close();
        if (read) {
            EXPECT_TRUE(after.contains("[Padding]\nx0=")) << "the other section is kept";
            EXPECT_EQ(pApp->GetProfileString("Setup", "NoradID"), "launch.txt");
        } else {
            EXPECT_TRUE(after == text) << "left as it was";
        }
    }
    QFile::remove(fileName);
}

// Only a regular file is a profile: a FIFO would hold the program until something writes
// into it. A read-only one is not written, whoever runs.
TEST(WinAppTest, AProfileThatIsNoRegularWritableFileIsLeftAlone) {
    CWinApp* pApp = AfxGetApp();
    ASSERT_NE(pApp, nullptr);
    pApp->SetRegistryKey("Orvanta");
    const QString fileName = QStringFromCString(pApp->GetProfileFileName());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).path()));
    // Three kinds of path that are not regular writable files. Each must leave the value unread or
    // unchanged, make the write return FALSE, and set an error made of the file name and the
    // reason.
    struct SCase {
        const char* what;
        const char* why;
    };
    for (const SCase& c :
         {SCase{"fifo", " is not a regular file"}, SCase{"folder", " is not a regular file"},
          SCase{"read-only", " is read-only"}}) {
        const std::string what = c.what;
        if (what == "fifo") {
            ASSERT_EQ(::mkfifo(fileName.toLocal8Bit().constData(), 0644), 0);
        } else if (what == "folder") {
            ASSERT_TRUE(QDir().mkdir(fileName));
        } else {
            QFile file(fileName);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[Setup]\nNoradID=old.txt\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        // Only the read-only file is read, so only it yields "old.txt"; the FIFO and the folder
        // give the default.
        const char* before = what == "read-only" ? "old.txt" : "none";
        EXPECT_EQ(pApp->GetProfileString("Setup", "NoradID", "none"), before) << what;
        EXPECT_EQ(pApp->WriteProfileString("Setup", "NoradID", "launch.txt"), FALSE) << what;
        EXPECT_EQ(pApp->GetProfileError(), CStringFromQString(fileName + c.why)) << what;
        EXPECT_EQ(pApp->GetProfileString("Setup", "NoradID", "none"), before) << what;
        // Each case removes what it made, so the next case can create its own kind at the same
        // path.
        if (what == "folder") {
            QDir().rmdir(fileName);
        } else {
            QFile::remove(fileName);
        }
    }
}

// Characters with no Windows-1252 byte become '?'. The emoji is a single character, though Qt
// stores it as two UTF-16 units. The reverse direction maps 0x80 back to the euro sign.
TEST(TextTest, UnicodeBecomesWindows1252) {
    const QString text = QString::fromUtf8("a\u00A0\u20AC\u4E2D\U0001F600\u00E9");
    const CString bytes = CStringFromQString(text);
    EXPECT_EQ(bytes, "a\xA0\x80??\xE9"); // the emoji is one character, one '?'
    EXPECT_EQ(QStringFromCString("\x80\xA0"), QString::fromUtf8("\u20AC\u00A0"));
}

} // namespace

#include "window_test.moc"
