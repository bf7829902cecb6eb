// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the batch program by the killed-run tests, and built for
// them alone: it holds the program at a chosen step of writing an output
// set, so that a signal lands exactly there on every machine. The shipped
// programs carry no such stop; the shim knows the steps by the calls the
// output set makes and the names it gives inside its run folder.
//
// COMMIT_STEPS_FD names a descriptor the program inherits: each step is a
// line there, "N KIND NAME", N counted from 1 in each process, said before
// the step is taken (a temporary's: once it is open). The kinds, in their
// order: temporary (an output file opened, unnamed or in the run folder's
// new/), name (an unnamed one linked into new/), backup (the earlier file
// linked into old/), journal (the journal about to take its name: the
// commit's point of no return), move (a new file about to replace its
// target), done (the journal about to be removed). With COMMIT_STOP_AT=N,
// step N's line ends in " stopped" and the process waits there until a
// signal ends it. With COMMIT_NO_UNNAMED_FILES=1, unnamed files are refused
// as on file systems without them, so the temporaries are named from the start.
#include "preload_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> steps{0};

const char *env_text(const char *name)
{
    const char *text = std::getenv(name);
    return text && *text ? text : nullptr;
}

void step(const char *kind, const char *path)
{
    const int number = ++steps;
    const char *fd_text = env_text("COMMIT_STEPS_FD");
    if (!fd_text)
        return;
    const char *stop_text = env_text("COMMIT_STOP_AT");
    const bool stopping = stop_text && std::atoi(stop_text) == number;
    const char *slash = path ? std::strrchr(path, '/') : nullptr;
    const char *name = slash ? slash + 1 : (path ? path : "-");
    char line[4096];
    const int length =
        std::snprintf(line, sizeof line, "%d %s %s%s\n", number, kind, name, stopping ? " stopped" : "");
    if (length > 0 && static_cast<std::size_t>(length) < sizeof line)
        (void)!::write(std::atoi(fd_text), line, static_cast<std::size_t>(length));
    while (stopping)
        ::pause();
}

// What follows the run folder in a path (".../.vemora-run.PID.RANDOM/new/x"
// gives "new/x"), or null for a path outside one.
const char *inside_run(const char *path)
{
    if (!path)
        return nullptr;
    for (const char *at = std::strstr(path, ".vemora-run."); at; at = std::strstr(at + 1, ".vemora-run.")) {
        if (at != path && at[-1] != '/')
            continue;
        const char *slash = std::strchr(at, '/');
        return slash ? slash + 1 : nullptr;
    }
    return nullptr;
}

bool starts(const char *text, const char *prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

int opened(const char *path, int flags, mode_t mode)
{
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    if (unnamed && env_text("COMMIT_NO_UNNAMED_FILES")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = real_open(path, flags, mode);
    if (fd >= 0 && (unnamed || ((flags & O_CREAT) && starts(inside_run(path), "new/"))))
        step("temporary", path);
    return fd;
}

extern "C" int linkat(int from_dir, const char *from, int to_dir, const char *to, int flags)
{
    if (starts(inside_run(to), "new/"))
        step("name", to);
    return next<int (*)(int, const char *, int, const char *, int)>("linkat")(from_dir, from, to_dir, to, flags);
}

extern "C" int link(const char *from, const char *to)
{
    if (starts(inside_run(to), "old/"))
        step("backup", to);
    return next<int (*)(const char *, const char *)>("link")(from, to);
}

extern "C" int rename(const char *from, const char *to)
{
    const char *source = inside_run(from);
    if (source && std::strcmp(source, "journal.part") == 0)
        step("journal", to);
    else if (starts(source, "new/") && !inside_run(to))
        step("move", to);
    return next<int (*)(const char *, const char *)>("rename")(from, to);
}

extern "C" int unlink(const char *path)
{
    const char *inside = inside_run(path);
    if (inside && std::strcmp(inside, "journal") == 0)
        step("done", path);
    return next<int (*)(const char *)>("unlink")(path);
}
