// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/problem.h"

#include <optional>
#include <string>
#include <vector>

namespace vemora {

// Whether the file's first bytes show a still picture: a JPEG, PNG, GIF,
// WebP, or a HEIF or AVIF still. Reads only the start; the name plays no
// part, so a renamed picture is still seen as one.
bool starts_like_still_picture(const std::string &path);

// What a user should know about a picture file that holds more frames than
// the one converted: an animated GIF or WebP (its first frame) or an
// animated PNG (its default image).
struct FramesNote {
    const char *wording;             // the English source text, context "PictureInput", with %1 the frame count
    std::vector<std::string> values; // the frame count
    std::string text() const;        // the wording filled in
};
// The note for the file at path, or nothing for a still or an unreadable
// file (whose decoding says what is wrong). Never throws.
std::optional<FramesNote> frames_note(const std::string &path) noexcept;

// The wordings frames_note gives, for a front to translate.
const char *animation_first_frame_wording();
const char *animated_png_default_image_wording();

} // namespace vemora
