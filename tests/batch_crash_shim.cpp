// Preloaded into the batch program by its tests: opening a file whose name
// holds "crash-in-decoder" crashes the process there, as a decoder library
// crashing on a hostile picture would.
#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

using OpenFile = FILE *(*)(const char *, const char *);

FILE *open_or_crash(const char *function, const char *path, const char *mode)
{
    if (path && std::strstr(path, "crash-in-decoder"))
        std::raise(SIGSEGV);
    return reinterpret_cast<OpenFile>(dlsym(RTLD_NEXT, function))(path, mode);
}

} // namespace

extern "C" FILE *fopen(const char *path, const char *mode) { return open_or_crash("fopen", path, mode); }
extern "C" FILE *fopen64(const char *path, const char *mode) { return open_or_crash("fopen64", path, mode); }
