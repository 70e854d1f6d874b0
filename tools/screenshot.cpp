// orvanta-screenshot: opens the real dialog, types a set into it as a user does (Enter
// breaks the line), optionally presses a button, chooses a system-menu item or rests the
// mouse on a cell of the debug grid, and saves what the screen shows: the dialog with any
// tooltip or message box over it. Run it under a real X server (xvfb-run) for the
// documentation's pictures:
//
//   xvfb-run -a orvanta-screenshot -o docs/dialog.png -t set.tle --press checksum
//   xvfb-run -a orvanta-screenshot -o tip.png -t set.tle --tip 1:33
//
//   xvfb-run -a orvanta-screenshot -o orbit.png -t set.tle --now 2026-06-01T12:00 --orbit-tip
//
// A message box that the step opens is captured, then answered with Escape.
#include "afx/qt/draw/qtdc.h"
#include "afx/qt/window/winapp.h"
#include "dialog/orvantadlg.h"
#include "orbit/orbitsummary.h"
#include "resource.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

CWinApp g_app("orvanta");

QWidget* Control(const CDialog& dlg, int nID) {
    return dlg.GetSafeHwnd()->findChild<QWidget*>(QString::number(nID));
}

// The screen under every visible window of the process, the dialog first.
QPixmap GrabWindows(QWidget* pDialog) {
    QRect area = pDialog->frameGeometry();
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (pWindow->isVisible()) {
            area = area.united(pWindow->frameGeometry());
        }
    }
    if (QToolTip::isVisible()) {
        for (QWidget* pWindow : QApplication::allWidgets()) {
            if (pWindow->isWindow() && pWindow->isVisible()) {
                area = area.united(pWindow->frameGeometry());
            }
        }
    }
    QScreen* pScreen = pDialog->screen();
    return pScreen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

// The middle of a cell of the debug grid.
QPoint CellCentre(const COrvantaDlg& dlg, QWidget* pDebug, int line, int index) {
    const QSize size = pDebug->contentsRect().size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const std::unique_ptr<CDC> pDC = CreateImageDC(image);
    const CRect cell =
        dlg.m_graphic.GetCellRect(pDC.get(), CRect(0, 0, size.width(), size.height()), line, index);
    return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

void TypeText(QWidget* pBox, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (k > 0) {
            QTest::keyClick(pBox, Qt::Key_Return);
        }
        QTest::keyClicks(pBox, lines[k]);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    AfxWinInit();
    QCommandLineParser parser;
    parser.setApplicationDescription("Saves a picture of the dialog after typing a set.");
    parser.addHelpOption();
    parser.addOption({{"o", "output"}, "PNG file to write.", "file"});
    parser.addOption({{"t", "text"}, "Text file whose lines are typed into the box.", "file"});
    parser.addOption({"press", "Button to press: clipboard, fictive, checksum or save.", "button"});
    parser.addOption({"menu", "System-menu item to choose: cleanup or realign.", "item"});
    parser.addOption({"tip", "Rest the mouse on a cell of the debug grid.", "line:column"});
    parser.addOption({"orbit-tip", "Rest the mouse on the orbit line."});
    parser.addOption({"now", "The time a set's age is counted to, ISO 8601 UTC.", "time"});
    parser.process(application);
    if (!parser.isSet("output")) {
        std::fprintf(stderr, "orvanta-screenshot: give the PNG file with -o\n");
        return 2;
    }
    const QString output = QDir::current().absoluteFilePath(parser.value("output"));
    std::int64_t now = 0;
    if (parser.isSet("now") && !orbitsummary::ReadIsoTime(parser.value("now").toStdString(), now)) {
        std::fprintf(stderr, "orvanta-screenshot: --now wants an ISO 8601 UTC time\n");
        return 2;
    }
    QString text;
    if (parser.isSet("text")) {
        QFile file(parser.value("text"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "orvanta-screenshot: cannot read %s\n",
                         qPrintable(parser.value("text")));
            return 1;
        }
        text = QString::fromUtf8(file.readAll())
                   .trimmed()
                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // The launch file of a save goes to a folder of its own.
    const QString folder = QDir::temp().filePath(QStringLiteral("orvanta-screenshot"));
    QDir().mkpath(folder);
    QDir::setCurrent(folder);

    const std::map<QString, int> buttons = {{"clipboard", IDC_CLIPBOARD},
                                            {"fictive", IDC_FICTIVE_ID},
                                            {"checksum", IDC_CHECKSUM},
                                            {"save", IDC_SAVE}};
    const std::map<QString, UINT> items = {{"cleanup", IDM_CLEANUP}, {"realign", IDM_REALIGN}};
    bool bSaved = false;
    COrvantaDlg dlg;
    if (parser.isSet("now")) {
        dlg.m_fnNow = [now] { return now; };
    }
    const auto capture = [&] { bSaved = GrabWindows(dlg.GetSafeHwnd()).save(output); };
    QTimer::singleShot(0, [&] {
        QWidget* pWindow = dlg.GetSafeHwnd();
        (void)QTest::qWaitForWindowExposed(pWindow);
        QWidget* pBox = Control(dlg, IDC_TLE);
        pBox->setFocus();
        TypeText(pBox, text);
        // A message box that the step opens is shown, captured and answered.
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* pModal = QApplication::activeModalWidget();
            if (pModal != nullptr && pModal != pWindow && pModal->isVisible()) {
                poll.stop();
                QTest::qWait(300);
                capture();
                QTest::keyClick(pModal, Qt::Key_Escape);
            }
        });
        poll.start();
        if (const auto it = buttons.find(parser.value("press")); it != buttons.end()) {
            QTest::mouseClick(Control(dlg, it->second), Qt::LeftButton);
        }
        if (const auto it = items.find(parser.value("menu")); it != items.end()) {
            dlg.SendMessage(WM_SYSCOMMAND, it->second);
        }
        poll.stop();
        if (!bSaved && parser.isSet("tip")) {
            const QStringList where = parser.value("tip").split(QLatin1Char(':'));
            QWidget* pDebug = Control(dlg, IDC_DEBUG);
            const QPoint point =
                CellCentre(dlg, pDebug, where.value(0).toInt(), where.value(1).toInt() - 1);
            QTest::mouseMove(pDebug, point);
            (void)QTest::qWaitFor([] { return QToolTip::isVisible(); });
        }
        if (!bSaved && parser.isSet("orbit-tip")) {
            QWidget* pOrbit = Control(dlg, IDC_ORBIT);
            QTest::mouseMove(pOrbit, QPoint(pOrbit->width() / 4, pOrbit->height() / 2));
            (void)QTest::qWaitFor([] { return QToolTip::isVisible(); });
        }
        if (!bSaved) {
            dlg.UpdateWindow();
            QTest::qWait(300);
            capture();
        }
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    if (!bSaved) {
        std::fprintf(stderr, "orvanta-screenshot: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
