// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ff_handles.h"

#include "net/geometry.h"
#include "util/problem.h"

#include <cstdint>
#include <string>

namespace vemora {

// A video opened for decoding: its container, the stream converted and
// that stream's decoder.
struct VideoInput {
    ff::Input container;
    int stream_index = -1;
    ff::Codec decoder;
    // Degrees the stored frames turn clockwise to be shown upright: 0, 90,
    // 180 or 270, from the stream's display matrix.
    int rotation = 0;

    AVStream *stream() const { return container->streams[stream_index]; }
    // The frames' size as they are shown, turned by the rotation.
    ImageSize upright_size() const
    {
        const int width = decoder->width;
        const int height = decoder->height;
        return rotation % 180 == 0 ? ImageSize{height, width} : ImageSize{width, height};
    }
    // The frames the stream holds, as far as the container says; 0 when it
    // does not.
    std::int64_t frame_count() const;
    // The container's or the stream's length in seconds; 0 when unknown.
    double duration() const;
};

// Opens the file at path as a video: only a regular file, only through
// the file protocol and only in the container its first bytes show, so
// that neither its name nor its contents make the program open other
// files. Refuses a file without a video stream (audio alone, a cover
// picture), a codec that cannot be decoded and a container that cannot be
// read (for instance one cut off before its index).
Result<VideoInput> open_video(const std::string &path);

} // namespace vemora
