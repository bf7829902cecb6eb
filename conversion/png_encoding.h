#pragma once

#include <opencv2/core/mat.hpp>

#include <vector>

namespace vemora {

// The picture as PNG bytes, encoded the way every output PNG is: 8-bit
// grey or colour (BGR in, RGB out; other types go through OpenCV's
// encoder), deflate at level 1 with run-length matching, and per row the
// filter that suits a mosaic: "up" for a row equal to the one above, which
// then is all zeros, "sub" otherwise, which turns each flat run into zeros.
// With threads > 1 the rows are deflated in bands on that many threads and
// the bands joined into one stream, as pigz does; the pixels are the same
// for any number of threads. Throws OutputError when the encoder fails.
std::vector<unsigned char> encode_png(const cv::Mat &img, unsigned threads = 1);

} // namespace vemora
