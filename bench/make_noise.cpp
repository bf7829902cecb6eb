// SPDX-License-Identifier: GPL-3.0-or-later
// Makes a large JPEG of soft colour blotches, the automatic centre's
// benchmark picture: 200 x 150 random noise enlarged with cubic interpolation.
//   vemora-make-noise WIDTH HEIGHT OUTPUT
// The noise is seeded, so the picture is the same on every machine.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: vemora-make-noise WIDTH HEIGHT OUTPUT\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "vemora-make-noise: bad size\n");
        return 2;
    }
    cv::Mat noise(150, 200, CV_8UC3);
    cv::RNG rng(1);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::Mat picture;
    cv::resize(noise, picture, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
    if (!cv::imwrite(argv[3], picture, {cv::IMWRITE_JPEG_QUALITY, 90})) {
        std::fprintf(stderr, "vemora-make-noise: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
