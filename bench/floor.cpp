// The floor of one conversion: only the work that no conversion can skip,
// with the same libraries and settings. vemora-floor INPUT OUTPUT_DIR
//
// Decodes the picture once, encodes a one-channel PNG of its size (the net
// image's shape) and a three-channel PNG of its size (the colour output's
// shape) the way every output PNG is encoded, and writes both the way every
// output is written. The two pictures are blank: no content is cheaper to
// encode, so the floor stays a lower bound whatever the mosaic looks like.
#include "conversion/output_set.h"
#include "conversion/png_encoding.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vemora-floor INPUT OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[2];
    const cv::Mat picture = cv::imread(argv[1], cv::IMREAD_COLOR);
    if (picture.empty()) {
        std::fprintf(stderr, "vemora-floor: cannot decode %s\n", argv[1]);
        return 1;
    }
    try {
        vemora::OutputSet outputs;
        outputs.add(dir + "/floor_1.png").write(vemora::encode_png(cv::Mat::zeros(picture.size(), CV_8UC1)));
        outputs.add(dir + "/floor_3.png").write(vemora::encode_png(cv::Mat::zeros(picture.size(), CV_8UC3)));
        outputs.commit();
    } catch (const vemora::OutputError &e) {
        std::fprintf(stderr, "vemora-floor: %s\n", e.what());
        return 1;
    }
    return 0;
}
