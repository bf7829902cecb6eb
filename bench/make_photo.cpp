// SPDX-License-Identifier: GPL-3.0-or-later
// Makes a benchmark photo of a given size from a real one:
//   vemora-make-photo SOURCE WIDTH HEIGHT OUTPUT...
// The source is scaled to cover WIDTH x HEIGHT and its middle cut out, then
// written to each OUTPUT in the format its extension names (JPEG at
// quality 95). The benchmark draws its photo workloads with this once.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: vemora-make-photo SOURCE WIDTH HEIGHT OUTPUT...\n");
        return 2;
    }
    const cv::Mat source = cv::imread(argv[1], cv::IMREAD_COLOR);
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (source.empty() || width <= 0 || height <= 0) {
        std::fprintf(stderr, "vemora-make-photo: cannot read %s or bad size\n", argv[1]);
        return 1;
    }
    const double scale = std::max(double(width) / source.cols, double(height) / source.rows);
    const cv::Size scaled(std::max(width, int(source.cols * scale + 0.5)), std::max(height, int(source.rows * scale + 0.5)));
    cv::Mat covering;
    cv::resize(source, covering, scaled, 0, 0, scale > 1 ? cv::INTER_CUBIC : cv::INTER_AREA);
    const cv::Mat photo = covering(cv::Rect((scaled.width - width) / 2, (scaled.height - height) / 2, width, height));
    for (int i = 4; i < argc; ++i) {
        if (!cv::imwrite(argv[i], photo, {cv::IMWRITE_JPEG_QUALITY, 95})) {
            std::fprintf(stderr, "vemora-make-photo: cannot write %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
