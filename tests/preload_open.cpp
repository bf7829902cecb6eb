// SPDX-License-Identifier: GPL-3.0-or-later
#include "preload_open.h"

#include <fcntl.h>

#include <cstdarg>

int real_open(const char *path, int flags, mode_t mode)
{
    return next<int (*)(const char *, int, ...)>("open")(path, flags, mode);
}

extern "C" int open(const char *path, int flags, ...)
{
    // The mode argument is there only when the flags create a file.
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return opened(path, flags, mode);
}

// The same function under its large-file name, which is the same call here.
extern "C" int open64(const char *path, int flags, ...) __attribute__((alias("open")));
