// The replacement's promise: the new file in place whole, or nothing changed; nothing left
// behind that the user did not make, nothing removed that this program did not make, and
// nothing another writer wrote lost in silence.
//
// This program stands in for the system in two places: openat can be made to refuse
// nameless files, as a filesystem without them does, and the calls that put the new file
// in place can be preceded by another writer's work on the target.
#include "afx/core/filereplacement.h"
#include "afx/core/stdiofile.h"
#include "inchild.h"
#include "interposedopen.h"
#include "readfile.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool g_bNoNameless = false;
// The name in the target's folder that the stand-in watches, and what the other writer
// does just before the new file takes that name.
std::string g_watched;
std::function<void()> g_beforeTaking;

template <class F> F Next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void BeforeTaking(const char* name) {
    if (g_beforeTaking && name != nullptr && g_watched == name) {
        g_beforeTaking();
    }
}

} // namespace

extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = InterposedOpenat(g_bNoNameless, folder, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int renameat(int from, const char* old, int to, const char* name) noexcept {
    BeforeTaking(name);
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return next(from, old, to, name);
}

extern "C" int renameat2(int from, const char* old, int to, const char* name,
                         unsigned flags) noexcept {
    BeforeTaking(name);
    static const auto next =
        Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return next(from, old, to, name, flags);
}

extern "C" int linkat(int from, const char* old, int to, const char* name, int flags) noexcept {
    BeforeTaking(name);
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return next(from, old, to, name, flags);
}

namespace {

using EEarlier = CFileReplacement::EEarlier;

// Both ways of making the temporary file: nameless, and named where the filesystem makes
// no nameless one.
class FileReplacementTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("orvanta-replacement-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(m_serial++));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        g_bNoNameless = GetParam();
    }
    void TearDown() override {
        g_bNoNameless = false;
        g_watched.clear();
        g_beforeTaking = nullptr;
        fs::permissions(m_dir, fs::perms::owner_all);
        // Removed when all tests are done: a new folder must not reuse the inode of one
        // that this process has cleared already, which it would not clear again.
        m_done.push_back(m_dir);
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::vector<std::string> Names(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Names() const { return Names(m_dir); }
    // Replaces path with text; Replace's answer, or Begin's or Finish's error.
    static int Replace(const std::string& path, const std::string& text,
                       EEarlier earlier = EEarlier::MayBeMade,
                       CFileReplacement* pReplacement = nullptr) {
        CFileReplacement own;
        CFileReplacement& r = pReplacement != nullptr ? *pReplacement : own;
        if (const int error = r.Begin(path, earlier); error != 0) {
            return error;
        }
        const int written =
            std::fwrite(text.data(), 1, text.size(), r.File()) == text.size() ? 0 : errno;
        if (const int error = r.Finish(); written != 0 || error != 0) {
            return written != 0 ? written : error;
        }
        return r.Replace();
    }
    // What a run killed part way leaves in the folder: the hidden name of a run without
    // nameless files (named); one with them leaves nothing ("").
    std::string LeaveTemporaryFile(const std::string& target, bool named = true) {
        const std::vector<std::string> before = Names();
        const int status = InChild([&] {
            g_bNoNameless = named;
            CFileReplacement r;
            if (r.Begin(Path(target)) != 0) {
                return 1;
            }
            std::fputs("half", r.File());
            std::fflush(r.File());
            ::raise(SIGKILL);
            return 2;
        });
        EXPECT_EQ(status, 100 + SIGKILL);
        std::vector<std::string> left;
        for (const std::string& name : Names()) {
            if (std::find(before.begin(), before.end(), name) == before.end()) {
                left.push_back(name);
            }
        }
        return left.size() == 1 ? left[0] : "";
    }
    // Makes a file's last write an hour and a minute ago.
    void Age(const std::string& name) const {
        const timeval old = {::time(nullptr) - 3660, 0};
        const timeval times[2] = {old, old};
        ASSERT_EQ(::lutimes(Path(name).c_str(), times), 0) << name;
    }
    // A replacement in the folder by a process that has not cleared it yet.
    void ReplaceInNewProcess(const std::string& name) {
        EXPECT_EQ(InChild([&] { return Replace(Path(name), "new\n"); }), 0);
    }

    fs::path m_dir;
    static inline int m_serial = 0;

public:
    static inline std::vector<fs::path> m_done;
};

class CRemoveFolders : public testing::Environment {
public:
    void TearDown() override {
        for (const fs::path& dir : FileReplacementTest::m_done) {
            fs::remove_all(dir);
        }
    }
};
[[maybe_unused]] testing::Environment* const g_pRemoveFolders =
    testing::AddGlobalTestEnvironment(new CRemoveFolders);

INSTANTIATE_TEST_SUITE_P(Ways, FileReplacementTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& way) {
                             return way.param ? std::string("Named") : std::string("Nameless");
                         });

TEST_P(FileReplacementTest, ANamelessFileShowsNowhereUntilItIsInPlace) {
    std::ofstream(Path("set.tle")) << "earlier\n";
    CFileReplacement r;
    ASSERT_EQ(r.Begin(Path("set.tle"), EEarlier::MustBeRead), 0);
    std::fputs("new\n", r.File());
    ASSERT_EQ(r.Finish(), 0);
    const std::vector<std::string> during = Names();
    if (GetParam()) {
        ASSERT_EQ(during.size(), 2u);
        EXPECT_EQ(during[0].rfind(".set.tle.orvanta-", 0), 0u) << during[0];
        EXPECT_EQ(during[0].size(), std::string(".set.tle.orvanta-").size() + 16) << during[0];
    } else {
        EXPECT_EQ(during, std::vector<std::string>{"set.tle"});
    }
    EXPECT_EQ(r.Replace(), 0);
    EXPECT_EQ(ReadFile(Path("set.tle")), "new\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"set.tle"});

    // kill -9 part way: a nameless file goes with the process, a named one stays.
    EXPECT_EQ(LeaveTemporaryFile("set.tle", GetParam()).empty(), !GetParam());
    EXPECT_EQ(ReadFile(Path("set.tle")), "new\n");
}

// A leftover goes only when everything proves it one of ours; files of the user that look
// like one stay, however old.
TEST_P(FileReplacementTest, OnlyWhatProvesToBeALeftoverIsRemoved) {
    std::ofstream(Path("thesis")) << "chapter\n";
    const std::string ours = LeaveTemporaryFile("thesis");
    ASSERT_FALSE(ours.empty());
    const std::string young = LeaveTemporaryFile("thesis");
    ASSERT_FALSE(young.empty());
    const std::string linked = LeaveTemporaryFile("thesis");
    ASSERT_FALSE(linked.empty());
    fs::create_hard_link(Path(linked), Path("kept-link"));
    const std::string held = LeaveTemporaryFile("thesis");
    ASSERT_FALSE(held.empty());

    // Our leftover's name with another last letter.
    const auto other = [&](char a, char b) {
        return ours.substr(0, ours.size() - 1) + (ours.back() == a ? b : a);
    };
    std::vector<std::string> users = {
        ".thesis.orvanta-backup",
        ".x.orvanta-v2.tex",
        ".thesis.orvanta-AAAAAA",
        ".thesis.orvanta-abcdefghijklmnop", // the form, but no check of this file
        other('a', 'b'),                    // a check of another file
    };
    for (const std::string& name : users) {
        std::ofstream(Path(name)) << "the user's\n";
    }
    // A copy of a leftover is another file; a link to one is the user's.
    fs::copy_file(Path(ours), Path(ours + "x"));
    users.push_back(ours + "x");
    fs::create_symlink(ours, Path(other('c', 'd')));
    users.push_back(other('c', 'd'));

    for (const std::string& name : users) {
        Age(name);
    }
    for (const std::string& name : {ours, linked, held}) {
        Age(name);
    }
    // A leftover that another process holds locked is in use.
    const int lock = ::open(Path(held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(lock, LOCK_SH), 0);

    ReplaceInNewProcess("thesis");
    ::close(lock);
    std::vector<std::string> expected = users;
    expected.insert(expected.end(), {young, linked, held, "kept-link", "thesis"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected) << "only " << ours << " goes";
    for (const std::string& name : users) {
        if (!fs::is_symlink(Path(name)) && name != ours + "x") {
            EXPECT_EQ(ReadFile(Path(name)), "the user's\n") << name;
        }
    }
    EXPECT_EQ(ReadFile(Path("thesis")), "new\n");
}

// Another writer in the instant before the rename: it appends to the file, or makes one
// where there was none. The new file is in place (or, over a file made meanwhile, not),
// and what the other wrote is kept and said.
TEST_P(FileReplacementTest, WhatAnotherWriterWritesInTheLastInstantIsKept) {
    for (const EEarlier earlier : {EEarlier::MustBeRead, EEarlier::MayBeMade}) {
        const std::string path = Path("set.tle");
        std::ofstream(path) << "old\n";
        g_watched = "set.tle";
        g_beforeTaking = [&] { std::ofstream(path, std::ios::app) << "appended\n"; };
        CFileReplacement r;
        EXPECT_EQ(Replace(path, "new\n", earlier, &r), CFileReplacement::kRecovered);
        EXPECT_EQ(ReadFile(path), "new\n");
        EXPECT_EQ(r.Recovered(), path + ".recovered");
        EXPECT_EQ(ReadFile(path + ".recovered"), "old\nappended\n");
        // A second time, beside the first recovery.
        EXPECT_EQ(Replace(path, "newer\n", earlier, &r), CFileReplacement::kRecovered);
        EXPECT_EQ(r.Recovered(), path + ".recovered-2");
        EXPECT_EQ(ReadFile(path + ".recovered-2"), "new\nappended\n");
        EXPECT_EQ(Names(), (std::vector<std::string>{"set.tle", "set.tle.recovered",
                                                     "set.tle.recovered-2"}));
        fs::remove(path + ".recovered");
        fs::remove(path + ".recovered-2");
    }

    // No file at the start, one made just before the new one takes the name.
    const std::string fresh = Path("launch.txt");
    g_watched = "launch.txt";
    g_beforeTaking = [&] { std::ofstream(fresh) << "theirs\n"; };
    EXPECT_EQ(Replace(fresh, "LAUNCH\n"), CFileReplacement::kChanged);
    EXPECT_EQ(ReadFile(fresh), "theirs\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"launch.txt", "set.tle"}));

    // Through a link, the recovery is named by its folder.
    fs::create_directory(Path("real"));
    std::ofstream(Path("real/data.tle")) << "old\n";
    fs::create_symlink("real/data.tle", Path("data.tle"));
    g_watched = "data.tle";
    g_beforeTaking = [&] { std::ofstream(Path("real/data.tle"), std::ios::app) << "more\n"; };
    CFileReplacement r;
    EXPECT_EQ(Replace(Path("data.tle"), "new\n", EEarlier::MustBeRead, &r),
              CFileReplacement::kRecovered);
    EXPECT_EQ(fs::canonical(r.Recovered()), fs::canonical(Path("real/data.tle.recovered")));
    EXPECT_EQ(ReadFile(Path("real/data.tle.recovered")), "old\nmore\n");
    EXPECT_TRUE(fs::is_symlink(Path("data.tle")));
}

// The disk fills (a file-size limit stands in for it): writing the new file fails and
// nothing changes, or, with the new file in place, the copy of what another writer wrote
// fails and says so.
TEST_P(FileReplacementTest, AFullDiskChangesNothingOrSaysWhatWasNotKept) {
    const std::string path = Path("set.tle");
    for (const bool had : {true, false}) {
        fs::remove(path);
        if (had) {
            std::ofstream(path) << "earlier";
        }
        const int status = InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{100, 100};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return Replace(path, std::string(5000, 'x')) == EFBIG ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << had;
        EXPECT_EQ(Names(), had ? std::vector<std::string>{"set.tle"} : std::vector<std::string>{})
            << had;
        if (had) {
            EXPECT_EQ(ReadFile(path), "earlier");
        }
    }
    std::ofstream(path) << "earlier\n";
    const int status = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        // The other writer is under no limit.
        rlimit limit{100, RLIM_INFINITY};
        g_watched = "set.tle";
        g_beforeTaking = [&] {
            const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &none);
            std::ofstream(path, std::ios::app) << std::string(5000, 'a');
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CFileReplacement r;
        if (Replace(path, "new\n", EEarlier::MustBeRead, &r) != CFileReplacement::kNotRecovered) {
            return 1;
        }
        return r.RecoveryError() == EFBIG ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(path), "new\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"set.tle"}) << "no half recovery file";
}

// A folder the user may not write, as a user without privileges (root writes anywhere).
TEST_P(FileReplacementTest, AFolderThatMayNotBeWrittenChangesNothing) {
    const std::string path = Path("set.tle");
    std::ofstream(path) << "earlier";
    fs::permissions(path, fs::perms::all);
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    for (const EEarlier earlier : {EEarlier::MustBeRead, EEarlier::MayBeMade}) {
        for (const char* name : {"set.tle", "new.tle"}) {
            const int status = InChild([&] {
                if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                    return 4;
                }
                const int error = Replace(Path(name), "new\n", earlier);
                const bool absent =
                    std::string(name) == "new.tle" && earlier == EEarlier::MustBeRead;
                return error == (absent ? ENOENT : EACCES) ? 0 : 1;
            });
            EXPECT_EQ(status, 0) << name;
        }
    }
    EXPECT_EQ(ReadFile(path), "earlier");
    EXPECT_EQ(Names(), std::vector<std::string>{"set.tle"});
}

// A link that stands for a folder on the way: the file in the folder it leads to is
// replaced, the link stays, and nothing is left on either side.
TEST_P(FileReplacementTest, AFolderLinkLeadsToTheFileReplacedThere) {
    fs::create_directory(Path("real"));
    fs::create_directory_symlink("real", Path("link"));
    for (const char* text : {"first\n", "second\n"}) {
        EXPECT_EQ(Replace(Path("link/launch.txt"), text), 0) << text;
        EXPECT_EQ(ReadFile(Path("real/launch.txt")), text);
    }
    EXPECT_TRUE(fs::is_symlink(Path("link")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"link", "real"}));
    EXPECT_EQ(Names(m_dir / "real"), std::vector<std::string>{"launch.txt"});
}

} // namespace

namespace {

// The dialog's text file: saved all the same, and a sentence for the user says where the
// other program's text is.
TEST_P(FileReplacementTest, TheTextFileSaysWhereAnotherWritersTextIsKept) {
    const std::string path = Path("launch.txt");
    std::ofstream(path) << "earlier\n";
    g_watched = "launch.txt";
    g_beforeTaking = [&] { std::ofstream(path, std::ios::app) << "theirs\n"; };
    CStdioFile file;
    CFileException e;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &e));
    file.WriteString("LAUNCH\n");
    EXPECT_TRUE(file.Close(&e));
    EXPECT_EQ(file.GetChangedMeanwhile(),
              CString(("Another program wrote into " + path +
                       " as it was being replaced; its text is kept in " + path + ".recovered.")
                          .c_str()));
    EXPECT_EQ(ReadFile(path), "LAUNCH\r\n");
    EXPECT_EQ(ReadFile(path + ".recovered"), "earlier\ntheirs\n");
}

} // namespace
