// Arbitrary text repaired in place, two files at once, while at a place the input chooses
// a read of the first one fails, as a bad block would, or another program changes the
// file (adds a line, or cuts it and writes a shorter text). The first file must stay as it
// was or as the other program made it (or, when no read reached the place, be repaired like
// any other); a repair that would have changed it must then fail. The second must come out
// byte for byte as when repaired alone, and no temporary file may stay behind.
//
// The failing or changing read is this program's own pread, which the repair's reads
// reach before the C library's. The files live in a folder of their own, on tmpfs where there is
// one, since each replacement is flushed to the disk.
#include "check/checkrun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

enum class EChange { Fail, Append, Cut };

// The file whose reads fail or which changes, by identity, its path, the offset a read
// must reach, and what happens then.
dev_t g_failDevice = 0;
ino_t g_failInode = 0;
std::string g_failPath;
bool g_failArmed = false;
long long g_failAt = 0;
EChange g_change = EChange::Fail;
std::string g_cutTo; // what a cut leaves
bool g_failed = false;

void WriteRaw(int flags, const std::string& text) {
    const int fd = ::open(g_failPath.c_str(), O_WRONLY | O_CLOEXEC | flags);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::abort();
    }
    ::close(fd);
}

ssize_t Pread(int fd, void* buffer, size_t count, off_t offset) {
    struct stat st {};
    if (g_failArmed && !g_failed && offset + static_cast<off_t>(count) > g_failAt &&
        ::fstat(fd, &st) == 0 && st.st_dev == g_failDevice && st.st_ino == g_failInode) {
        g_failed = true;
        switch (g_change) {
        case EChange::Fail:
            errno = EIO;
            return -1;
        case EChange::Append:
            WriteRaw(O_APPEND, "appended\n");
            break;
        case EChange::Cut:
            WriteRaw(O_TRUNC, g_cutTo);
            break;
        }
    }
    return ::syscall(SYS_pread64, fd, buffer, count, offset);
}

// The folder of the files, removed when the fuzzer exits.
struct SFolder {
    fs::path path;
    SFolder() {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string name = (base / "orvanta-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            std::abort();
        }
        path = name;
    }
    SFolder(const SFolder&) = delete;
    SFolder& operator=(const SFolder&) = delete;
    ~SFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& Folder() {
    static const SFolder folder;
    return folder.path;
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int Repair(const SCheckOptions& base, std::vector<std::string> files) {
    static std::FILE* const sink = std::fopen("/dev/null", "w");
    SCheckOptions options = base;
    options.files = std::move(files);
    return RunCheck(options, sink, sink);
}

} // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    return Pread(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    return Pread(fd, buffer, count, offset);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 2) {
        return 0;
    }
    // Two bytes choose the repair and the place of the failure; the rest is the text.
    const std::string text(reinterpret_cast<const char*>(bytes) + 2, size - 2);
    SCheckOptions options;
    options.inPlace = true;
    options.fixChecksums = true;
    options.fictiveId = (bytes[0] & 1) != 0 ? 7 : -1;
    options.fixBlanks = (bytes[0] & 2) != 0;
    options.realign = (bytes[0] & 4) != 0;
    options.jobs = 1 + ((bytes[0] >> 3) & 1);
    options.quiet = true;

    const fs::path alone = Folder() / "alone.tle";
    const fs::path first = Folder() / "first.tle";
    const fs::path second = Folder() / "second.tle";
    Write(alone, text);
    Repair(options, {alone.string()});
    const std::string repaired = Read(alone);

    Write(first, text);
    Write(second, text);
    struct stat st {};
    if (::stat(first.c_str(), &st) != 0) {
        std::abort();
    }
    g_failDevice = st.st_dev;
    g_failInode = st.st_ino;
    g_failPath = first.string();
    g_failAt = bytes[1] % (text.size() + 1);
    g_change = static_cast<EChange>(((bytes[0] >> 4) & 3) % 3);
    g_cutTo = text.substr(0, text.size() / 2);
    g_failed = false;
    g_failArmed = true;
    const int status = Repair(options, {first.string(), second.string()});
    g_failArmed = false;

    const std::string made = g_change == EChange::Fail     ? text
                             : g_change == EChange::Append ? text + "appended\n"
                                                           : g_cutTo;
    // A failed read always fails the repair; a change does when the repair had something
    // to write.
    const bool mustFail = g_change == EChange::Fail || repaired != text;
    if (g_failed ? (mustFail && status != kExitError) || Read(first) != made
                 : Read(first) != repaired) {
        __builtin_trap();
    }
    if (Read(second) != repaired) {
        __builtin_trap();
    }
    if (std::distance(fs::directory_iterator(Folder()), {}) != 3) {
        __builtin_trap();
    }
    return 0;
}
