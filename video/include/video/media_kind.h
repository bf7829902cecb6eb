// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/output_kinds.h"

#include <string>

namespace vemora {

// Whether the file at path is converted as a picture or as a video: a
// video when its first bytes show no still picture (JPEG, PNG, GIF, WebP,
// HEIF or AVIF, whatever its name), OpenCV reads no picture from it and
// FFmpeg recognizes a movie container in its first bytes. Cheap: it reads the start of a regular
// file and decodes nothing, so a batch can name every input's outputs
// before converting any. Animated GIF, PNG and WebP stay pictures, and so
// does whatever is no regular file, for the picture's checks to name.
MediaKind media_kind_of(const std::string &path);

} // namespace vemora
