// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "input/picture_input.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vemora {

// The stills OpenCV does not decode, told from their first bytes.
enum class OwnStill { None, Heif, Gif, AnimatedWebp };

// How many bytes of a file's start still_format_of looks at: enough for a
// HEIF's file type box with its list of brands.
constexpr std::size_t kStillHeadBytes = 4096;

OwnStill still_format_of(const unsigned char *head, std::size_t size);

// Each decodes a whole file in memory as decode_picture does: 8-bit BGR,
// the pixel ceiling checked from the header before the pixels are set
// aside; path only names the file in messages. With keepAlpha, a file that
// declares transparency gives 8-bit BGRA, its colours those of the BGR.
DecodedPicture decode_heif(const unsigned char *data, std::size_t size, const std::string &path, bool keepAlpha);
DecodedPicture decode_gif_first_frame(const unsigned char *data, std::size_t size, const std::string &path,
                                      bool keepAlpha);
DecodedPicture decode_webp_first_frame(const unsigned char *data, std::size_t size, const std::string &path,
                                       bool keepAlpha);

// Whether the file declares transparency, from its headers: a HEIF with an
// alpha image, a GIF whose first frame has a transparent index, a WebP with
// the alpha flag.
bool heif_declares_alpha(const unsigned char *data, std::size_t size);
bool gif_declares_alpha(const unsigned char *data, std::size_t size);
bool webp_anim_declares_alpha(const unsigned char *data, std::size_t size);

// How many frames an animation holds (its first counts), found from its
// headers without decoding a frame; 0 where they cannot be read.
int gif_frame_count(const unsigned char *data, std::size_t size);
int webp_frame_count(const unsigned char *data, std::size_t size);

// The bytes in memory decoded by their own reader, or nothing when OpenCV
// decodes them.
std::optional<DecodedPicture> decode_own_still(const unsigned char *data, std::size_t size, const std::string &path,
                                               bool keepAlpha = false);
// The same for the file at path, read whole when it is one of these, or
// nothing when it is not (OpenCV reads the rest).
std::optional<DecodedPicture> decode_own_still_file(const std::string &path, bool keepAlpha = false);
// Whether decode_own_still_file gives the file four channels with keepAlpha.
bool own_still_declares_alpha(const std::string &path);

} // namespace vemora
