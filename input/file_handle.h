// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <memory>

namespace vemora {

struct CloseFile {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
// A stdio file closed when it goes out of scope.
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

} // namespace vemora
