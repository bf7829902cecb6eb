// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <optional>
#include <string>

namespace vemora {

struct SubjectOptions;

// The cascade file in use: the options' path, else $VEMORA_FACE_CASCADE, else
// Debian's (package opencv-data).
std::string face_cascade_path(const SubjectOptions &options);

struct FaceSearch {
    std::optional<cv::Rect> largest_face;   // in the searched picture's pixels
    std::string problem;                    // set when the cascade could not be read
    std::string unreadable_cascade;         // then the cascade's path, which the problem names
};

// Looks for the largest frontal face in an 8-bit grey picture. The cascade of
// each path is read once per process; a missing or unreadable one gives a
// problem text instead of a face, never an exception.
FaceSearch find_largest_face(const cv::Mat &grey, const std::string &cascade_path);

} // namespace vemora
