// Loaded into orvanta-check (LD_PRELOAD) by the tests: a read of the file named by
// ORVANTA_FAIL_READ ("PATH:OFFSET", PATH as the system names it) that reaches OFFSET fails
// with EIO, as a bad block would. With ORVANTA_STALL_READ (same form) such a read creates
// the file ORVANTA_STALLED and then waits for ever, so a test can signal the process
// part way. With ORVANTA_CHANGE_READ (same form) the first such read is preceded by what
// another program or user does to the file meanwhile, ORVANTA_CHANGE: "swap:VICTIM" moves
// the file to PATH.moved and puts a link to VICTIM in its place, "append" adds a line,
// "cut" truncates it and writes a shorter text. With ORVANTA_SLOW_LOCK=MS the first flock
// waits that long first, as a process that is descheduled there would. With
// ORVANTA_NO_NAMELESS=1 the system makes no nameless file (O_TMPFILE), as some filesystems
// do not. With ORVANTA_APPEND_AT_RENAME=PATH a line is appended to PATH just before a rename
// onto its name, as another writer in that instant would. Built as orvanta_failalloc,
// with ORVANTA_FAIL_ALLOC=N every allocation of N bytes or more fails too, as when memory runs out
// (not under AddressSanitizer, which keeps allocation to itself). Every other read and allocation
// goes to the C library.
#include "interposedopen.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using PreadFn = ssize_t (*)(int, void*, size_t, off_t);

// Whether this read reaches the offset of the file that the variable names.
bool Reaches(const char* variable, int fd, size_t count, off_t offset) {
    const char* spec = std::getenv(variable);
    const char* colon = spec != nullptr ? std::strrchr(spec, ':') : nullptr;
    if (colon == nullptr) {
        return false;
    }
    const long long at = std::atoll(colon + 1);
    if (offset + static_cast<off_t>(count) <= at) {
        return false;
    }
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    return n > 0 && std::string(path, static_cast<size_t>(n)) == std::string(spec, colon);
}

// What another program does to the file at path.
void Change(const std::string& path) {
    const char* change = std::getenv("ORVANTA_CHANGE");
    const std::string what = change != nullptr ? change : "";
    if (what.rfind("swap:", 0) == 0) {
        rename(path.c_str(), (path + ".moved").c_str());
        symlink(what.c_str() + 5, path.c_str());
    } else if (what == "append" || what == "cut") {
        const int fd =
            open(path.c_str(), O_WRONLY | O_CLOEXEC | (what == "cut" ? O_TRUNC : O_APPEND));
        const char* text = what == "cut" ? "cut\n" : "appended\n";
        [[maybe_unused]] const ssize_t n = write(fd, text, std::strlen(text));
        close(fd);
    }
}

ssize_t Forward(const char* name, int fd, void* buffer, size_t count, off_t offset) {
    static bool changed = false;
    if (!changed && Reaches("ORVANTA_CHANGE_READ", fd, count, offset)) {
        changed = true;
        const char* spec = std::getenv("ORVANTA_CHANGE_READ");
        Change(std::string(spec, std::strrchr(spec, ':')));
    }
    if (Reaches("ORVANTA_FAIL_READ", fd, count, offset)) {
        errno = EIO;
        return -1;
    }
    if (Reaches("ORVANTA_STALL_READ", fd, count, offset)) {
        if (const char* stalled = std::getenv("ORVANTA_STALLED")) {
            close(open(stalled, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
        for (;;) {
            pause();
        }
    }
    static const auto next = reinterpret_cast<PreadFn>(dlsym(RTLD_NEXT, name));
    return next(fd, buffer, count, offset);
}

} // namespace

#if defined(ORVANTA_FAIL_ALLOC)
extern "C" void* __libc_malloc(size_t size);

extern "C" void* malloc(size_t size) {
    static const long long limit = [] {
        const char* text = std::getenv("ORVANTA_FAIL_ALLOC");
        return text != nullptr ? std::atoll(text) : 0;
    }();
    if (limit > 0 && static_cast<long long>(size) >= limit) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
#endif

using FlockFn = int (*)(int, int);

extern "C" int flock(int fd, int operation) noexcept {
    static bool slowed = false;
    if (const char* ms = std::getenv("ORVANTA_SLOW_LOCK"); ms != nullptr && !slowed) {
        slowed = true;
        usleep(static_cast<useconds_t>(std::atoi(ms)) * 1000);
    }
    static const auto next = reinterpret_cast<FlockFn>(dlsym(RTLD_NEXT, "flock"));
    return next(fd, operation);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    return Forward("pread", fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    return Forward("pread64", fd, buffer, count, offset);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd =
        InterposedOpenat(std::getenv("ORVANTA_NO_NAMELESS") != nullptr, folder, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int renameat(int from, const char* old, int to, const char* name) noexcept {
    if (const char* path = std::getenv("ORVANTA_APPEND_AT_RENAME"); path != nullptr) {
        const char* slash = std::strrchr(path, '/');
        if (std::strcmp(slash != nullptr ? slash + 1 : path, name) == 0) {
            const int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
            [[maybe_unused]] const ssize_t n = write(fd, "appended\n", 9);
            close(fd);
        }
    }
    using RenameatFn = int (*)(int, const char*, int, const char*);
    static const auto next = reinterpret_cast<RenameatFn>(dlsym(RTLD_NEXT, "renameat"));
    return next(from, old, to, name);
}
