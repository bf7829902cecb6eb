// SPDX-License-Identifier: GPL-3.0-or-later
// The command a user runs. OpenCV reads its pixel limit from the
// environment only while its libraries load, so the program needs the
// variable before it starts; run directly, it would set it and start
// itself over, loading its two hundred libraries twice (about 0.3 s).
// This launcher links nothing but the C library: it sets the variable and
// runs the program in its place (same process, same arguments).
#include "input/pixel_ceiling_value.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The program's path: VEMORA_PROGRAM_DIR is relative to the folder this
// launcher's file lies in, the same in the build tree as installed.
bool program_path(char (&path)[PATH_MAX])
{
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    char *const slash = std::strrchr(path, '/');
    if (slash == nullptr)
        return false;
    *slash = '\0';
    const int written = std::snprintf(slash, static_cast<std::size_t>(path + sizeof path - slash), "/%s/%s",
                                      VEMORA_PROGRAM_DIR, VEMORA_PROGRAM_NAME);
    return written > 0 && slash + written < path + sizeof path;
}

} // namespace

int main(int, char *argv[])
{
    char path[PATH_MAX];
    if (!program_path(path)) {
        std::fprintf(stderr, "%s: cannot find where this command is installed\n", VEMORA_PROGRAM_NAME);
        return 127;
    }
    char limit[24];
    std::snprintf(limit, sizeof limit, "%lld", static_cast<long long>(vemora::kPixelCeiling));
    ::setenv(vemora::kOpenCvPixelLimit, limit, 1);
    ::execv(path, argv);
    std::fprintf(stderr, "%s: cannot run %s: %s\n", VEMORA_PROGRAM_NAME, path, std::strerror(errno));
    return 127;
}
