// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dlfcn.h>
#include <sys/types.h>

// For the tests' preloaded shims: preload_open.cpp puts open and open64 in
// the C library's place and hands each call to the shim's opened(), which
// makes the real call with real_open().
int opened(const char *path, int flags, mode_t mode);
int real_open(const char *path, int flags, mode_t mode);

// The function a shim stands in for: the next one of that name.
template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
