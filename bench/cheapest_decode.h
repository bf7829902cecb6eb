#pragma once

#include <opencv2/core/mat.hpp>

#include <string>

// The input decoded as cheaply as the conversion decodes it, on one
// thread: row by row into a huge-page buffer where the row decoder takes
// the file, else whole. Empty, with error set, when it cannot be decoded.
cv::Mat decode_as_the_conversion_can(const std::string &input, std::string &error);
