#pragma once

#include <opencv2/core/mat.hpp>

#include <vector>

namespace vemora {

// The picture as PNG bytes, encoded the way every output PNG is. Throws
// OutputError when the encoder fails.
std::vector<unsigned char> encode_png(const cv::Mat &img);

} // namespace vemora
