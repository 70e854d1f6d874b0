#pragma once

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

// The body of an interposed openat: a nameless file (O_TMPFILE) refused as by a filesystem
// that makes none, when refuseNameless; else the C library's call, with the mode that
// comes with O_CREAT and O_TMPFILE.
inline int InterposedOpenat(bool refuseNameless, int folder, const char* path, int flags,
                            va_list args) {
    const bool nameless = (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode =
        (flags & O_CREAT) != 0 || nameless ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
    if (refuseNameless && nameless) {
        errno = EOPNOTSUPP;
        return -1;
    }
    using OpenatFn = int (*)(int, const char*, int, ...);
    static const auto next = reinterpret_cast<OpenatFn>(::dlsym(RTLD_NEXT, "openat"));
    return next(folder, path, flags, mode);
}
