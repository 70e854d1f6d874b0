// A file named on the command line, and files or text dropped on the dialog: the first set
// comes into the box, and the status line names the file and says what came, or why nothing
// did. Drops are real drag-and-drop events carrying the data a file manager or an editor
// gives.

#include "dialogfixture.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

using namespace dialogtest;

namespace {

class OpenTest : public WorkflowTest {
protected:
    // Where the mouse drops into the box: its viewport.
    QWidget* BoxArea() const { return dynamic_cast<QPlainTextEdit*>(Tle())->viewport(); }
    std::string Status() const { return Text(dlg, IDC_STATUS); }
    std::string Write(const char* name, const std::string& bytes) const {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return m_dir.filePath(name).toStdString();
    }
    // A drag that enters the control and drops there, as the mouse brings it.
    static bool Drop(QWidget* pTarget, QMimeData* pData) {
        const QPointF at = QRectF(pTarget->rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, pData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pTarget, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(at, Qt::CopyAction, pData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pTarget, &drop);
        return drop.isAccepted();
    }
    static QMimeData* Files(const std::vector<std::string>& paths) {
        auto* pData = new QMimeData;
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        }
        pData->setUrls(urls);
        return pData;
    }
};

// A provider's file: a header line, three sets with their names, CR LF line ends.
const std::string kCatalog = "# active satellites\r\n\r\nAO-91\r\n" + kLine1 + "\r\n" + kLine2 +
                             "\r\nSECOND\r\n" + kLine1 + "\r\n" + kLine2 + "\r\nTHIRD\r\n" +
                             kLine1 + "\r\n" + kLine2 + "\r\n";

TEST_F(OpenTest, TheCommandLinesFileBringsItsFirstSet) {
    struct SCase {
        const char* what;
        std::string bytes;
        std::string box;
        std::string status; // after "Open PATH"
    };
    const SCase cases[] = {
        {"a catalog of three sets", kCatalog, "AO-91\n" + kLine1 + "\n" + kLine2,
         ": the set from line 3, the first of 3 sets"},
        {"a bare two-line set without a final line break", kSet2, kLine1 + "\n" + kLine2,
         ": the set from line 1"},
        // Not UTF-8: the name's byte is read as Windows-1252.
        {"a name in Windows-1252", "Caf\xE9\n" + kLine1 + "\n" + kLine2,
         "Caf\xC3\xA9\n" + kLine1 + "\n" + kLine2, ": the set from line 1"},
        {"OMM in KVN", kGoes9Kvn, "GOES 9\n" + kGoes9Line1 + "\n" + kGoes9Line2,
         ": OMM (KVN) converted to a TLE"},
    };
    for (const SCase& c : cases) {
        dlg.m_strOpenFile = Write("given.tle", c.bytes);
        RunModal(dlg, [&] {
            EXPECT_EQ(TleText(), c.box) << c.what;
            EXPECT_EQ(Status(), "Open " + dlg.m_strOpenFile + c.status) << c.what;
            EXPECT_TRUE(dlg.m_bValid) << c.what;
        });
    }
}

// A file that cannot be read, or holds no set, leaves the box as it was and says why.
TEST_F(OpenTest, AFileWithoutASetLeavesTheBoxAndSaysWhy) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.tle"));
    const std::string noSet = Write("notes.txt", "line 1 is missing here\n2 only\n");
    struct SCase {
        std::string path;
        std::string why;
    };
    const SCase cases[] = {
        {m_dir.filePath("missing.tle").toStdString(), ": not read: No such file or directory"},
        {m_dir.filePath("folder.tle").toStdString(), ": not read: is a folder"},
        {noSet, ": no TLE set (a line 1 with its line 2 after it) and no OMM message; the box "
                "is left as it was"},
    };
    for (const SCase& c : cases) {
        dlg.m_strOpenFile = c.path;
        RunModal(dlg, [&] {
            EXPECT_EQ(TleText(), "") << c.path;
            EXPECT_EQ(Status(), "Open " + c.path + c.why);
        });
    }
}

// A file dropped anywhere on the dialog, the box included, replaces the box's set; of
// several files the first counts.
TEST_F(OpenTest, DroppedFilesBringTheFirstFilesFirstSet) {
    const std::string catalog = Write("catalog.tle", kCatalog);
    const std::string omm = Write("goes9.txt", kGoes9Kvn);
    RunModal(dlg, [&] {
        Paste(kSet2);
        QWidget* pDialog = Tle()->window();
        std::unique_ptr<QMimeData> pOmm(Files({omm, catalog}));
        EXPECT_TRUE(Drop(pDialog, pOmm.get()));
        EXPECT_EQ(TleText(), "GOES 9\n" + kGoes9Line1 + "\n" + kGoes9Line2);
        EXPECT_EQ(Status(),
                  "Drop " + omm + ": OMM (KVN) converted to a TLE (the first of 2 files dropped)");

        // On the box a file is no text to insert: the dialog opens it.
        std::unique_ptr<QMimeData> pCatalog(Files({catalog}));
        pCatalog->setText(QUrl::fromLocalFile(QString::fromStdString(catalog)).toString());
        EXPECT_TRUE(Drop(BoxArea(), pCatalog.get()));
        EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_EQ(Status(), "Drop " + catalog + ": the set from line 3, the first of 3 sets");
        EXPECT_TRUE(dlg.m_bValid);
    });
}

// Text dropped on the dialog gives its first set; text dropped into the box goes in where
// it falls, as typed text would.
TEST_F(OpenTest, DroppedTextBringsItsFirstSet) {
    RunModal(dlg, [&] {
        QMimeData text;
        text.setText(QString::fromStdString("Seen on a web page:\n" + kSet3 + "\nmore words"));
        EXPECT_TRUE(Drop(Control(dlg, IDC_HELPTEXT), &text));
        EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_EQ(Status(), "Drop: the set from line 2");

        QMimeData words;
        words.setText("no set here");
        EXPECT_TRUE(Drop(Control(dlg, IDC_DEBUG), &words));
        EXPECT_EQ(TleText(), "AO-91\n" + kLine1 + "\n" + kLine2);
        EXPECT_EQ(Status(), "Drop: no TLE set (a line 1 with its line 2 after it) and no OMM "
                            "message; the box is left as it was");

        // A line of spaces and tabs before the set is no name; one of no-break spaces is.
        QMimeData blank;
        blank.setText(QString::fromStdString(" \t\n" + kLine1 + "\n" + kLine2));
        EXPECT_TRUE(Drop(Control(dlg, IDC_HELPTEXT), &blank));
        EXPECT_EQ(TleText(), kLine1 + "\n" + kLine2);
        EXPECT_EQ(Status(), "Drop: the set from line 2");
        QMimeData noBreak;
        noBreak.setText(QString::fromStdString("\u00A0\u00A0\n" + kLine1 + "\n" + kLine2));
        EXPECT_TRUE(Drop(Control(dlg, IDC_HELPTEXT), &noBreak));
        EXPECT_EQ(Status(), "Drop: the set from line 1");

        guitest::SelectAllAndDelete(Tle());
        QMimeData typed;
        typed.setText("1 ");
        EXPECT_TRUE(Drop(BoxArea(), &typed));
        EXPECT_EQ(TleText(), "1 ");
    });
}

} // namespace
