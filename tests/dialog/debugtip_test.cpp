// The debug grid explains itself: a real mouse resting on a cell shows the cell's column,
// its field and each fault there, in orvanta-check's words.
#include "dialogfixture.h"
#include "display/dialogcommands.h"
#include "rules/tlemodel.h"

#include <QToolTip>

#include <string>

using dialogtest::CellCentre;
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
        // The model's words for that cell (their wording is the model's tests' to hold).
        CTleModel model;
        model.Diagnose(kIss1, kIss2);
        EXPECT_EQ(QToolTip::text().toStdString(),
                  tlemodel::CellText(model, 2, 27, kDialogCommands));
        EXPECT_NE(QToolTip::text().indexOf("error: columns 27-29"), -1);

        // A right cell names its column and field only.
        QTest::mouseMove(pDebug, CellCentre(dlg, pDebug, 1, 8));
        TRY_EXPECT_EQ(QToolTip::text().toStdString(), "line 1, column 9: blank");
        QToolTip::hideText();
    });
}

} // namespace
