// Save where launch.txt cannot go: the message and the status line name the folder and the
// system's reason, and the user may choose another place for that one save in the real file
// chooser, driven by its keys; the profile keeps where the file went. The failures are made
// without permissions, which bind no root: a folder named launch.txt, a current folder
// removed, a chosen path under a regular file.

#include "dialogfixture.h"

#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialogtest;

namespace {

class SaveAsTest : public WorkflowTest {
protected:
    // Answers the file choosers that the next click opens, one path each: typed into the
    // chooser's name box and Enter, or Escape for an empty one.
    void Choose(std::vector<QString> paths) {
        if (paths.empty()) {
            return;
        }
        QWidget* pDialog = Tle()->window();
        guitest::WhenModal(pDialog, [this, paths](QWidget* pWindow) mutable {
            auto* pChooser = qobject_cast<QFileDialog*>(pWindow);
            ASSERT_NE(pChooser, nullptr) << "no file chooser opened";
            EXPECT_EQ(pChooser->acceptMode(), QFileDialog::AcceptSave);
            ++m_nChoosers;
            const QString path = paths.front();
            paths.erase(paths.begin());
            Choose(paths);
            auto* pName = pChooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(pName, nullptr);
            if (path.isEmpty()) {
                QTest::keyClick(pName, Qt::Key_Escape);
                return;
            }
            pName->setText(path);
            QTest::keyClick(pName, Qt::Key_Return);
        });
    }
    std::string Status() const { return Text(dlg, IDC_STATUS); }
    static std::string Question(const std::string& why) {
        return why + ".\n\nSave the set in another place?";
    }

    int m_nChoosers = 0;
};

TEST_F(SaveAsTest, WhereLaunchTxtCannotGoTheUserChoosesAnotherPlace) {
    struct SCase {
        const char* what;
        std::string why; // after "launch.txt cannot be saved in "
    };
    const std::string folder = Folder();
    const SCase cases[] = {
        {"a folder named launch.txt", folder + ": Is a directory"},
        // The system refuses a file in a removed folder (O_TMPFILE: EPERM).
        {"the current folder removed", "the current folder: Operation not permitted"},
    };
    QFile plain(m_dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const SCase& c : cases) {
        const std::string what = c.what;
        if (what == "a folder named launch.txt") {
            ASSERT_TRUE(QDir(m_dir.path()).mkdir("launch.txt"));
        } else {
            ASSERT_TRUE(QDir(m_dir.path()).mkdir("gone"));
            ASSERT_TRUE(QDir::setCurrent(m_dir.filePath("gone")));
            ASSERT_TRUE(QDir(m_dir.path()).rmdir("gone"));
        }
        const std::string why = "launch.txt cannot be saved in " + c.why;
        const QString chosen = m_dir.filePath("chosen.txt");
        MessageLog::Messages().clear();
        m_nChoosers = 0;
        RunModal(dlg, [&] {
            Paste(kSet3);
            // No: nothing saved, and the status line keeps why.
            MessageLog::Answer() = IDNO;
            Click(IDC_SAVE);
            EXPECT_EQ(MessageLog::Texts(), std::vector<std::string>{Question(why)}) << what;
            EXPECT_EQ(Status(), "Save TLE: not saved: " + why) << what;
            EXPECT_EQ(m_nChoosers, 0) << what;

            // Yes, and the chooser closed by Escape: still nothing saved.
            MessageLog::Answer() = IDYES;
            Choose({QString()});
            Click(IDC_SAVE);
            TRY_EXPECT_EQ(m_nChoosers, 1);
            EXPECT_EQ(Status(), "Save TLE: not saved: " + why) << what;
            EXPECT_EQ(Text(dlg, IDC_FILE), "-") << what;

            // A place under a regular file fails in turn and says so; the next one takes it.
            MessageLog::Messages().clear();
            Choose({m_dir.filePath("plain/launch.txt"), chosen});
            Click(IDC_SAVE);
            TRY_EXPECT_EQ(m_nChoosers, 3);
            const std::string underFile = "launch.txt cannot be saved in " +
                                          m_dir.filePath("plain").toStdString() +
                                          ": Not a directory";
            EXPECT_EQ(MessageLog::Texts(),
                      std::vector<std::string>({Question(why), Question(underFile)}))
                << what;
            EXPECT_EQ(File("chosen.txt"), "LAUNCH\r\n" + kLine1 + "\r\n" + kLine2 + "\r\n");
            EXPECT_EQ(Text(dlg, IDC_FILE), "file: " + chosen.toStdString()) << what;
            EXPECT_EQ(Status(), "Save TLE: " + chosen.toStdString() + " (" + why + ")") << what;
            EXPECT_EQ(Profile(), chosen) << what;
        });
        QDir(m_dir.path()).rmdir("launch.txt");
        QFile::remove(chosen);
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
}

} // namespace
