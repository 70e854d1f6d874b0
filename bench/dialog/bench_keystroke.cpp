// One keystroke's work in the main dialog: the change notification's refresh cycle and
// one full paint of the three displays, on Qt's offscreen platform.

#include "dialog/orbitline.h"
#include "dialog/orvantadlg.h"

#include "afx/qt/draw/qtdc.h"
#include "resource.h"
#include "rules/tlelines.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

const std::string kSet = "ISS (ZARYA)\n" + tletest::kIss1 + "\n" + tletest::kIss2;

COrvantaDlg* g_pDlg = nullptr;

QWidget* Control(int nID) {
    return g_pDlg->GetSafeHwnd()->findChild<QWidget*>(QString::number(nID));
}

// A keystroke at the end of the text, then the paint that the refresh asked for. Typing
// and deleting in turn keeps the text the same from one pair of iterations to the next.
void BM_KeystrokeRefreshAndPaint(benchmark::State& state) {
    QWidget* pTle = Control(IDC_TLE);
    bool bType = true;
    for (auto _ : state) {
        QTest::keyClick(pTle, bType ? Qt::Key_4 : Qt::Key_Backspace);
        g_pDlg->SendMessage(WM_PAINT);
        bType = !bType;
    }
}
BENCHMARK(BM_KeystrokeRefreshAndPaint)->Unit(benchmark::kMicrosecond);

void BM_PaintOfTheThreeDisplays(benchmark::State& state) {
    for (auto _ : state) {
        g_pDlg->SendMessage(WM_PAINT);
    }
}
BENCHMARK(BM_PaintOfTheThreeDisplays)->Unit(benchmark::kMicrosecond);

// The painters alone, onto images of the displays' sizes.
void BM_PaintersOnImages(benchmark::State& state) {
    CRect rcd;
    CRect rct;
    CRect rcs;
    g_pDlg->GetDlgItem(IDC_DEBUG)->GetClientRect(&rcd);
    g_pDlg->GetDlgItem(IDC_TEMPLATE)->GetClientRect(&rct);
    g_pDlg->GetDlgItem(IDC_VERDICT)->GetClientRect(&rcs);
    QImage debug(rcd.Width(), rcd.Height(), QImage::Format_ARGB32_Premultiplied);
    QImage templ(rct.Width(), rct.Height(), QImage::Format_ARGB32_Premultiplied);
    QImage verdict(rcs.Width(), rcs.Height(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        {
            auto pDC = CreateImageDC(debug);
            g_pDlg->m_graphic.DrawDebug(pDC.get(), rcd);
        }
        {
            auto pDC = CreateImageDC(templ);
            g_pDlg->m_graphic.DrawTemplate(pDC.get(), rct);
        }
        {
            auto pDC = CreateImageDC(verdict);
            g_pDlg->m_graphic.DrawVerdict(pDC.get(), rcs, g_pDlg->m_bValid, 150);
        }
    }
}
BENCHMARK(BM_PaintersOnImages)->Unit(benchmark::kMicrosecond);

// The orbit line that a valid set adds to the refresh: its summary and the week's 169
// hourly propagations. A near-earth set (the ISS) and a deep-space one (a Molniya orbit of
// the verification sets, whose model adds the sun's and moon's terms).
void BM_OrbitLine(benchmark::State& state) {
    static const std::string kMolniya1 =
        "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813";
    static const std::string kMolniya2 =
        "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656";
    const bool bDeep = state.range(0) == 1;
    const std::string& line1 = bDeep ? kMolniya1 : tletest::kIss1;
    const std::string& line2 = bDeep ? kMolniya2 : tletest::kIss2;
    SOrbitLine line;
    for (auto _ : state) {
        orbitline::Describe(line1, line2, 0, line);
        benchmark::DoNotOptimize(line);
    }
    state.SetLabel(bDeep ? "deep space" : "near earth");
}
BENCHMARK(BM_OrbitLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    COrvantaDlg dlg;
    g_pDlg = &dlg;
    QTimer::singleShot(0, [&] {
        QWidget* pTle = Control(IDC_TLE);
        pTle->setFocus();
        for (const char c : kSet) {
            if (c == '\n') {
                QTest::keyClick(pTle, Qt::Key_Return, Qt::ControlModifier);
            } else {
                QTest::keyClick(pTle, c);
            }
        }
        benchmark::RunSpecifiedBenchmarks();
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    benchmark::Shutdown();
    return 0;
}
