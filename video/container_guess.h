// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

namespace vemora {

// The movie container FFmpeg recognizes from the first bytes of the regular
// file at path; nothing for anything else: a file that is no regular file
// (a FIFO is not waited on), an unknown format, or one of the formats
// that stay pictures (still and animated image formats) or that name
// other files to read (playlists, concatenation lists).
const AVInputFormat *guess_container(const std::string &path);

} // namespace vemora
