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
#include <string_view>
#include <vector>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
// The part of the target's name that the temporary name keeps.
constexpr std::size_t kTempNameBytes = 32;
constexpr std::string_view kTempMark = ".orvanta-";
constexpr std::size_t kTempRandom = 6;

// The temporary file being written, for the signal handler: a fixed buffer, written only
// while the signals are blocked, and a flag that says whether it holds a name.
char g_szTemp[PATH_MAX + 1];
volatile std::sig_atomic_t g_bTemp = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void RemoveTempAndDie(int signal) {
    if (g_bTemp != 0) {
        ::unlink(g_szTemp);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Blocks the signals that remove the temporary file, for the life of the object.
class CSignalsBlocked {
public:
    CSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : kSignals) {
            sigaddset(&set, s);
        }
        ::pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    CSignalsBlocked(const CSignalsBlocked&) = delete;
    CSignalsBlocked& operator=(const CSignalsBlocked&) = delete;
    ~CSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }

private:
    sigset_t m_old;
};

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsSharedFolder(const struct stat& st) {
    return (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
}

// The file that writing to path changes: when path is a symbolic link, the file it leads
// to through every link on the way (even to a file not yet there, outside shared
// folders); path itself otherwise. 0, or the error number of a refusal.
int ResolveLinks(const std::string& path, std::string& target) {
    std::string at = path;
    bool viaShared = false;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                return errno;
            }
            // A link that leads nowhere in a shared folder would create a file wherever
            // whoever planted it wants.
            if (viaShared) {
                return EACCES;
            }
            target = at;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = at;
            return 0;
        }
        if (links == kMaxLinks) {
            return ELOOP;
        }
        struct stat folder {};
        if (::stat(FolderOf(at).c_str(), &folder) == 0 && IsSharedFolder(folder)) {
            viaShared = true;
            if (st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) {
                return EACCES;
            }
        }
        std::vector<char> buffer(PATH_MAX);
        const ssize_t n = ::readlink(at.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
            return n < 0 ? errno : ENAMETOOLONG;
        }
        std::string next(buffer.data(), static_cast<std::size_t>(n));
        if (next.front() != '/') {
            // Relative to the folder that holds the link.
            const std::size_t slash = at.rfind('/');
            next = (slash == std::string::npos ? std::string() : at.substr(0, slash + 1)) + next;
        }
        at = next;
    }
}

bool IsTempName(std::string_view name) {
    return name.size() > 1 + kTempMark.size() + kTempRandom && name.front() == '.' &&
           name.substr(name.size() - kTempRandom - kTempMark.size(), kTempMark.size()) == kTempMark;
}

// Removes the temporary files of this user in the folder that no process holds locked:
// those of a replacement killed before it could clean up.
void RemoveStaleTemps(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempName(entry->d_name)) {
            continue;
        }
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Creates a new file with a fresh hidden name beside target; the system applies the
// process's umask to mode. The descriptor, or -1 with errno set.
int CreateTemp(const std::string& target, mode_t mode, std::string& temp) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string folder = FolderOf(target);
    const std::string prefix = (folder == "/" ? "" : folder) + "/." +
                               BaseOf(target).substr(0, kTempNameBytes) + std::string(kTempMark);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kTempRandom] = {};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return -1;
        }
        temp = prefix;
        for (const unsigned char r : random) {
            temp += kLetters[r % (sizeof kLetters - 1)];
        }
        const CSignalsBlocked blocked;
        const int fd =
            ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Locked for as long as it is open, so that it never counts as stale.
            ::flock(fd, LOCK_EX | LOCK_NB);
            if (temp.size() < sizeof g_szTemp) {
                std::memcpy(g_szTemp, temp.c_str(), temp.size() + 1);
                g_bTemp = 1;
            }
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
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

int CFileReplacement::Begin(const std::string& path) {
    Abandon();
    if (const int error = ResolveLinks(path, m_target); error != 0) {
        return error;
    }
    // The earlier file's permissions and owner, or the usual permissions of a new file.
    struct stat st {};
    const bool earlier = ::stat(m_target.c_str(), &st) == 0;
    if (earlier) {
        if (S_ISDIR(st.st_mode)) {
            return EISDIR;
        }
        if (!S_ISREG(st.st_mode)) {
            return EINVAL;
        }
        // A read-only file is refused rather than replaced, whoever runs the program.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(m_target.c_str(), W_OK) != 0) {
            return EACCES;
        }
    }
    RemoveStaleTemps(FolderOf(m_target));
    std::string temp;
    const int fd = CreateTemp(m_target, earlier ? 0600 : 0666, temp);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    if (earlier) {
        error = ::fchmod(fd, st.st_mode & 07777) == 0 ? 0 : errno;
        // Giving the owner away takes privileges; without them the file is ours.
        [[maybe_unused]] const int owned = ::fchown(fd, st.st_uid, st.st_gid);
    }
    m_lockFd = error == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    m_file = m_lockFd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (m_file == nullptr) {
        error = error != 0 ? error : errno;
        ForgetTemp();
        ::unlink(temp.c_str());
        ::close(fd);
        if (m_lockFd >= 0) {
            ::close(m_lockFd);
            m_lockFd = -1;
        }
        return error;
    }
    m_temp = temp;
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

int CFileReplacement::Replace() {
    if (m_temp.empty() || m_file != nullptr) {
        return EBADF;
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        Abandon();
        return error;
    }
    ForgetTemp();
    m_temp.clear();
    ::close(m_lockFd);
    m_lockFd = -1;
    // Make the rename itself durable.
    const int dir = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

void CFileReplacement::Abandon() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        ForgetTemp();
        m_temp.clear();
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}
