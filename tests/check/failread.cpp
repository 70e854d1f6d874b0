// Loaded into orvanta-check (LD_PRELOAD) by the tests: a read of the file named by
// ORVANTA_FAIL_READ ("PATH:OFFSET", PATH as the system names it) that reaches OFFSET fails
// with EIO, as a bad block would. With ORVANTA_STALL_READ (same form) such a read creates
// the file ORVANTA_STALLED and then waits for ever, so a test can signal the process
// part way. Built as orvanta_failalloc, with ORVANTA_FAIL_ALLOC=N every allocation of N
// bytes or more fails too, as when memory runs out (not under AddressSanitizer, which
// keeps allocation to itself). Every other read and allocation goes to the C library.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

ssize_t Forward(const char* name, int fd, void* buffer, size_t count, off_t offset) {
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

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    return Forward("pread", fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    return Forward("pread64", fd, buffer, count, offset);
}
