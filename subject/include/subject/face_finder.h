// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <optional>
#include <string>
#include <vector>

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

// Reads the cascades the search with these options uses (each once per
// process), so that a caller can have them read beside other work.
void load_cascades(const SubjectOptions &options);

// The cat face cascades in use: the options' paths, else Debian's
// haarcascade_frontalcatface.xml and haarcascade_frontalcatface_extended.xml.
std::vector<std::string> cat_cascade_paths(const SubjectOptions &options);

// The largest cat face in an 8-bit grey picture that fills a good part of
// it (a pet's portrait), found by the cascades together; nothing when there
// is none or no cascade can be read (silently: cats are a bonus).
std::optional<cv::Rect> find_largest_cat_face(const cv::Mat &grey, const std::vector<std::string> &cascade_paths);

} // namespace vemora
