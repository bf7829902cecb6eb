// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace vemora {

struct CloseFile {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
// A stdio file closed when it goes out of scope.
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

// The file at path opened for reading when it is a regular file that is
// not empty; opened without waiting, so that a FIFO or a device under a
// picture's name cannot hold the reading. Null otherwise.
FileHandle open_regular_file(const std::string &path);

} // namespace vemora
