// Files repaired in place: whatever goes wrong with one file, that file stays as it was, no
// other file is touched, and the summary counts only what was written.
#include "checktext.h"
#include "rules/tlelines.h"
#include "sharedfolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using checktest::SRun;

class InPlace : public checktest::CProgramTest {
protected:
    // The summary line of a repair.
    static std::string Summary(const SRun& r) {
        const std::size_t at = r.err.rfind("orvanta-check: ");
        return at == std::string::npos ? "" : r.err.substr(at);
    }
};

TEST_F(InPlace, AFailureInOneFileLeavesItAndTouchesNoOther) {
    const std::string stations =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle"));
    std::string large;
    while (large.size() < (std::size_t{4} << 20)) {
        large += stations;
    }
    // The second file repaired on its own, for comparison.
    const std::string alone = Write("alone.tle", stations);
    const SRun lone = Run("--fictive-id 7 -i '" + alone + "'");
    ASSERT_EQ(lone.status, 0) << lone.err;
    const std::string repaired = checktest::ReadFile(alone);
    ASSERT_NE(repaired, stations);

    struct SFault {
        const char* what;
        std::string prefix; // shell words before the program; the first file's path is $A
        const char* cause;
    };
    const SFault faults[] = {
        // A read that fails 1 MB into the first file, as a bad block does.
        {"read",
         "A=\"$A\" ORVANTA_FAIL_READ=\"$A:1048576\" LD_PRELOAD='" ORVANTA_FAILREAD_LIB
         "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" ",
         "cannot read: Input/output error"},
        // A write that fails part way, as on a full disk: the limit lets the second file
        // through.
        {"write", "trap '' XFSZ; ulimit -f 2048; ", "File too large"},
    };
    for (const SFault& fault : faults) {
        for (const char* jobs : {"1", "2"}) {
            const std::string first = fs::weakly_canonical(Write("first.tle", large)).string();
            const std::string second = Write("second.tle", stations);
            const SRun r = Shell("A='" + first + "'; " + fault.prefix + ORVANTA_CHECK_EXE +
                                 " --fictive-id 7 -i -j " + jobs + " \"$A\" '" + second + "'");
            const std::string where = std::string(fault.what) + " -j " + jobs;
            EXPECT_EQ(r.status, 2) << where;
            EXPECT_EQ(r.err.rfind("orvanta-check: " + first + ": ", 0), 0u) << where << r.err;
            EXPECT_NE(r.err.find(fault.cause), std::string::npos) << where << r.err;
            EXPECT_TRUE(checktest::ReadFile(first) == large) << where;
            EXPECT_TRUE(checktest::ReadFile(second) == repaired) << where;
            EXPECT_EQ(Summary(r), Summary(lone)) << where;
            EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 6) << where;
        }
    }
}

TEST_F(InPlace, OutOfMemoryExitsWithAMessageAndLeavesNoTemporaryFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps allocation to itself";
#endif
    const std::string stations =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle"));
    std::string large;
    while (large.size() < (std::size_t{5} << 20)) {
        large += stations;
    }
    // Every allocation of 256 KB or more fails: the pieces' buffers, on a worker or not.
    for (const char* jobs : {"1", "2"}) {
        const std::string path = Write("large.tle", large);
        const SRun r = Shell("ORVANTA_FAIL_ALLOC=262144 LD_PRELOAD='" ORVANTA_FAILALLOC_LIB
                             "' " ORVANTA_CHECK_EXE " --fictive-id 7 -i -j " +
                             std::string(jobs) + " '" + path + "'");
        EXPECT_EQ(r.status, 2) << jobs << r.err;
        EXPECT_NE(r.err.find("out of memory\n"), std::string::npos) << r.err;
        EXPECT_TRUE(checktest::ReadFile(path) == large);
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 3) << jobs;
    }
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The shell words that load the test library into the program.
const std::string kPreload = "LD_PRELOAD='" ORVANTA_FAILREAD_LIB
                             "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" ";

// Another program (or user) changes the file right after the repair opened it, before or
// part way through its reading: the repair replaces nothing, says so and writes nowhere
// else.
TEST_F(InPlace, AFileChangedWhileBeingRepairedIsLeftAsTheOtherProgramMadeIt) {
    const std::string stations =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle"));
    std::string large;
    while (large.size() < (std::size_t{2} << 20)) {
        large += stations;
    }
    const std::string faulty =
        "SET\n" + tletest::With(tletest::kIss1, 68, '0') + "\n" + tletest::kIss2 + "\n" + large;
    const std::string victim = Write("victim.txt", "not yours\n");
    struct SCase {
        const char* change;
        const char* at;    // the offset of the first read it comes before
        std::string after; // the file's text afterwards
    };
    const SCase cases[] = {
        {"swap", "0", faulty},
        {"append", "0", faulty + "appended\n"},
        {"append", "1048576", faulty + "appended\n"},
        {"cut", "0", "cut\n"},
        {"cut", "1048576", "cut\n"},
    };
    for (const SCase& c : cases) {
        for (const char* jobs : {"1", "2"}) {
            const fs::path dir = m_dir / "data";
            fs::remove_all(dir);
            fs::create_directories(dir);
            const std::string path = Write("data/set.tle", faulty);
            const std::string change =
                std::string(c.change) == "swap" ? "swap:" + victim : c.change;
            const SRun r =
                Shell(kPreload + "ORVANTA_CHANGE_READ='" + path + ":" + c.at +
                      "' ORVANTA_CHANGE='" + change +
                      "' " ORVANTA_CHECK_EXE " --fix-checksums -i -j " + jobs + " '" + path + "'");
            const std::string what = std::string(c.change) + " at " + c.at + " -j " + jobs;
            EXPECT_EQ(r.status, 2) << what << r.err;
            EXPECT_NE(r.err.find(path + ": changed while being repaired\n"), std::string::npos)
                << what << r.err;
            EXPECT_EQ(checktest::ReadFile(victim), "not yours\n") << what;
            if (std::string(c.change) == "swap") {
                EXPECT_TRUE(fs::is_symlink(path)) << what;
                EXPECT_TRUE(checktest::ReadFile(path + ".moved") == c.after) << what;
                EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2) << what;
            } else {
                EXPECT_TRUE(checktest::ReadFile(path) == c.after) << what;
                EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << what;
            }
        }
    }
}

// A run held up between making its temporary file and locking it, while another run in
// the folder clears it of stale ones: neither fails. Both on a filesystem without nameless
// files, where the temporary file has a name from the start.
TEST_F(InPlace, TwoRunsInOneFolderLeaveEachOtherAlone) {
    const fs::path dir = m_dir / "data";
    fs::create_directories(dir);
    const std::string faulty =
        "SET\n" + tletest::With(tletest::kIss1, 68, '0') + "\n" + tletest::kIss2 + "\n";
    const std::string repaired = "SET\n" + tletest::kIss1 + "\n" + tletest::kIss2 + "\n";
    const std::string first = Write("data/first.tle", faulty);
    const std::string second = Write("data/second.tle", faulty);
    const std::string held = (m_dir / "held.txt").string();
    const std::string command =
        "(" + kPreload +
        "ORVANTA_NO_NAMELESS=1 ORVANTA_SLOW_LOCK=1500 " ORVANTA_CHECK_EXE " --fix-checksums -i '" +
        first + "' 2> '" + held + "'; echo $? >> '" + held + "') & " +
        // the second starts once the first made its temporary file
        "for i in $(seq 300); do ls -a '" + dir.string() +
        "' | grep -q orvanta- && break; sleep 0.01; done; " + kPreload +
        "ORVANTA_NO_NAMELESS=1 " ORVANTA_CHECK_EXE " --fix-checksums -i '" + second + "'; wait";
    const SRun r = Shell(command);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(checktest::ReadFile(held), "orvanta-check: 1 set read, 1 valid, 0 invalid after "
                                         "repair, 1 line repaired\n0\n");
    EXPECT_EQ(checktest::ReadFile(first), repaired);
    EXPECT_EQ(checktest::ReadFile(second), repaired);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"first.tle", "second.tle"}));
}

using tletest::kIss1;
using tletest::kIss2;
const std::string kFaulty = kIss1.substr(0, 68) + "0\n" + kIss2 + "\n";
const std::string kRepaired = kIss1 + "\n" + kIss2 + "\n";

// A chain of links to target: link1 -> link2 -> ... -> linkN -> target.
std::string Chain(const fs::path& dir, int links, const std::string& target) {
    for (int i = links; i >= 1; --i) {
        const std::string next = i == links ? target : "link" + std::to_string(i + 1);
        fs::create_symlink(next, dir / ("link" + std::to_string(i)));
    }
    return (dir / "link1").string();
}

TEST_F(InPlace, WhatIsNotARegularWritableFileIsRefusedAndLinksFollowedAsFarAsTheSystemDoes) {
    struct SCase {
        const char* what;
        int status;
        const char* message; // part of the error, when refused
    };
    const SCase cases[] = {
        {"read-only", 2, "cannot replace it: Permission denied"},
        {"fifo", 2, "cannot replace it: not a regular file"},
        {"device", 2, "cannot replace it: not a regular file"},
        {"40 links", 0, ""},
        {"41 links", 2, "Too many levels of symbolic links"},
        {"long name", 0, ""},
    };
    for (const SCase& c : cases) {
        const std::string what = c.what;
        const fs::path dir = m_dir / what;
        fs::create_directories(dir);
        std::string path = (dir / "set.tle").string();
        std::string file = path; // the file that a repair changes
        if (what == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        } else if (what == "device") {
            path = file = "/dev/null";
        } else {
            if (what == "long name") {
                path = file = (dir / (std::string(246, 'n') + ".tle")).string();
            }
            Write(fs::relative(file, m_dir).string(), kFaulty);
            if (what == "read-only") {
                fs::permissions(file, fs::perms::owner_read | fs::perms::group_read |
                                          fs::perms::others_read);
            } else if (what == "40 links" || what == "41 links") {
                path = Chain(dir, what == "40 links" ? 40 : 41, "set.tle");
            }
        }
        // A FIFO must not make the program wait for a writer.
        const SRun r = Shell("timeout 20 " ORVANTA_CHECK_EXE " --fix-checksums -i '" + path + "'");
        EXPECT_EQ(r.status, c.status) << what << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << what << r.err;
        if (what == "fifo" || what == "device") {
            EXPECT_FALSE(fs::is_regular_file(path)) << what;
            continue;
        }
        EXPECT_EQ(checktest::ReadFile(file), c.status == 0 ? kRepaired : kFaulty) << what;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}),
                  what.find("links") != std::string::npos ? std::stoi(what) + 1 : 1)
            << what << ": links stay and no temporary file is left";
    }
}

// Any link on the path: the file's own, or one that stands for a folder on the way.
TEST_F(InPlace, ALinkInASharedFolderIsFollowedOnlyWhenTheUserOrTheFolderOwnsIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "acting as two users takes root";
    }
    using sharedfolders::kOther;
    using sharedfolders::kUser;
    const auto [shared, home, owned] = sharedfolders::Make(m_dir);
    ASSERT_TRUE(owned);
    int files = 0;
    for (const bool toFolder : {false, true}) {
        for (const auto& [owner, repaired] : sharedfolders::kLinkOwners) {
            const std::string name = std::to_string(owner) + (toFolder ? "-folder" : "");
            const fs::path target = home / (name + ".tle");
            Write(fs::relative(target, m_dir).string(), kFaulty);
            ++files;
            ASSERT_EQ(::chown(target.c_str(), kUser, kUser), 0);
            const fs::path link = shared / (toFolder ? name : name + ".tle");
            fs::create_symlink(toFolder ? home : target, link);
            ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
            const fs::path path = toFolder ? link / (name + ".tle") : link;
            const SRun r =
                Shell("setpriv --reuid=65534 --regid=65534 --clear-groups " ORVANTA_CHECK_EXE
                      " --fix-checksums -i '" +
                      path.string() + "'");
            EXPECT_EQ(r.status, repaired ? 0 : 2) << name << r.err;
            EXPECT_EQ(checktest::ReadFile(target.string()), repaired ? kRepaired : kFaulty) << name;
            EXPECT_TRUE(fs::is_symlink(link));
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(home), {}), files)
        << "no temporary file is left";
}

// orvanta-check repairing path in place, stopped for good by the read that reaches 1 MB
// of it; stalled is created then. With named, on a filesystem without nameless files.
pid_t StartStalled(const std::string& path, const std::string& stalled, bool named = false) {
    fs::remove(stalled);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("LD_PRELOAD", ORVANTA_FAILREAD_LIB, 1);
        ::setenv("ORVANTA_STALL_READ", (path + ":1048576").c_str(), 1);
        ::setenv("ORVANTA_STALLED", stalled.c_str(), 1);
        if (named) {
            ::setenv("ORVANTA_NO_NAMELESS", "1", 1);
        }
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS",
                 (std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0").c_str(),
                 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(ORVANTA_CHECK_EXE, ORVANTA_CHECK_EXE, "--fictive-id", "7", "-i", path.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 2000 && !fs::exists(stalled); ++i) {
        ::usleep(10000);
    }
    return pid;
}

// A text over the 1 MB at which StartStalled stops.
std::string Large() {
    const std::string stations =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle"));
    std::string large;
    while (large.size() < (std::size_t{2} << 20)) {
        large += stations;
    }
    return large;
}

// Makes a file's last write an hour and a minute ago.
void Age(const fs::path& file) {
    const timeval old = {::time(nullptr) - 3660, 0};
    const timeval times[2] = {old, old};
    ASSERT_EQ(::lutimes(file.c_str(), times), 0) << file;
}

// The hidden file that a run killed part way leaves behind, where the filesystem makes no
// nameless files.
std::string LeftByAKilledRun(const std::string& path, const fs::path& stalled) {
    const fs::path dir = fs::path(path).parent_path();
    const std::vector<std::string> before = Names(dir);
    const pid_t pid = StartStalled(path, stalled.string(), true);
    EXPECT_TRUE(fs::exists(stalled));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    for (const std::string& name : Names(dir)) {
        if (std::find(before.begin(), before.end(), name) == before.end()) {
            return name;
        }
    }
    return "";
}

// Files of the user named like a temporary file of this program stay, however old, through
// a run that repairs the file beside them and one that finds nothing to repair.
TEST_F(InPlace, FilesOfTheUserNamedLikeTemporaryFilesStay) {
    const fs::path dir = m_dir / "data";
    fs::create_directories(dir);
    const std::vector<std::string> users = {
        ".set.tle.orvanta-backup",
        ".set.tle.orvanta-AAAAAA",
        ".x.orvanta-v2.tex",
        ".set.tle.orvanta-abcdefghijklmnop",
    };
    for (const std::string& name : users) {
        Write("data/" + name, "the user's\n");
        Age(dir / name);
    }
    const std::string path = Write("data/set.tle", kFaulty);
    for (const char* repair : {"--fix-checksums", "--fix-blanks"}) {
        const SRun r = Run(std::string(repair) + " -i '" + path + "'");
        EXPECT_EQ(r.status, 0) << repair << r.err;
        EXPECT_EQ(checktest::ReadFile(path), kRepaired) << repair;
        for (const std::string& name : users) {
            EXPECT_EQ(checktest::ReadFile((dir / name).string()), "the user's\n")
                << repair << " " << name;
        }
    }
}

// A run as root writes the temporary file as the target's owner's: one it left behind
// goes with a run as root once it is old, while another user's stays.
TEST_F(InPlace, ARunAsRootRemovesTheStaleTemporaryFilesOfTheTargetsOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "owning files for others takes root";
    }
    const fs::path dir = m_dir / "data";
    fs::create_directories(dir);
    const std::string path = Write("data/set.tle", kFaulty + Large());
    ASSERT_EQ(::chown(path.c_str(), sharedfolders::kUser, sharedfolders::kUser), 0);
    const std::string users = LeftByAKilledRun(path, m_dir / "stalled");
    const std::string others = LeftByAKilledRun(path, m_dir / "stalled");
    ASSERT_FALSE(users.empty());
    ASSERT_FALSE(others.empty());
    ASSERT_EQ(::chown((dir / others).c_str(), sharedfolders::kOther, sharedfolders::kOther), 0);
    Age(dir / users);
    Age(dir / others);
    EXPECT_EQ(Run("--fix-checksums -i '" + path + "'").status, 0);
    EXPECT_EQ(checktest::ReadFile(path).substr(0, kRepaired.size()), kRepaired);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{others, "set.tle"}));
}

TEST_F(InPlace, ASignalLeavesNoTemporaryFileAndAKilledRunsFileGoesWithTheNextRunOnceOld) {
    const std::string stations =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle"));
    const std::string large = Large();
    const fs::path data = m_dir / "data";
    fs::create_directories(data);
    const std::string path = (data / "large.tle").string();
    const std::string other = (data / "other.tle").string();
    const std::vector<std::string> files = {"large.tle", "other.tle"};
    for (const bool named : {false, true}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGKILL}) {
            const std::string what = std::to_string(signal) + (named ? " named" : " nameless");
            Write("data/large.tle", large);
            Write("data/other.tle", stations);
            const std::string stalled = (m_dir / "stalled").string();
            const pid_t pid = StartStalled(path, stalled, named);
            ASSERT_TRUE(fs::exists(stalled)) << what;
            // A named temporary file is there, hidden; a run on another file of the folder
            // leaves it, since it is still being written.
            const std::vector<std::string> during = Names(data);
            ASSERT_EQ(during.size(), named ? 3u : 2u) << what;
            if (named) {
                EXPECT_EQ(during[0].rfind(".large.tle.orvanta-", 0), 0u) << during[0];
            }
            EXPECT_EQ(Run("--fictive-id 7 -i '" + other + "'").status, 0);
            EXPECT_EQ(Names(data), during) << what;

            ::kill(pid, signal);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << what;
            EXPECT_TRUE(checktest::ReadFile(path) == large) << what;
            if (named && signal == SIGKILL) {
                // Nothing cleans up after kill -9: a run once the file is old does.
                EXPECT_EQ(Names(data), during);
                EXPECT_EQ(Run("--fictive-id 7 -i '" + other + "'").status, 0);
                EXPECT_EQ(Names(data), during);
                Age(data / during[0]);
                EXPECT_EQ(Run("--fictive-id 7 -i '" + other + "'").status, 0);
            }
            EXPECT_EQ(Names(data), files) << what;
        }
    }
}

// Another program appends to the file in the instant before the repaired file is renamed
// over it: the repaired file is in place, the file as that program left it is kept beside
// it, and the run fails naming it.
TEST_F(InPlace, AnAppendInTheLastInstantIsKeptBesideTheRepairedFile) {
    const fs::path dir = m_dir / "data";
    fs::create_directories(dir);
    for (const bool named : {false, true}) {
        const std::string path = Write("data/set.tle", kFaulty);
        const SRun r = Shell(kPreload + "ORVANTA_APPEND_AT_RENAME='" + path + "' " +
                             (named ? "ORVANTA_NO_NAMELESS=1 " : "") + ORVANTA_CHECK_EXE +
                             " --fix-checksums -i '" + path + "'");
        EXPECT_EQ(r.status, 2) << named;
        EXPECT_EQ(r.err, "orvanta-check: " + path +
                             ": written into while being replaced; its text as the other program "
                             "left it is kept in " +
                             path +
                             ".recovered\norvanta-check: 1 set read, 1 valid, 0 invalid "
                             "after repair, 1 line repaired\n")
            << named;
        EXPECT_EQ(checktest::ReadFile(path), kRepaired) << named;
        EXPECT_EQ(checktest::ReadFile(path + ".recovered"), kFaulty + "appended\n") << named;
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"set.tle", "set.tle.recovered"}));
        fs::remove(path + ".recovered");
    }
}

} // namespace

namespace {

// What --fix-blanks cleans outside the sets (a name's blanks, empty lines at the end) is
// cleaned in place too; empty lines held back before text come out as they were, however
// many and whatever their line ends.
TEST_F(InPlace, FixBlanksInPlaceWritesWhatStandardOutputShows) {
    std::string turns;
    for (int i = 0; i < 70000; ++i) {
        turns += "\r\r\n"; // CR, then CR LF: a run of its own for each line
    }
    struct SCase {
        const char* what;
        std::string text;
        std::string cleaned;
    };
    const SCase cases[] = {
        {"a name's blanks", "ISS  \t\n" + kRepaired, "ISS\n" + kRepaired},
        {"empty lines at the end", kRepaired + "\n \r\n\n", kRepaired},
        {"empty lines in turns before text", turns + "ISS\n" + kRepaired,
         turns + "ISS\n" + kRepaired},
        {"empty lines in turns at the end", "ISS\n" + kRepaired + turns, "ISS\n" + kRepaired},
    };
    for (const SCase& c : cases) {
        const SRun shown = Run("--fix-blanks -", c.text);
        EXPECT_EQ(shown.status, 0) << c.what << shown.err;
        EXPECT_TRUE(shown.out == c.cleaned) << c.what;
        const std::string path = Write("set.tle", c.text);
        const SRun inPlace = Run("--fix-blanks -i '" + path + "'");
        EXPECT_EQ(inPlace.status, 0) << c.what << inPlace.err;
        EXPECT_TRUE(checktest::ReadFile(path) == shown.out) << c.what;
    }
}

} // namespace
