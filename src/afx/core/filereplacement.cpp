#include "afx/core/filereplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace {

// The file that writing to path changes: when path is a symbolic link, the file it leads
// to (through every link on the way, even to a file not yet there); path itself otherwise.
std::string LinkTarget(const std::string& path) {
    std::string at = path;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return at;
        }
        std::vector<char> buffer(PATH_MAX);
        const ssize_t n = ::readlink(at.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
            return at;
        }
        std::string next(buffer.data(), static_cast<std::size_t>(n));
        if (next.front() != '/') {
            // Relative to the folder that holds the link.
            const std::size_t slash = at.rfind('/');
            next = (slash == std::string::npos ? std::string() : at.substr(0, slash + 1)) + next;
        }
        at = next;
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int CFileReplacement::Begin(const std::string& path) {
    Abandon();
    m_target = LinkTarget(path);
    std::string temp = m_target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return errno;
    }
    // The earlier file's permissions and owner, or the usual permissions of a new file.
    struct stat st {};
    const bool earlier = ::stat(m_target.c_str(), &st) == 0;
    mode_t mode = 0666;
    if (earlier) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (earlier) {
        // Giving the owner away takes privileges; without them the file is ours.
        [[maybe_unused]] const int owned = ::fchown(fd, st.st_uid, st.st_gid);
    }
    m_file = error == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (m_file == nullptr) {
        error = error != 0 ? error : errno;
        ::close(fd);
        ::unlink(temp.c_str());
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
    m_temp.clear();
    // Make the rename itself durable.
    const int dir = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY);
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
        m_temp.clear();
    }
}
