// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the batch program by its tests: opening a file whose name
// holds "crash-in-decoder" crashes the process there, as a decoder library
// crashing on a hostile picture would. Both ways of opening are covered:
// stdio, and the descriptor the row decoder opens.
#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

void crash_on_the_name(const char *path)
{
    if (path && std::strstr(path, "crash-in-decoder"))
        std::raise(SIGSEGV);
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using OpenFile = FILE *(*)(const char *, const char *);
using OpenDescriptor = int (*)(const char *, int, ...);

FILE *open_file(const char *function, const char *path, const char *mode)
{
    crash_on_the_name(path);
    return next<OpenFile>(function)(path, mode);
}

int open_descriptor(const char *path, int flags, mode_t mode)
{
    crash_on_the_name(path);
    return next<OpenDescriptor>("open")(path, flags, mode);
}

// The mode argument is there only when the flags create a file.
mode_t mode_of(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

} // namespace

extern "C" FILE *fopen(const char *path, const char *mode) { return open_file("fopen", path, mode); }
extern "C" FILE *fopen64(const char *path, const char *mode) { return open_file("fopen64", path, mode); }

extern "C" int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    return open_descriptor(path, flags, mode);
}

// The same function under its large-file name, which is the same call here.
extern "C" int open64(const char *path, int flags, ...) __attribute__((alias("open")));
