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
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
// The part of the target's name that the temporary name keeps.
constexpr std::size_t kTempNameBytes = 32;
constexpr std::string_view kTempMark = ".orvanta-";
constexpr std::size_t kTempRandom = 6;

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

bool IsTempName(std::string_view name) {
    return name.size() > 1 + kTempMark.size() + kTempRandom && name.front() == '.' &&
           name.substr(name.size() - kTempRandom - kTempMark.size(), kTempMark.size()) == kTempMark;
}

// Removes the temporary files of owner (or this user) in the folder that no process holds
// locked: those of a replacement killed before it could clean up. A live one is always
// locked: its maker locks it before it counts as made (CreateTemp).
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
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempName(entry->d_name)) {
            continue;
        }
        const CFd fd(
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        struct stat named {};
        if (fd.Get() >= 0 && ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_uid == ::geteuid() || st.st_uid == owner) &&
            ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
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

// Creates a new file with a fresh hidden name beside the target and locks it; the system
// applies the process's umask to mode. The descriptor, or -1 with errno set.
int CreateTemp(int folderFd, const std::string& target, mode_t mode, std::string& temp) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string prefix = "." + target.substr(0, kTempNameBytes) + std::string(kTempMark);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kTempRandom] = {};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return -1;
        }
        temp = prefix;
        for (const unsigned char r : random) {
            temp += kLetters[r % (sizeof kLetters - 1)];
        }
        const CFileReplacement::CSignalsBlocked blocked;
        CFd fd(::openat(folderFd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        mode));
        if (fd.Get() < 0) {
            if (errno != EEXIST) {
                return -1;
            }
            continue;
        }
        // Between its making and its lock another run's clean-up may take it for stale:
        // it then holds the lock, or has removed the file. Either way, a fresh name.
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                continue;
            }
            ::unlinkat(folderFd, temp.c_str(), 0);
            errno = error;
            return -1;
        }
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0) {
            return -1;
        }
        if (st.st_nlink == 0) {
            continue;
        }
        if (temp.size() < sizeof g_szTemp) {
            std::memcpy(g_szTemp, temp.c_str(), temp.size() + 1);
            g_tempFolderFd = folderFd;
            g_bTemp = 1;
        }
        return fd.Release();
    }
    errno = EEXIST;
    return -1;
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
    m_lockFd = error == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    m_file = m_lockFd >= 0 ? ::fdopen(fd, "wb") : nullptr;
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

int CFileReplacement::Replace() {
    if (m_temp.empty() || m_file != nullptr) {
        return EBADF;
    }
    if (!Unchanged()) {
        Abandon();
        return kChanged;
    }
    if (::renameat(m_folderFd, m_temp.c_str(), m_folderFd, m_name.c_str()) != 0) {
        const int error = errno;
        Abandon();
        return error;
    }
    {
        const CSignalsBlocked blocked;
        ForgetTemp();
    }
    m_temp.clear();
    // Make the rename itself durable.
    const CFd dir(::openat(m_folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) {
        ::fsync(dir.Get());
    }
    Abandon();
    return 0;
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
    for (int* fd : {&m_lockFd, &m_earlierFd, &m_folderFd}) {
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
