// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

namespace vemora {

// A picture buffer for whole-picture matrices (the net image, the colour
// output): its memory comes straight from the system, all zero, and is
// marked for huge pages where the system offers them. A 100-megapixel
// picture then costs a few hundred page faults instead of a hundred
// thousand, which on virtual machines is most of the time spent filling it.
// Behaves as any cv::Mat otherwise; copies share the buffer as usual.
cv::Mat make_zeroed_picture(int rows, int cols, int type);

} // namespace vemora
