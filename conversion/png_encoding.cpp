/*
 * Compresses a picture to PNG bytes in memory through OpenCV, turning a false return into an
 * OutputError.
 */
#include "conversion/png_encoding.h"

#include "conversion/output_set.h"

#include <opencv2/imgcodecs.hpp>

namespace vemora {

std::vector<unsigned char> encode_png(const cv::Mat &img)
{
    std::vector<unsigned char> bytes;
    if (!cv::imencode(".png", img, bytes))
        throw OutputError("Could not encode a PNG picture.");
    return bytes;
}

} // namespace vemora
