// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the batch program by its tests: opening a file whose name
// holds "crash-in-decoder" crashes the process there, as a decoder library
// crashing on a hostile picture would. Both ways of opening are covered:
// stdio, and the descriptor the row decoder opens.
#include "preload_open.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

void crash_on_the_name(const char *path)
{
    if (path && std::strstr(path, "crash-in-decoder"))
        std::raise(SIGSEGV);
}

using OpenFile = FILE *(*)(const char *, const char *);

FILE *open_file(const char *function, const char *path, const char *mode)
{
    crash_on_the_name(path);
    return next<OpenFile>(function)(path, mode);
}

} // namespace

extern "C" FILE *fopen(const char *path, const char *mode) { return open_file("fopen", path, mode); }
extern "C" FILE *fopen64(const char *path, const char *mode) { return open_file("fopen64", path, mode); }

int opened(const char *path, int flags, mode_t mode)
{
    crash_on_the_name(path);
    return real_open(path, flags, mode);
}
