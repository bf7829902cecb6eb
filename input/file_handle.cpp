// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vemora {

FileHandle open_regular_file(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Checks the descriptor, not the path, so the file checked is the one read.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        ::close(fd);
        return nullptr;
    }
    FileHandle file(::fdopen(fd, "rb"));
    // On success fclose also closes fd; a failed fdopen leaves it open and unowned.
    if (!file)
        ::close(fd);
    return file;
}

} // namespace vemora
