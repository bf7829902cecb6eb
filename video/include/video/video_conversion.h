// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/conversion.h"

namespace vemora {

class HostWindow;

// Converts the video at request.image_path into its mosaic video
// (output_files_for with MediaKind::Video): every frame becomes the colour
// output of the same conversion a picture gets, made on the frame as it is
// shown (upright) and stored back in the input's orientation; sound,
// subtitles, chapters and metadata are copied and every frame keeps its
// timestamp, but for a file whose timestamps start over, where each part
// goes on after the one before (StreamTimeline). The centre holds still
// (net.center, or the middle), follows request.video.center_track, or, with
// choose_center, follows the subject it finds. The video is written into an output set: a refusal, a failure,
// a cancel or a killed process leaves an earlier mosaic video as it was.
// The host hears of every frame (set_frame_progress) and of each frame's
// colouring.
ConversionOutcome convert_video(const ConversionRequest &request, HostWindow &host) noexcept;

} // namespace vemora
