/*
 * Shared by the dialog test files: element-set strings built from the shared AO-91 lines, a KVN
 * message with the two lines the dialog should make of it, helpers that read pixels from the
 * screen, and a gtest fixture that drives a COrvantaDlg. SetUp moves the process into a fresh
 * temporary folder and deletes the profile file, so each test starts with no saved choices;
 * TearDown moves back. The fixture's helpers act only through the keyboard, mouse and clipboard,
 * and read results back from controls, files in the temporary folder and the profile. The shown
 * tests call them inside RunModal callbacks, while the dialog is showing.
 */
#pragma once

// The fixture of the dialog tests that save: a temporary current folder for launch.txt, an
// empty profile, and the user's ways of putting text in the box and reading the results.

#include "dialog/orvantadlg.h"

#include "afx/qt/draw/qtdc.h"
#include "afx/qt/window/guitest.h"
#include "resource.h"
#include "rules/tlelines.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dialogtest {

using guitest::Control;
using guitest::MessageLog;
using guitest::RunModal;
using guitest::Text;
using tletest::kAo91Line1;
using tletest::kAo91Line2;
using tletest::Plain;

const std::string kLine1 = Plain(kAo91Line1);
const std::string kLine2 = Plain(kAo91Line2);
// kSet3 joins a name line and both element lines with CR LF; kSet2 is the same set without the
// name.
const std::string kSet3 = "AO-91\r\n" + kLine1 + "\r\n" + kLine2;
const std::string kSet2 = kLine1 + "\r\n" + kLine2;
const std::string kLine1WrongSum = kLine1.substr(0, 68) + "4";
const std::string kNoSetMessage =
    "The TLE box must hold two element lines, with or without a name line before them.";

// The standard's own example (CCSDS 502.0-B-3, annex G): KVN, a day-of-year epoch.
const std::string kGoes9Kvn = "CCSDS_OMM_VERS = 3.0\n"
                              "CREATION_DATE = 2020-065T16:00:00\n"
                              "ORIGINATOR = NOAA\n"
                              "OBJECT_NAME = GOES 9\n"
                              "OBJECT_ID = 1995-025A\n"
                              "CENTER_NAME = EARTH\n"
                              "REF_FRAME = TEME\n"
                              "TIME_SYSTEM = UTC\n"
                              "MEAN_ELEMENT_THEORY = SGP4\n"
                              "EPOCH = 2020-064T10:34:41.4264\n"
                              "MEAN_MOTION = 1.00273272 [rev/day]\n"
                              "ECCENTRICITY = 0.0005013\n"
                              "INCLINATION = 3.0539 [deg]\n"
                              "RA_OF_ASC_NODE = 81.7939 [deg]\n"
                              "ARG_OF_PERICENTER = 249.2363 [deg]\n"
                              "MEAN_ANOMALY = 150.1602 [deg]\n"
                              "EPHEMERIS_TYPE = 0\n"
                              "CLASSIFICATION_TYPE = U\n"
                              "NORAD_CAT_ID = 23581\n"
                              "ELEMENT_SET_NO = 0925\n"
                              "REV_AT_EPOCH = 4316\n"
                              "BSTAR = 0.0001 [1/ER]\n"
                              "MEAN_MOTION_DOT = -0.00000113 [rev/day**2]\n"
                              "MEAN_MOTION_DDOT = 0.0 [rev/day**3]\n";
// The two lines expected in the box for kGoes9Kvn, both from the clipboard and from an opened
// file.
const std::string kGoes9Line1 =
    "1 23581U 95025A   20064.44075725 -.00000113  00000+0  10000-3 0  9254";
const std::string kGoes9Line2 =
    "2 23581   3.0539  81.7939 0005013 249.2363 150.1602  1.00273272 43169";

constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

// How many pixels of the control, as it shows on screen, have exactly that colour.
inline int CountColour(QWidget* pControl, QRgb colour) {
    // Converting to RGB32 makes each scan line an array of QRgb, which the cast below relies on.
    const QImage image = pControl->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Masking with 0xFFFFFF ignores alpha, so only exact red, green and blue count;
            // smoothed edges that blend two colours are not counted.
            count += (row[x] & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

inline void SetClipboard(const std::string& text) {
    // fromLatin1 maps each byte to one character, so ASCII lines reach the clipboard unchanged.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

class WorkflowTest : public guitest::CGuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_oldDir = QDir::currentPath();
        // Save writes launch.txt to the current folder, so after this File() and Folder() name the
        // same place as the dialog.
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        AfxGetApp()->SetRegistryKey("Orvanta");
        // Deleting the profile file keeps values saved by an earlier test, such as Setup/NoradID,
        // from reaching this one.
        QFile::remove(AfxGetApp()->GetProfileFileName().GetString());
    }
    // TearDown runs before the fixture's members are destroyed, so the old folder is current again
    // before m_dir deletes the temporary one.
    void TearDown() override { QDir::setCurrent(m_oldDir); }

    QWidget* Tle() const { return Control(dlg, IDC_TLE); }
    std::string TleText() const {
        // toPlainText gives line ends as '\n', which is why expectations use '\n' even after
        // pasting CR LF text.
        return dynamic_cast<QPlainTextEdit*>(Tle())->toPlainText().toStdString();
    }
    void Click(int nID) const { QTest::mouseClick(Control(dlg, nID), Qt::LeftButton); }
    // Replaces the box's whole text, as a user who selects all and pastes.
    void Paste(const std::string& text) const {
        SetClipboard(text);
        Tle()->setFocus();
        // Focus comes first so the keys land in the box; Ctrl+A then Ctrl+V go through the
        // editor's own shortcuts, as a user's paste would.
        QTest::keyClick(Tle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Tle(), Qt::Key_V, Qt::ControlModifier);
    }
    void SetNumber(const char* number) const {
        // Clears the box first, so SetNumber("5") leaves "5" instead of appending to the earlier
        // text.
        guitest::SelectAllAndDelete(Control(dlg, IDC_FICTIVE));
        QTest::keyClicks(Control(dlg, IDC_FICTIVE), number);
    }
    std::string File(const char* name) const {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            return "<none>";
        }
        return file.readAll().toStdString();
    }
    void WriteEarlierLaunchFile() const {
        QFile old(m_dir.filePath("launch.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The word "earlier" lets a test check that a refused save left the file as it was.
        old.write("earlier");
    }
    // Save TLE on a valid set: the message, and nothing changed on disk or on screen.
    void ExpectSaveRefusedKeepingTheEarlierFile() {
        RunModal(dlg, [&] {
            Paste(kSet3);
            Click(IDC_SAVE);
            // The same reason shows in the message box, with a question added, and after "not
            // saved:" in the status line.
            const std::string why =
                "launch.txt cannot be saved in " + Folder() + ": Permission denied";
            EXPECT_EQ(MessageLog::Texts(),
                      std::vector<std::string>({why + ".\n\nSave the set in another place?"}));
            EXPECT_EQ(Text(dlg, IDC_STATUS), "Save TLE: not saved: " + why);
            EXPECT_EQ(File("launch.txt"), "earlier");
            EXPECT_EQ(Text(dlg, IDC_FILE), "-");
            // An empty Setup/NoradID shows that nothing was written to the profile.
            EXPECT_EQ(Profile(), "");
        });
    }
    // The current folder, as Save names it.
    static std::string Folder() { return QDir::currentPath().toStdString(); }
    QString Profile() const {
        // Reads the file that SetUp deleted, as INI; a missing file or key reads as an empty
        // string.
        QSettings settings(AfxGetApp()->GetProfileFileName().GetString(), QSettings::IniFormat);
        return settings.value("Setup/NoradID").toString();
    }

    // Declared before dlg, so the folder outlives the dialog: members are destroyed in reverse
    // order.
    QTemporaryDir m_dir;
    QString m_oldDir;
    // Each TEST_F builds a new fixture, so every test gets its own dialog, built before SetUp
    // runs.
    COrvantaDlg dlg;
};

// A cell of the grids, in the control's coordinates, and its middle.
inline QRect CellRect(const COrvantaDlg& dlg, QWidget* pGrid, int line, int index) {
    const QSize size = pGrid->contentsRect().size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Nothing is drawn: the image DC only lets m_graphic lay out its cells on a rectangle the size
    // of the grid's contents, starting at 0,0.
    const std::unique_ptr<CDC> pDC = CreateImageDC(image);
    const CRect cell =
        dlg.m_graphic.GetCellRect(pDC.get(), CRect(0, 0, size.width(), size.height()), line, index);
    return QRect(cell.left, cell.top, cell.Width(), cell.Height());
}
inline QPoint CellCentre(const COrvantaDlg& dlg, QWidget* pGrid, int line, int index) {
    return CellRect(dlg, pGrid, line, index).center();
}

// The colour on screen at a point of a control (device pixels at any scale).
inline QRgb PixelAt(QWidget* pControl, QPoint point) {
    const QImage image = pControl->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // grab() returns an image at the screen's device pixel ratio, so a logical point is scaled
    // first: at scale 1.5, point (10, 4) reads pixel (15, 6), with the products truncated.
    const qreal dpr = image.devicePixelRatio();
    return image.pixel(static_cast<int>(point.x() * dpr), static_cast<int>(point.y() * dpr)) &
           0xFFFFFF;
}

} // namespace dialogtest
