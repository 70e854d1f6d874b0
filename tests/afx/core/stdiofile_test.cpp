/*
 * Checks how CStdioFile saves on POSIX. Text written with WriteString reaches disk with CR LF line
 * ends, and the earlier file is replaced whole only when Close succeeds. Symbolic links are
 * written through and kept, and the earlier file's mode, owner and the umask are honoured. Each
 * failure comes back as a CFileException cause while the earlier contents stay. Every test works
 * in its own temporary folder from the fixture, where FileCount or a folder listing shows that no
 * temporary file is left. Tests that change limits, user or umask run the save inside InChild and
 * read the lambda's return value as a status code.
 */
#include "afx/core/stdiofile.h"
#include "inchild.h"
#include "readfile.h"
#include "sharedfolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class StdioFileTest : public testing::Test {
protected:
    // The folder name joins the process id and the test name so that two processes or two tests do
    // not share a folder; remove_all first clears anything left under the same name.
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("orvanta-file-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // Owner rights come back first because some tests take write permission away from m_dir,
        // and remove_all could not delete its entries without it.
        fs::permissions(m_dir, fs::perms::owner_all);
        fs::remove_all(m_dir);
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    // Counts only the entries directly in m_dir, not below it; a temporary file left beside the
    // saved file shows up as one extra entry.
    size_t FileCount() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {}));
    }
    // Opens with modeCreate|modeWrite, writes the text and returns Close's result, so a failure at
    // either step fills e and returns false.
    bool Save(const std::string& path, const char* text, CFileException* e) {
        CStdioFile file;
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, e)) {
            return false;
        }
        file.WriteString(text);
        return file.Close(e);
    }

    fs::path m_dir;
};

} // namespace

TEST_F(StdioFileTest, WritesLinesWithCrLfAndReplacesTheWholeFile) {
    const std::string path = Path("launch.txt");
    CFileException e;
    // The first save is longer than the second, so the expected text also proves that the file is
    // cut to the new length rather than overwritten in place.
    ASSERT_TRUE(Save(path, "LAUNCH\nfirst save, a longer text\n", &e));
    ASSERT_TRUE(Save(path, "LAUNCH\nx\n", &e));
    EXPECT_EQ(ReadFile(path), "LAUNCH\r\nx\r\n");
    EXPECT_EQ(FileCount(), 1u) << "no temporary file is left behind";
}

TEST_F(StdioFileTest, WritesThroughSymbolicLinksAndKeepsThem) {
    // launch.txt -> ../shared/current.txt (relative) -> real.txt (relative, not yet there)
    fs::create_directories(m_dir / "shared");
    fs::create_directories(m_dir / "work");
    // Both links are relative and resolve from their own folders, so the save must follow them one
    // step at a time; real.txt does not exist yet, so the first save creates it through a dangling
    // link.
    fs::create_symlink("real.txt", m_dir / "shared" / "current.txt");
    fs::create_symlink("../shared/current.txt", m_dir / "work" / "launch.txt");
    const std::string path = (m_dir / "work" / "launch.txt").string();
    CFileException e;
    ASSERT_TRUE(Save(path, "LAUNCH\nfirst\n", &e));
    ASSERT_TRUE(Save(path, "LAUNCH\nsecond\n", &e));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_TRUE(fs::is_symlink(m_dir / "shared" / "current.txt"));
    EXPECT_EQ(ReadFile((m_dir / "shared" / "real.txt").string()), "LAUNCH\r\nsecond\r\n");
    // Only current.txt and real.txt may be in shared.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "shared"), {}), 2)
        << "no temporary file is left beside the target";

    // Messages name the file as the user gave it.
    fs::permissions(m_dir / "shared" / "real.txt", fs::perms::owner_read);
    EXPECT_FALSE(Save(path, "LAUNCH\n", &e));
    EXPECT_EQ(e.GetErrorMessage(), CString(("Access to " + path + " was denied.").c_str()));
}

TEST_F(StdioFileTest, KeepsTheModeAndOwnerOfTheEarlierFile) {
    const std::string path = Path("launch.txt");
    std::ofstream(path) << "earlier";
    // 0640 is owner read-write plus group read; the replacement must carry this mode rather than
    // one taken from the umask.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const bool root = ::geteuid() == 0;
    // Only root can hand the file to another uid; otherwise the owner check expects the current
    // user.
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    CFileException e;
    ASSERT_TRUE(Save(path, "LAUNCH\n", &e));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, root ? 65534u : ::geteuid());
}

TEST_F(StdioFileTest, RefusesAReadOnlyFileAndLeavesItWhole) {
    const std::string path = Path("launch.txt");
    std::ofstream(path) << "earlier";
    // Read-only for everyone, so opening for write is refused; the content and the entry count
    // show nothing was created or replaced.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CFileException e;
    EXPECT_FALSE(Save(path, "LAUNCH\n", &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_EQ(e.GetErrorMessage(), CString(("Access to " + path + " was denied.").c_str()));
    EXPECT_EQ(ReadFile(path), "earlier");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(StdioFileTest, RefusesAFolderWhereTheFileShouldBe) {
    // A directory standing at the file's path must be refused as accessDenied and left in place.
    fs::create_directory(Path("launch.txt"));
    CFileException e;
    EXPECT_FALSE(Save(Path("launch.txt"), "LAUNCH\n", &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_TRUE(fs::is_directory(Path("launch.txt")));
}

TEST_F(StdioFileTest, AFailedWriteKeepsTheEarlierFile) {
    const std::string path = Path("launch.txt");
    std::ofstream(path) << "earlier";
    // A file-size limit makes the write fail part way, as a full disk would.
    const int status = InChild([&] {
        // Ignoring SIGXFSZ turns crossing the 10-byte limit into a failing write rather than a
        // signal that ends the process; 5000 bytes is far past it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CFileException e;
        CStdioFile file;
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &e)) {
            return 1;
        }
        file.WriteString(std::string(5000, 'x').c_str());
        // The write error must surface at Close as diskFull; statuses 1, 2 and 3 tell apart a
        // failed open, an unexpected success and a wrong cause.
        if (file.Close(&e)) {
            return 2;
        }
        return e.m_cause == CFileException::diskFull ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(path), "earlier");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(StdioFileTest, AnUnwritableFolderIsReportedAsAccessDenied) {
    const std::string path = Path("launch.txt");
    std::ofstream(path) << "earlier";
    fs::permissions(path, fs::perms::all);
    // m_dir becomes read and search only while launch.txt itself stays writable, so a failing save
    // shows that it needs to create an entry in the folder.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    // Root may write anywhere, so the save runs as an unprivileged user.
    const int status = InChild([&] {
        // Status 4 marks a failed drop of privileges, kept apart from the save's own results.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return 4;
        }
        CFileException e;
        if (Save(path, "LAUNCH\n", &e)) {
            return 2;
        }
        return e.m_cause == CFileException::accessDenied ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(path), "earlier");
}

TEST_F(StdioFileTest, LinksInASharedFolderAreFollowedOnlyWhenTheUserOrTheFolderOwnsThem) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "acting as two users takes root";
    }
    using sharedfolders::kOther;
    using sharedfolders::kUser;
    // Each kLinkOwners entry gives a link owner and whether a link owned by it is followed.
    const auto [shared, home, owned] = sharedfolders::Make(m_dir);
    ASSERT_TRUE(owned);
    struct SCase {
        uid_t linkOwner;
        bool dangling;
        bool inShared;
        bool written;
    };
    std::vector<SCase> cases;
    for (const sharedfolders::SLinkOwner& o : sharedfolders::kLinkOwners) {
        cases.push_back({o.owner, false, true, o.followed});
    }
    // The extra cases: dangling links in the shared folder are refused whoever owns them, while a
    // dangling link in home is followed and creates its target.
    cases.insert(cases.end(), {
                                  {kUser, true, true, false}, // leading nowhere, whoever planted it
                                  {kOther, true, true, false},
                                  {kUser, true, false, true}, // in the user's own folder: as ever
                              });
    int n = 0;
    for (const SCase& c : cases) {
        // Numbering gives each case its own target and link names, so earlier cases cannot
        // interfere.
        const std::string name = std::to_string(++n);
        const fs::path target = home / ("bashrc" + name);
        if (!c.dangling) {
            std::ofstream(target) << "earlier";
            ASSERT_EQ(::chown(target.c_str(), kUser, kUser), 0);
        }
        const fs::path link = (c.inShared ? shared : home) / ("launch" + name + ".txt");
        fs::create_symlink(target, link);
        // lchown changes the owner of the link itself, not its target; that ownership decides
        // whether the save follows it.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        const int status = InChild([&] {
            // setgroups clears supplementary groups before gid and uid drop, so the child acts
            // only as kUser.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) {
                return 4;
            }
            CFileException e;
            if (!Save(link.string(), "LAUNCH\n", &e)) {
                return e.m_cause == CFileException::accessDenied ? 1 : 3;
            }
            return 0;
        });
        EXPECT_EQ(status, c.written ? 0 : 1) << name;
        // A refused target that existed keeps "earlier"; a refused dangling one is never created.
        EXPECT_EQ(fs::exists(target) ? ReadFile(target.string()) : "(none)",
                  c.written    ? "LAUNCH\r\n"
                  : c.dangling ? "(none)"
                               : "earlier")
            << name;
        EXPECT_TRUE(fs::is_symlink(link)) << name;
    }
    // Any temporary file left in shared would raise this count above the entries the test placed
    // there.
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 5) << "no temporary file is left";
}

TEST_F(StdioFileTest, ANewFileTakesTheUmaskWhichStaysAsItWas) {
    // A new file gets 0666 without the mask's bits; for 027 that is 0640. umask(0) returns the
    // mask in force, which shows the save put it back.
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
        const std::string path = Path(("new" + std::to_string(mask) + ".txt").c_str());
        const int status = InChild([&] {
            ::umask(mask);
            CFileException e;
            if (!Save(path, "LAUNCH\n", &e)) {
                return 1;
            }
            return ::umask(0) == mask ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << mask;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << mask;
    }
}

namespace {

// Another program changes launch.txt between the open and the close: the save replaces
// nothing, tells a sharing violation and leaves what the other program made.
TEST_F(StdioFileTest, AFileChangedBeforeTheCloseIsLeftAsTheOtherProgramMadeIt) {
    const std::string path = Path("launch.txt");
    const std::string victim = Path("victim.txt");
    struct SCase {
        const char* what;
        bool earlier; // whether launch.txt is there at the open
        void (*change)(const std::string&, const std::string&);
        const char* after; // launch.txt's text afterwards, read through any link
    };
    // Each change happens after Open and WriteString but before Close; after is what launch.txt
    // then holds, read through the link in the swapped case, so victim.txt must come out
    // unchanged.
    const SCase cases[] = {
        {"appended to", true,
         [](const std::string& p, const std::string&) { std::ofstream(p, std::ios::app) << "x"; },
         "old\nx"},
        {"swapped for a link", true,
         [](const std::string& p, const std::string& v) {
             fs::remove(p);
             fs::create_symlink(v, p);
         },
         "not yours\n"},
        {"removed", true, [](const std::string& p, const std::string&) { fs::remove(p); }, ""},
        {"made meanwhile", false,
         [](const std::string& p, const std::string&) { std::ofstream(p) << "theirs\n"; },
         "theirs\n"},
    };
    for (const SCase& c : cases) {
        // Reset for each case: drop the last case's file or link, rewrite victim.txt and, where
        // wanted, the earlier text.
        fs::remove(path);
        std::ofstream(victim) << "not yours\n";
        if (c.earlier) {
            std::ofstream(path) << "old\n";
        }
        CStdioFile file;
        CFileException e;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &e)) << c.what;
        file.WriteString("LAUNCH\n");
        c.change(path, victim);
        // Close must notice the change and fail with sharingViolation instead of replacing the
        // file or writing through the new link.
        EXPECT_FALSE(file.Close(&e)) << c.what;
        EXPECT_EQ(e.m_cause, CFileException::sharingViolation) << c.what;
        EXPECT_EQ(fs::exists(path) ? ReadFile(path) : "", c.after) << c.what;
        EXPECT_EQ(ReadFile(victim), "not yours\n") << c.what;
        // Two entries while launch.txt or a link to victim.txt stands, one once it is removed;
        // anything more is a leftover temporary file.
        EXPECT_EQ(FileCount(), fs::exists(path) || fs::is_symlink(path) ? 2u : 1u)
            << c.what << ": no temporary file is left";
    }
}

} // namespace
