// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace cv {
class CascadeClassifier;
}

namespace vemora {

// The windows a cascade accepts in an 8-bit grey picture, from window sizes
// of `smallest` up, each size `scale_step` times the last: what OpenCV's
// detectMultiScale gives without grouping (minNeighbors 0), at about a third
// of its cost on a busy picture. The windows are found coarse to fine: each
// size is first scanned at every second position, and only around what that
// finds at every position, where detectMultiScale scans every position (from
// twice the cascade's own window up). A face gathers many neighbouring
// windows, so it is found as before; a lone window away from any other may
// be missed, which a grouping that asks for several neighbours drops anyway.
// The caller keeps the classifier to itself meanwhile.
std::vector<cv::Rect> accepted_windows(cv::CascadeClassifier &cascade, const cv::Mat &grey, cv::Size smallest,
                                       double scale_step);

} // namespace vemora
