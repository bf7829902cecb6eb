// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdio>
#include <optional>
#include <string>

namespace vemora {

// What tells one state of a file from another: the file (device and inode)
// and its size and modification time.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    long long size = 0, seconds = 0, nanoseconds = 0;

    bool operator==(const FileIdentity &other) const;
};
std::optional<FileIdentity> identity_of(std::FILE *file);

// The last reduced decode of a JPEG, kept while its file stays as it was:
// the window decodes the picture it shows, then its Auto button looks at
// the same reduction, which then costs nothing. Safe on any thread; the
// picture handed out is a copy of its own.
std::optional<cv::Mat> kept_reduction(const std::string &path, const FileIdentity &identity, int reduction);
void keep_reduction(const std::string &path, const FileIdentity &identity, int reduction, const cv::Mat &picture);

} // namespace vemora
