// Every text of the main dialog shows whole in the faces a Linux desktop may give, at every
// scale: ctest runs this with the Liberation faces and without them (DejaVu Sans then), at
// scales 1, 1.25, 1.5 and 2. A text is whole when its control is as wide (and, wrapped, as
// tall) as the text needs, no other control covers it and the dialog holds it.

#include "dialogfixture.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <string>

using namespace dialogtest;

namespace {

class FitTest : public WorkflowTest {};

// The controls whose text is cut on purpose (elided in the middle or at the end), and the
// displays, whose text is painted over.
bool MayElide(int nID) {
    return nID == IDC_FILE || nID == IDC_ORBIT || nID == IDC_STATUS || nID == IDC_DEBUG ||
           nID == IDC_TEMPLATE || nID == IDC_VERDICT;
}

// Why the control's text does not show whole, or empty.
std::string Cut(QWidget* pControl) {
    const QFontMetrics metrics(pControl->font());
    if (auto* pLabel = qobject_cast<QLabel*>(pControl)) {
        const QRect room = pLabel->contentsRect();
        if (pLabel->wordWrap()) {
            const int height = pLabel->heightForWidth(room.width());
            return height <= room.height() ? std::string()
                                           : "needs " + std::to_string(height) + " px high, has " +
                                                 std::to_string(room.height());
        }
        const int width = metrics.horizontalAdvance(pLabel->text());
        if (width > room.width() || metrics.height() > room.height()) {
            return "needs " + std::to_string(width) + " x " + std::to_string(metrics.height()) +
                   " px, has " + std::to_string(room.width()) + " x " +
                   std::to_string(room.height());
        }
        return {};
    }
    if (auto* pButton = qobject_cast<QPushButton*>(pControl)) {
        QStyleOptionButton option;
        option.initFrom(pButton);
        option.text = pButton->text();
        const QRect room =
            pButton->style()->subElementRect(QStyle::SE_PushButtonContents, &option, pButton);
        const QSize text = metrics.size(Qt::TextShowMnemonic, pButton->text());
        if (text.width() > room.width() || text.height() > room.height()) {
            return "needs " + std::to_string(text.width()) + " x " + std::to_string(text.height()) +
                   " px, has " + std::to_string(room.width()) + " x " +
                   std::to_string(room.height());
        }
    }
    return {};
}

TEST_F(FitTest, EveryTextShowsWhole) {
    RunModal(dlg, [&] {
        // The longest texts the labels that follow the set show.
        Paste(kSet3);
        QWidget* pDialog = Tle()->window();
        const QList<QWidget*> controls =
            pDialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        const auto name = [](QWidget* p) {
            const QString text = qobject_cast<QLabel*>(p) ? qobject_cast<QLabel*>(p)->text()
                                 : qobject_cast<QPushButton*>(p)
                                     ? qobject_cast<QPushButton*>(p)->text()
                                     : QString();
            return (p->objectName() + " \"" + text.left(30) + "\"").toStdString();
        };
        const std::string face = QFontInfo(pDialog->font()).family().toStdString();
        int nTexts = 0;
        for (QWidget* pControl : controls) {
            if (!pControl->isVisible()) {
                continue;
            }
            EXPECT_TRUE(pDialog->rect().contains(pControl->geometry()))
                << name(pControl) << " stands outside the dialog, in " << face;
            if (MayElide(pControl->objectName().toInt())) {
                continue;
            }
            const std::string cut = Cut(pControl);
            EXPECT_EQ(cut, "") << name(pControl) << " in " << face;
            nTexts += qobject_cast<QLabel*>(pControl) || qobject_cast<QPushButton*>(pControl);
            for (QWidget* pOther : controls) {
                if (pOther != pControl && pOther->isVisible() &&
                    pOther->geometry().intersects(pControl->geometry())) {
                    ADD_FAILURE() << name(pOther) << " covers " << name(pControl) << " in " << face;
                }
            }
        }
        EXPECT_GE(nTexts, 15) << "the labels and buttons were found";
    });
}

} // namespace

namespace {

// A dark desktop: every text reads on its face (a contrast ratio of 4.5 at least), the links
// and the orbit line's red of a set whose week stops among them; the displays paint their own
// white ground under their fixed colour pairs.
TEST_F(FitTest, EveryTextReadsOnADarkDesktop) {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x45, 0x45, 0x45));
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);
    const auto ref = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
    RunModal(dlg, [&] {
        Paste("1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534\r\n"
              "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708");
        ASSERT_TRUE(dlg.m_bValid);
        QWidget* pDialog = Tle()->window();
        const COLORREF face = ref(pDialog->palette().color(QPalette::Window));
        for (QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
            const COLORREF text = ref(pLabel->palette().color(QPalette::WindowText));
            EXPECT_GE(AfxContrastRatio(text, face), 4.5)
                << pLabel->objectName().toStdString() << " \"" << pLabel->text().toStdString()
                << "\"";
        }
        EXPECT_NE(ref(Control(dlg, IDC_ORBIT)->palette().color(QPalette::WindowText)),
                  ref(dark.color(QPalette::WindowText)))
            << "the stop still shows in red";
        // The grid's ground under its cells stays white, its text black.
        QWidget* pGrid = Control(dlg, IDC_TEMPLATE);
        TRY_EXPECT_TRUE(CountColour(pGrid, qRgb(255, 255, 255)) > pGrid->width() * 10);
        EXPECT_GT(CountColour(pGrid, qRgb(0, 0, 0)), 100);
    });
    QApplication::setPalette(light);
}

} // namespace
