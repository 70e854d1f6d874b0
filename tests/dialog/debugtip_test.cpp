// The debug grid explains itself: a real mouse resting on a cell shows the cell's column,
// its field and each fault there, in orvanta-check's words.
#include "dialog/orvantadlg.h"

#include "afx/qt/draw/qtdc.h"
#include "afx/qt/window/guitest.h"
#include "resource.h"
#include "rules/tlelines.h"

#include <QImage>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using guitest::Control;
using guitest::RunModal;
using guitest::Type;

namespace {

using tletest::kIss1;
// Three letters O typed for zeros in the eccentricity: the checksum cannot see them.
const std::string kIss2 = tletest::Put(tletest::kIss2, 26, "OOO");

bool WaitForToolTip() {
    return QTest::qWaitFor([] { return QToolTip::isVisible(); });
}

// The middle of a cell of the debug grid: its column step from the width, its row from the
// first height at which the display names that line.
QPoint CellCentre(const COrvantaDlg& dlg, QWidget* pDebug, int line, int index) {
    const QSize size = pDebug->contentsRect().size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const std::unique_ptr<CDC> pDC = CreateImageDC(image);
    const CRect rcView(0, 0, size.width(), size.height());
    const int step = size.width() / 68;
    const int x = 15 + index * step + step / 2;
    const std::string prefix = "line " + std::to_string(line) + ",";
    for (int y = 0; y < size.height(); ++y) {
        const CString tip = dlg.m_graphic.GetDebugTip(pDC.get(), rcView, CPoint{x, y});
        if (std::string(tip.GetString()).rfind(prefix, 0) == 0) {
            return {x, y + 4};
        }
    }
    ADD_FAILURE() << "no row of line " << line;
    return {x, 0};
}

class DebugGridTip : public guitest::CGuiTest {};

TEST_F(DebugGridTip, RestingOnACellShowsItsColumnFieldAndFaults) {
    COrvantaDlg dlg;
    RunModal(dlg, [&] {
        Type(Control(dlg, IDC_TLE), kIss1 + "\n" + kIss2);
        EXPECT_FALSE(dlg.m_bValid);
        QWidget* pDebug = Control(dlg, IDC_DEBUG);
        ASSERT_NE(pDebug, nullptr);

        QTest::mouseMove(pDebug, CellCentre(dlg, pDebug, 2, 27));
        ASSERT_TRUE(WaitForToolTip());
        EXPECT_EQ(QToolTip::text().toStdString(),
                  "line 2, column 28: eccentricity\n"
                  "error: columns 27-29: 'O' in the eccentricity, each wants a digit");

        // A right cell names its column and field only.
        QTest::mouseMove(pDebug, CellCentre(dlg, pDebug, 1, 8));
        TRY_EXPECT_EQ(QToolTip::text().toStdString(), "line 1, column 9: blank");
        QToolTip::hideText();
    });
}

} // namespace
