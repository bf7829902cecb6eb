// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/media_kind.h"

#include "container_guess.h"

#include <opencv2/imgcodecs.hpp>

namespace vemora {

// Calls a file a picture when no movie container is guessed or OpenCV has a reader for it, and
// otherwise a video, also when OpenCV's check throws.
MediaKind media_kind_of(const std::string &path)
{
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
