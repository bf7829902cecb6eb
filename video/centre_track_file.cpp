// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/centre_track_file.h"

#include "video/centre_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vemora {

namespace {

// A track is a few lines a keyframe; more is no track.
constexpr off_t kLargestTrack = 16 << 20;

} // namespace

Result<std::vector<CentreKeyframe>> read_centre_track(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Problem{ProblemCode::CannotOpen, {path}};
    struct stat status {};
    std::string text;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (regular && status.st_size <= kLargestTrack) {
        char buffer[64 * 1024];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= static_cast<std::size_t>(kLargestTrack))
            text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!regular)
        return Problem{ProblemCode::NotRegularFile, {path}};
    // Also a file that grew past the cap while it was read.
    if (status.st_size > kLargestTrack || text.size() > static_cast<std::size_t>(kLargestTrack))
        return Problem{ProblemCode::TrackTooLarge, {path, std::to_string(kLargestTrack >> 20) + " MiB"}};
    return parse_centre_track(text, path);
}

} // namespace vemora
