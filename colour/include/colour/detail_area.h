// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"

#include <opencv2/core/mat.hpp>

namespace vemora {

// The pixels of the detail area that lie in the picture; the bottom-right
// corner is exclusive, as for every block.
inline cv::Rect detail_rect(const cv::Mat &picture, const RectPair &detail)
{
    const cv::Rect area(detail.tl.x, detail.tl.y, detail.br.x - detail.tl.x, detail.br.y - detail.tl.y);
    return area & cv::Rect(0, 0, picture.cols, picture.rows);
}

} // namespace vemora
