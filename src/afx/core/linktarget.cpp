#include "afx/core/linktarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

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
