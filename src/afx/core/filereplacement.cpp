#include "afx/core/filereplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
// The part of the target's name that the temporary name keeps.
constexpr std::size_t kTempNameBytes = 32;
constexpr std::string_view kTempMark = ".orvanta-";
// After the mark: random letters, then letters that check the name against the inode.
constexpr std::size_t kTempRandom = 8;
constexpr std::size_t kTempCheck = 8;
constexpr std::string_view kTempLetters = "abcdefghijklmnopqrstuvwxyz234567";
static_assert(kTempLetters.size() == 32 && kTempCheck * 5 <= 64);
// A leftover written to this recently may be a live file whose lock this process cannot see.
constexpr time_t kStaleSeconds = 60 * 60;
constexpr std::string_view kRecoveredMark = ".recovered";
constexpr int kMaxRecoveries = 100;

// The temporary file being written, for the signal handler: its folder and a fixed buffer
// for its name there, written only while the signals are blocked, and a flag that says
// whether they hold one.
char g_szTemp[NAME_MAX + 1];
int g_tempFolderFd = -1;
volatile std::sig_atomic_t g_bTemp = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void RemoveTempAndDie(int signal) {
    if (g_bTemp != 0) {
        ::unlinkat(g_tempFolderFd, g_szTemp, 0);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

class CFd {
public:
    CFd() = default;
    explicit CFd(int fd) : m_fd(fd) {}
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    ~CFd() { Reset(-1); }
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }
    void Reset(int fd) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

bool IsSharedFolder(const struct stat& st) {
    return (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
}

// Prepends the names of path to names, in order; an empty name (from "a//b") or "."
// changes nothing, except a last "." that a trailing slash leaves, which keeps a path
// that ends in a folder a folder.
void PushNames(const std::string& path, std::deque<std::string>& names) {
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    if (!path.empty() && (path.back() == '/' || path.ends_with("/.") || path == ".")) {
        parts.push_back(".");
    }
    names.insert(names.begin(), parts.begin(), parts.end());
}

// Walks path one name at a time, each opened relative to the folder before it without
// following a link, and follows the links by hand: the folder that holds the file that
// writing to path changes, and its name there (a name not there yet is fine, outside
// shared folders). 0, or the error number of a refusal.
int WalkTo(const std::string& path, CFd& folder, std::string& name) {
    if (path.empty()) {
        return ENOENT;
    }
    std::deque<std::string> names;
    PushNames(path, names);
    CFd at(::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (at.Get() < 0) {
        return errno;
    }
    bool viaShared = false;
    for (int links = 0; !names.empty();) {
        const std::string part = std::move(names.front());
        names.pop_front();
        CFd node(::openat(at.Get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (node.Get() < 0 || ::fstat(node.Get(), &st) != 0) {
            if (errno != ENOENT || !names.empty()) {
                return errno;
            }
            // A link that leads nowhere in a shared folder would create a file wherever
            // whoever planted it wants.
            if (viaShared) {
                return EACCES;
            }
            folder.Reset(at.Release());
            name = part;
            return 0;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks) {
                return ELOOP;
            }
            struct stat holder {};
            if (::fstat(at.Get(), &holder) == 0 && IsSharedFolder(holder)) {
                viaShared = true;
                if (st.st_uid != ::geteuid() && st.st_uid != holder.st_uid) {
                    return EACCES;
                }
            }
            std::vector<char> buffer(PATH_MAX);
            const ssize_t n = ::readlinkat(node.Get(), "", buffer.data(), buffer.size());
            if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
                return n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG;
            }
            const std::string target(buffer.data(), static_cast<std::size_t>(n));
            PushNames(target, names);
            if (target.front() == '/') {
                at.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (at.Get() < 0) {
                    return errno;
                }
            }
            // A relative link goes on from the folder that holds it.
            continue;
        }
        if (names.empty()) {
            folder.Reset(at.Release());
            name = part;
            return 0;
        }
        if (!S_ISDIR(st.st_mode)) {
            return ENOTDIR;
        }
        at.Reset(node.Release());
    }
    return EISDIR; // the path names the root itself
}

// The check letters of a temporary name: 40 bits of a hash of the name before them and of
// the file's inode number. Not a secret, only a mark that no other file's name bears by
// chance.
std::string TempCheck(std::string_view head, ino_t inode) {
    std::uint64_t h = 0xcbf29ce484222325u; // FNV-1a
    const auto mix = [&h](unsigned char byte) { h = (h ^ byte) * 0x100000001b3u; };
    for (const char c : head) {
        mix(static_cast<unsigned char>(c));
    }
    for (int i = 0; i < 8; ++i) {
        mix(static_cast<unsigned char>(static_cast<std::uint64_t>(inode) >> (8 * i)));
    }
    // splitmix64's finaliser, so that every letter depends on every byte
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9u;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebu;
    h ^= h >> 31;
    std::string check;
    for (std::size_t i = 0; i < kTempCheck; ++i, h >>= 5) {
        check += kTempLetters[h & 31];
    }
    return check;
}

// Whether name has the temporary form: ".", a name, the mark and the letters.
bool HasTempForm(std::string_view name) {
    constexpr std::size_t tail = kTempMark.size() + kTempRandom + kTempCheck;
    return name.size() > 1 + tail && name.front() == '.' &&
           name.substr(name.size() - tail, kTempMark.size()) == kTempMark &&
           name.substr(name.size() - kTempRandom - kTempCheck).find_first_not_of(kTempLetters) ==
               std::string_view::npos;
}

bool ChecksAgainst(std::string_view name, ino_t inode) {
    return HasTempForm(name) && name.substr(name.size() - kTempCheck) ==
                                    TempCheck(name.substr(0, name.size() - kTempCheck), inode);
}

// count random letters, or an empty text when the system gives no random bytes.
std::string RandomLetters(std::size_t count) {
    std::vector<unsigned char> random(count);
    if (::getrandom(random.data(), count, 0) != static_cast<ssize_t>(count)) {
        return {};
    }
    std::string letters;
    for (const unsigned char r : random) {
        letters += kTempLetters[r & 31];
    }
    return letters;
}

// ".NAME.orvanta-" and fresh random letters.
std::string TempHead(const std::string& target) {
    const std::string random = RandomLetters(kTempRandom);
    return random.empty()
               ? random
               : "." + target.substr(0, kTempNameBytes) + std::string(kTempMark) + random;
}

// Removes what proves to be a temporary file of this program left behind (see the class):
// the name, checked against the file's inode before anything is opened, then the lock
// and the name once more on the file that was opened.
void RemoveStaleTemps(int folderFd, uid_t owner) {
    const int readable = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = readable >= 0 ? ::fdopendir(readable) : nullptr;
    if (dir == nullptr) {
        if (readable >= 0) {
            ::close(readable);
        }
        return;
    }
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat named {};
        if (!HasTempForm(entry->d_name) ||
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_nlink != 1 ||
            (named.st_uid != ::geteuid() && named.st_uid != owner) ||
            !ChecksAgainst(entry->d_name, named.st_ino) || named.st_mtime > now - kStaleSeconds ||
            named.st_mtime > now) {
            continue;
        }
        const CFd fd(
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        struct stat still {};
        if (fd.Get() >= 0 && ::fstat(fd.Get(), &st) == 0 && st.st_dev == named.st_dev &&
            st.st_ino == named.st_ino && ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &still, AT_SYMLINK_NOFOLLOW) == 0 &&
            still.st_dev == st.st_dev && still.st_ino == st.st_ino) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// The folders this process has cleared of stale temporary files, and for whom: each once,
// so that a run over many files of one folder reads the folder once.
struct SSwept {
    dev_t device;
    ino_t inode;
    uid_t owner;
    auto operator<=>(const SSwept&) const = default;
};
std::mutex g_sweptMutex;
std::set<SSwept> g_swept;

void RemoveStaleTempsOnce(int folderFd, uid_t owner) {
    struct stat st {};
    if (::fstat(folderFd, &st) != 0) {
        return;
    }
    {
        const std::lock_guard lock(g_sweptMutex);
        if (!g_swept.insert({st.st_dev, st.st_ino, owner}).second) {
            return;
        }
    }
    RemoveStaleTemps(folderFd, owner);
}

// The name by which the system opens the file of a descriptor, even one without a name.
std::string ProcName(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Gives the file of fd the name in the folder; fails with EEXIST rather than replace.
int LinkAs(int fd, int folderFd, const char* name) {
    return ::linkat(AT_FDCWD, ProcName(fd).c_str(), folderFd, name, AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                            : errno;
}

// A nameless file in the folder, or -1: with errno set when the folder refuses a new file,
// with errno 0 when the filesystem (or a system without /proc to name it) makes none.
int CreateNameless(int folderFd, mode_t mode) {
    CFd fd(::openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (fd.Get() < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            errno = 0;
        }
        return -1;
    }
    struct stat st {};
    struct stat named {};
    if (::fstat(fd.Get(), &st) != 0 || ::stat(ProcName(fd.Get()).c_str(), &named) != 0 ||
        named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
        errno = 0;
        return -1;
    }
    return fd.Release();
}

// A new file with a fresh hidden name beside the target: made under random letters, then
// renamed to the checked name once its inode is known (a filesystem that cannot rename
// without replacing keeps the first name, which then never checks). The descriptor, or -1
// with errno set.
int CreateNamed(int folderFd, const std::string& target, mode_t mode, std::string& temp) {
    const CFileReplacement::CSignalsBlocked blocked;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string head = TempHead(target);
        const std::string letters = RandomLetters(kTempCheck);
        if (head.empty() || letters.empty()) {
            return -1;
        }
        temp = head + letters;
        CFd fd(::openat(folderFd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        mode));
        if (fd.Get() < 0) {
            if (errno != EEXIST) {
                return -1;
            }
            continue;
        }
        if (temp.size() < sizeof g_szTemp) {
            std::memcpy(g_szTemp, temp.c_str(), temp.size() + 1);
            g_tempFolderFd = folderFd;
            g_bTemp = 1;
        }
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0) {
            return -1;
        }
        const std::string checked = head + TempCheck(head, st.st_ino);
        if (::renameat2(folderFd, temp.c_str(), folderFd, checked.c_str(), RENAME_NOREPLACE) == 0) {
            temp = checked;
            if (temp.size() < sizeof g_szTemp) {
                std::memcpy(g_szTemp, temp.c_str(), temp.size() + 1);
            }
        }
        return fd.Release();
    }
    errno = EEXIST;
    return -1;
}

// The file for the new contents, locked: nameless where the filesystem makes one (temp
// stays empty), else named. The system applies the process's umask to mode. The
// descriptor, or -1 with errno set.
int CreateTemp(int folderFd, const std::string& target, mode_t mode, std::string& temp) {
    temp.clear();
    CFd fd(CreateNameless(folderFd, mode));
    if (fd.Get() < 0 && errno != 0) {
        return -1;
    }
    if (fd.Get() < 0) {
        fd.Reset(CreateNamed(folderFd, target, mode, temp));
    }
    if (fd.Get() < 0) {
        return -1;
    }
    // Nothing else takes this lock before the file is old: the sweep leaves young files.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (!temp.empty()) {
            const CFileReplacement::CSignalsBlocked blocked;
            ::unlinkat(folderFd, temp.c_str(), 0);
            g_bTemp = 0;
        }
        errno = error;
        return -1;
    }
    return fd.Release();
}

void ForgetTemp() {
    g_bTemp = 0;
}

} // namespace

void CFileReplacement::RemoveOnSignals() {
    for (const int s : kSignals) {
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
            continue; // an ignored signal ends nothing
        }
        struct sigaction action {};
        action.sa_handler = RemoveTempAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(s, &action, nullptr);
    }
}

int CFileReplacement::Begin(const std::string& path, EEarlier earlier) {
    Abandon();
    m_path = path;
    m_recovered.clear();
    m_recoveryError = 0;
    CFd folder;
    if (const int error = WalkTo(path, folder, m_name); error != 0) {
        return error;
    }
    m_folderFd = folder.Release();
    // The earlier file, where the walk found it. A FIFO must not make the open wait.
    const bool read = earlier == EEarlier::MustBeRead;
    m_earlierFd = ::openat(m_folderFd, m_name.c_str(),
                           (read ? O_RDONLY | O_NONBLOCK : O_PATH) | O_NOFOLLOW | O_CLOEXEC);
    if (m_earlierFd < 0) {
        const int error = errno;
        if (error != ENOENT || read) {
            Abandon();
            // A link now where the walk found none: it was swapped in meanwhile.
            return error == ELOOP ? kChanged : error;
        }
    } else {
        int error = ::fstat(m_earlierFd, &m_earlierStatus) == 0 ? 0 : errno;
        if (error == 0 && S_ISDIR(m_earlierStatus.st_mode)) {
            error = EISDIR;
        } else if (error == 0 && !S_ISREG(m_earlierStatus.st_mode)) {
            error = EINVAL;
        } else if (error == 0 && ((m_earlierStatus.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                                  ::faccessat(m_folderFd, m_name.c_str(), W_OK, 0) != 0)) {
            // A read-only file is refused rather than replaced, whoever runs the program.
            error = EACCES;
        }
        if (error != 0) {
            Abandon();
            return error;
        }
    }
    const bool had = m_earlierFd >= 0;
    // A run as root makes the temporary file the target's owner's: its stale ones are too.
    RemoveStaleTempsOnce(m_folderFd, had ? m_earlierStatus.st_uid : ::geteuid());
    std::string temp;
    const int fd = CreateTemp(m_folderFd, m_name, had ? 0600 : 0666, temp);
    if (fd < 0) {
        const int error = errno;
        Abandon();
        return error;
    }
    m_temp = temp;
    int error = 0;
    if (had) {
        error = ::fchmod(fd, m_earlierStatus.st_mode & 07777) == 0 ? 0 : errno;
        // Giving the owner away takes privileges; without them the file is ours.
        [[maybe_unused]] const int owned =
            ::fchown(fd, m_earlierStatus.st_uid, m_earlierStatus.st_gid);
    }
    m_tempFd = error == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    m_file = m_tempFd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (m_file == nullptr) {
        error = error != 0 ? error : errno;
        ::close(fd);
        Abandon();
        return error;
    }
    return 0;
}

int CFileReplacement::Finish() {
    if (m_file == nullptr) {
        return EBADF;
    }
    int error = 0;
    if (std::fflush(m_file) != 0 || ::fsync(::fileno(m_file)) != 0) {
        error = errno;
    } else if (std::ferror(m_file) != 0) {
        error = EIO; // a write that failed before, whose caller did not look
    }
    if (std::fclose(m_file) != 0 && error == 0) {
        error = errno;
    }
    m_file = nullptr;
    return error;
}

// Whether the target's name still leads to the earlier file as it was opened, or to
// nothing when there was none.
bool CFileReplacement::Unchanged() const {
    struct stat named {};
    if (::fstatat(m_folderFd, m_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT && m_earlierFd < 0;
    }
    struct stat now {};
    const struct stat& then = m_earlierStatus;
    return m_earlierFd >= 0 && ::fstat(m_earlierFd, &now) == 0 && named.st_dev == then.st_dev &&
           named.st_ino == then.st_ino && now.st_size == then.st_size &&
           now.st_mtim.tv_sec == then.st_mtim.tv_sec && now.st_mtim.tv_nsec == then.st_mtim.tv_nsec;
}

// Gives a nameless temporary file its hidden name, to be renamed at once. 0, or the error
// number.
int CFileReplacement::NameTemp() {
    if (!m_temp.empty()) {
        return 0;
    }
    struct stat st {};
    if (::fstat(m_tempFd, &st) != 0) {
        return errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string head = TempHead(m_name);
        if (head.empty()) {
            return errno;
        }
        const std::string name = head + TempCheck(head, st.st_ino);
        if (const int error = LinkAs(m_tempFd, m_folderFd, name.c_str()); error != EEXIST) {
            if (error == 0) {
                m_temp = name;
            }
            return error;
        }
    }
    return EEXIST;
}

// Puts the new file in place where the target had no file, only while its name is free.
// 0, kChanged when a file was made there meanwhile, or the error number.
int CFileReplacement::TakeFreeName() {
    const auto taken = [](int error) { return error == EEXIST ? kChanged : error; };
    if (m_temp.empty()) {
        return taken(LinkAs(m_tempFd, m_folderFd, m_name.c_str()));
    }
    if (::renameat2(m_folderFd, m_temp.c_str(), m_folderFd, m_name.c_str(), RENAME_NOREPLACE) ==
        0) {
        return 0;
    }
    if (errno != EINVAL) {
        return taken(errno);
    }
    // A filesystem that cannot rename without replacing: a second link never replaces.
    if (::linkat(m_folderFd, m_temp.c_str(), m_folderFd, m_name.c_str(), 0) == 0) {
        ::unlinkat(m_folderFd, m_temp.c_str(), 0);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) {
        return taken(errno);
    }
    // Nor links: the last check is as close as this filesystem lets the rename come.
    return ::renameat(m_folderFd, m_temp.c_str(), m_folderFd, m_name.c_str()) == 0 ? 0 : errno;
}

// Whether the earlier file, still open, differs now in size or time from its last check.
bool CFileReplacement::EarlierChanged() const {
    struct stat now {};
    const struct stat& then = m_earlierStatus;
    return ::fstat(m_earlierFd, &now) != 0 || now.st_size != then.st_size ||
           now.st_mtim.tv_sec != then.st_mtim.tv_sec || now.st_mtim.tv_nsec != then.st_mtim.tv_nsec;
}

// Copies the earlier file's whole text, as it is now, into a new file beside the target.
// kRecovered, or kNotRecovered with the error kept.
int CFileReplacement::KeepEarlier() {
    // Opened anew for reading, since it may have been opened only as a path; a process
    // whose /proc entry is closed to it (after a change of user) reads what it opened.
    CFd in(::open(ProcName(m_earlierFd).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.Get() < 0 && (::fcntl(m_earlierFd, F_GETFL) & O_PATH) == 0) {
        in.Reset(::fcntl(m_earlierFd, F_DUPFD_CLOEXEC, 0));
    }
    CFd out;
    std::string name;
    const std::string base = m_name.substr(0, NAME_MAX - kRecoveredMark.size() - 4);
    for (int n = 1; in.Get() >= 0 && out.Get() < 0 && n <= kMaxRecoveries; ++n) {
        name = base + std::string(kRecoveredMark) + (n == 1 ? "" : "-" + std::to_string(n));
        out.Reset(::openat(m_folderFd, name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           m_earlierStatus.st_mode & 0666));
        if (out.Get() < 0 && errno != EEXIST) {
            break;
        }
    }
    int error = in.Get() < 0 || out.Get() < 0 ? errno : 0;
    std::vector<char> buffer(1 << 16);
    for (off_t at = 0; error == 0;) {
        const ssize_t n = ::pread(in.Get(), buffer.data(), buffer.size(), at);
        if (n <= 0) {
            error = n < 0 ? errno : ::fsync(out.Get()) == 0 ? 0 : errno;
            break;
        }
        for (ssize_t done = 0; error == 0 && done < n;) {
            const ssize_t w =
                ::write(out.Get(), buffer.data() + done, static_cast<size_t>(n - done));
            error = w < 0 ? errno : 0;
            done += w > 0 ? w : 0;
        }
        at += n;
    }
    if (error != 0) {
        if (out.Get() >= 0) {
            ::unlinkat(m_folderFd, name.c_str(), 0);
        }
        m_recoveryError = error;
        return kNotRecovered;
    }
    // Named as the user named the target, where that leads to the target's own folder.
    const std::size_t slash = m_path.rfind('/');
    const std::string folder = m_path.substr(0, slash == std::string::npos ? 0 : slash + 1);
    struct stat given {};
    struct stat found {};
    if (m_path.substr(folder.size()) == m_name &&
        ::stat(folder.empty() ? "." : folder.c_str(), &given) == 0 &&
        ::fstat(m_folderFd, &found) == 0 && given.st_dev == found.st_dev &&
        given.st_ino == found.st_ino) {
        m_recovered = folder + name;
    } else {
        std::vector<char> real(PATH_MAX);
        const ssize_t n = ::readlink(ProcName(m_folderFd).c_str(), real.data(), real.size());
        m_recovered = (n > 0 && static_cast<std::size_t>(n) < real.size()
                           ? std::string(real.data(), static_cast<std::size_t>(n)) + "/"
                           : std::string()) +
                      name;
    }
    return kRecovered;
}

int CFileReplacement::Replace() {
    if (m_tempFd < 0 || m_file != nullptr) {
        return EBADF;
    }
    if (!Unchanged()) {
        Abandon();
        return kChanged;
    }
    const bool had = m_earlierFd >= 0;
    int error = 0;
    {
        // A signal between naming a nameless file and its rename would leave it behind.
        const CSignalsBlocked blocked;
        if (!had) {
            error = TakeFreeName();
        } else if (error = NameTemp(); error == 0) {
            error =
                ::renameat(m_folderFd, m_temp.c_str(), m_folderFd, m_name.c_str()) == 0 ? 0 : errno;
        }
        if (error != 0) {
            Abandon();
            return error;
        }
        ForgetTemp();
        m_temp.clear();
    }
    // Make the rename itself durable.
    const CFd dir(::openat(m_folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) {
        ::fsync(dir.Get());
    }
    // Text another program wrote into the earlier file in the instant before the rename
    // is in that file alone now.
    const int result = had && EarlierChanged() ? KeepEarlier() : 0;
    Abandon();
    return result;
}

void CFileReplacement::Abandon() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        const CSignalsBlocked blocked;
        ::unlinkat(m_folderFd, m_temp.c_str(), 0);
        ForgetTemp();
        m_temp.clear();
    }
    for (int* fd : {&m_tempFd, &m_earlierFd, &m_folderFd}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

CFileReplacement::CSignalsBlocked::CSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kSignals) {
        sigaddset(&set, s);
    }
    ::pthread_sigmask(SIG_BLOCK, &set, &m_old);
}

CFileReplacement::CSignalsBlocked::~CSignalsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}
