// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/media_kind.h"

#include "container_guess.h"

#include "input/still_formats.h"

#include <opencv2/imgcodecs.hpp>

namespace vemora {

MediaKind media_kind_of(const std::string &path)
{
    // The still readers first: FFmpeg takes a HEIF for a movie container.
    if (starts_like_still_picture(path))
        return MediaKind::Picture;
    if (!guess_container(path))
        return MediaKind::Picture;
    try {
        if (cv::haveImageReader(path))
            return MediaKind::Picture;
    } catch (const cv::Exception &) {
    }
    return MediaKind::Video;
}

} // namespace vemora
