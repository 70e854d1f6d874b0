// The orbit line beside the epoch's date: its words for real sets that fly and that stop
// within the week, its tooltip, and the line as the dialog shows it.

#include "dialogfixture.h"

#include "afx/qt/draw/qtstring.h"
#include "dialog/orbitline.h"
#include "orbit/orbitsummary.h"

#include <QLabel>
#include <QToolTip>

#include <string>

using namespace dialogtest;
using tletest::kIss1;
using tletest::kIss2;

namespace {

// The dialog's texts are Windows-1252; the expectations are written in UTF-8.
std::string Words(const char* utf8) {
    return CStringFromQString(QString::fromUtf8(utf8)).GetString();
}

std::int64_t Time(const char* iso) {
    std::int64_t t = 0;
    EXPECT_TRUE(orbitsummary::ReadIsoTime(iso, t)) << iso;
    return t;
}

// Real sets whose week's trial stops (from the verification sets in tests/data/tle/vallado).
const std::string kDecays1 =
    "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534";
const std::string kDecays2 =
    "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708";
const std::string kDrag1 = "1 22312U 93002D   06094.46235912  .99999999  81888-5  49949-3 0  3953";
const std::string kDrag2 = "2 22312  62.1486  77.4698 0308723 267.9229  88.7392 15.95744531 98783";
const std::string kDeep1 = "1 33334U 78066F   06174.85818871  .00000620  00000-0  10000-3 0  6809";
const std::string kDeep2 = "2 33334  68.4714 236.1303 5602877 123.7484 302.5767  0.00001000 67521";
const std::string kLatus1 = "1 33333U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534";
const std::string kLatus2 = "2 33333  96.4736 157.9986 9950000 244.0492 110.6523  4.00004038 10708";

struct WordsCase {
    std::string description;
    std::string line1;
    std::string line2;
    const char* now;
    const char* words; // UTF-8
    bool bStops;
};
void PrintTo(const WordsCase& c, std::ostream* os) {
    *os << c.description;
}

class OrbitWordsTest : public ::testing::TestWithParam<WordsCase> {};

// Heights and period as the model initialises them (python-sgp4 gives 413.782 and 423.631 km
// for the ISS, -51.719 and 344.927 km for 28872); the age to the clock, ahead of a set made
// before its epoch; when the trial stops, why leads the line.
TEST_P(OrbitWordsTest, SaysWhatTheSetSays) {
    const WordsCase& c = GetParam();
    SOrbitLine line;
    ASSERT_TRUE(orbitline::Describe(c.line1, c.line2, Time(c.now), line));
    EXPECT_EQ(line.strText.GetString(), Words(c.words));
    EXPECT_EQ(line.bStops, c.bStops);
}

INSTANTIATE_TEST_SUITE_P(
    RealSets, OrbitWordsTest,
    ::testing::Values(
        WordsCase{"days old", kIss1, kIss2, "2026-06-01T20:00",
                  "Orbit: 92.9 min · 414 × 424 km · 51.63° · 2.3 days old", false},
        WordsCase{"one day", kIss1, kIss2, "2026-05-31T12:25:10.869",
                  "Orbit: 92.9 min · 414 × 424 km · 51.63° · 1.0 day old", false},
        WordsCase{"whole days from 100 on", kIss1, kIss2, "2027-06-01T00:00",
                  "Orbit: 92.9 min · 414 × 424 km · 51.63° · 366 days old", false},
        WordsCase{"made before its epoch", kIss1, kIss2, "2026-05-28T12:25:10.869",
                  "Orbit: 92.9 min · 414 × 424 km · 51.63° · epoch in 2.0 days", false},
        WordsCase{"a minute before its epoch", kIss1, kIss2, "2026-05-30T12:24",
                  "Orbit: 92.9 min · 414 × 424 km · 51.63° · 0.0 days old", false},
        WordsCase{"below the surface", kDecays1, kDecays2, "2005-11-29T00:30",
                  "Orbit: stops 1 h after the epoch: decays · 87.5 min · -52 × 345 km · 96.47°",
                  true},
        WordsCase{"eccentricity below zero", kDrag1, kDrag2, "2006-04-04T12:00",
                  "Orbit: stops 9 h after the epoch: decays · 90.2 min · 79 × 491 km · 62.15°",
                  true},
        WordsCase{"at the epoch", kDeep1, kDeep2, "2006-06-23T00:00",
                  "Orbit: stops at the epoch: eccentricity out of range · 144000000.0 min · "
                  "40009952 × 141988710 km · 68.47°",
                  true},
        WordsCase{"semi-latus rectum", kLatus1, kLatus2, "2005-11-29T01:00",
                  "Orbit: stops 13 h after the epoch: semi-latus rectum below zero · 360.0 min · "
                  "-6300 × 24622 km · 96.47°",
                  true},
        // The trial starts at the epoch: a stop long past is an object that is gone.
        // The orbit's figures of a gone object stay in the tooltip.
        WordsCase{"came down long ago", kDecays1, kDecays2, "2006-06-18T00:28:58.939",
                  "Orbit: came down before now (stops 1 h after its epoch, 201 days ago)", true},
        WordsCase{"stopped long ago for another reason", kDeep1, kDeep2, "2006-06-25T20:35",
                  "Orbit: stops before now: eccentricity out of range (stops at its epoch, 2.0 "
                  "days ago)",
                  true}));

// The tooltip gives every element that the lines hold, the orbit's size and the trial's
// whole message.
TEST(OrbitTip, ListsEveryDecodedElement) {
    SOrbitLine line;
    ASSERT_TRUE(orbitline::Describe(kDecays1, kDecays2, Time("2006-06-20T00:00"), line));
    EXPECT_EQ(line.strTip.GetString(),
              Words("Epoch: 2005-11-29T00:28:58.939104Z (203 days old)\n"
                    "Mean motion: 16.46015938 rev/day\n"
                    "Eccentricity: 0.0303955\n"
                    "Inclination: 96.4736°\n"
                    "Right ascension of the node: 157.9986°\n"
                    "Argument of perigee: 244.0492°\n"
                    "Mean anomaly: 110.6523°\n"
                    "B* drag term: 2.44760e-04 per earth radius\n"
                    "Mean motion, 1st derivative / 2: 0.25992681 rev/day²\n"
                    "Mean motion, 2nd derivative / 6: 0.00000e+00 rev/day³\n"
                    "Semi-major axis: 6524.739 km\n"
                    "Period: 87.484 min\n"
                    "Perigee: -51.719 km, apogee: 344.927 km (above the equator)\n"
                    "A week, hour by hour: stops 1 h after the epoch: radius 0.9938 earth radii, "
                    "below the surface: the satellite has decayed (SGP4 error 6)"));
}

// Elements the model refuses (the rules refuse a mean motion of zero too, so the dialog
// never shows this line, but orvanta-check shares the words): why, and no figure of an
// orbit, in the line or under the mouse.
TEST(OrbitTip, ElementsTheModelRefusesGiveWhyAndNoFigure) {
    SOrbitLine line;
    ASSERT_TRUE(orbitline::Describe(kIss1, tletest::Put(kIss2, 52, "00.00000000"),
                                    Time("2026-06-01T00:00"), line));
    EXPECT_EQ(line.strText, "No orbit: mean motion 0 rad/min, not above zero");
    EXPECT_TRUE(line.bStops);
    const std::string tip = line.strTip.GetString();
    EXPECT_EQ(tip.find("Semi-major"), std::string::npos) << tip;
    EXPECT_EQ(tip.find("Perigee"), std::string::npos) << tip;
    EXPECT_EQ(tip.find("Period"), std::string::npos) << tip;
    EXPECT_NE(tip.find("\nMean motion: 0.00000000 rev/day\n"), std::string::npos) << tip;
    EXPECT_TRUE(line.strTip.str().ends_with("\nThe orbit model takes no orbit from these elements: "
                                            "mean motion 0 rad/min, not above zero (SGP4 error "
                                            "2)"))
        << tip;
}

TEST(OrbitTip, AFieldThatIsNoNumberGivesNoLine) {
    SOrbitLine line;
    line.strText = "earlier";
    EXPECT_FALSE(orbitline::Describe(kIss1, tletest::Put(kIss2, 26, "O"), 0, line));
    EXPECT_EQ(line.strText, "");
    EXPECT_EQ(line.strTip, "");
    EXPECT_FALSE(line.bStops);
}

// Pixels of the control, as it shows on screen, that the test takes for ink of a colour:
// text is drawn smoothed, so its edges blend into the background.
int CountInk(QWidget* pControl, bool (*isInk)(QColor)) {
    const QImage image = pControl->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += isInk(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}
bool IsRed(QColor c) {
    return c.red() > 120 && c.green() < 60 && c.blue() < 60;
}
bool IsDark(QColor c) {
    return c.lightness() < 80;
}

class OrbitLineTest : public WorkflowTest {
protected:
    void SetUp() override {
        WorkflowTest::SetUp();
        dlg.m_fnNow = [] { return Time("2026-06-01T20:00"); };
    }
    QLabel* Orbit() const { return qobject_cast<QLabel*>(Control(dlg, IDC_ORBIT)); }
};

// A valid set shows its orbit in the window's text colour; one whose week stops shows it in
// red, with every element under the mouse; a set that turns invalid shows none.
TEST_F(OrbitLineTest, ShowsTheOrbitOfAValidSetRedWhenItStops) {
    RunModal(dlg, [&] {
        Paste(kIss1 + "\r\n" + kIss2);
        EXPECT_EQ(Text(dlg, IDC_ORBIT),
                  Words("Orbit: 92.9 min · 414 × 424 km · 51.63° · 2.3 days old"));
        EXPECT_GT(CountInk(Orbit(), IsDark), 50);
        EXPECT_EQ(CountInk(Orbit(), IsRed), 0);

        Paste(kDecays1 + "\r\n" + kDecays2);
        ASSERT_TRUE(dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_ORBIT), "Orbit: came down before now (stops 1 h after its epoch, "
                                        "7490 days ago)");
        EXPECT_GT(CountInk(Orbit(), IsRed), 50);
        EXPECT_EQ(CountInk(Orbit(), IsDark), 0);
        QTest::mouseMove(Orbit(), QPoint(10, Orbit()->height() / 2));
        TRY_EXPECT_TRUE(QToolTip::text().startsWith("Epoch: 2005-11-29T00:28:58.939104Z"));
        EXPECT_TRUE(QToolTip::text().endsWith("(SGP4 error 6)"));
        QToolTip::hideText();

        // Line 1's checksum digit typed wrong: INVALID, and the orbit goes with the date.
        Paste(kDecays1.substr(0, 68) + "5\r\n" + kDecays2);
        ASSERT_FALSE(dlg.m_bValid);
        EXPECT_EQ(Text(dlg, IDC_ORBIT), "");
        EXPECT_EQ(CountInk(Orbit(), IsRed), 0);

        Paste(kIss1 + "\r\n" + kIss2);
        EXPECT_EQ(CountInk(Orbit(), IsRed), 0);
    });
}

// The line has the free room of the date's row to itself, and the longest lines of the
// real sets above fit it without being cut, at any scale of the screen.
TEST_F(OrbitLineTest, OrbitLineFitsTheDateRow) {
    RunModal(dlg, [&] {
        QWidget* pDate = Control(dlg, IDC_DATE);
        const QRect orbit = Orbit()->geometry();
        EXPECT_EQ(orbit.top(), pDate->geometry().top());
        EXPECT_GT(orbit.left(), pDate->geometry().right());
        for (QWidget* pOther :
             dlg.GetSafeHwnd()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (pOther != Orbit() && pOther->isVisible()) {
                EXPECT_FALSE(orbit.intersects(pOther->geometry()))
                    << pOther->objectName().toStdString();
            }
        }
        for (const auto& [line1, line2] :
             {std::pair{kIss1, kIss2}, std::pair{kDecays1, kDecays2}, std::pair{kDrag1, kDrag2},
              std::pair{kDeep1, kDeep2}, std::pair{kLatus1, kLatus2}}) {
            Paste(line1 + "\r\n" + line2);
            const QString shown = Orbit()->text();
            EXPECT_LE(Orbit()->fontMetrics().horizontalAdvance(shown),
                      Orbit()->contentsRect().width())
                << shown.toStdString();
        }
    });
}

} // namespace
