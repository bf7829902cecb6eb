// SPDX-License-Identifier: GPL-3.0-or-later
// The eighth-scale JPEG reader against libjpeg's eighth:
//   vemora-eighth-bench draw FILE
//     writes the window benchmark's photo-like 12000 x 9000 JPEG (4:2:0,
//     quality 93, about 29 MB) to FILE;
//   vemora-eighth-bench time FILE READERS RUNS
//     reads FILE's eighth RUNS times and prints the median in milliseconds;
//   vemora-eighth-bench colours QUALITY PICTURE...
//     writes each picture as a 4:2:0 JPEG of that quality (OpenCV's
//     default sampling; 0: reads each JPEG as it is) and prints how far the
//     reader's eighth is from libjpeg's: the largest difference and the
//     share of samples more than 4 levels off.
#include "../input/jpeg_eighth.h"
#include "support/picture_factory.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int time_reads(const std::string &path, unsigned readers, int runs)
{
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<cv::Mat> eighth = vemora::decode_jpeg_eighth(path, readers);
        const auto end = std::chrono::steady_clock::now();
        if (!eighth) {
            std::fprintf(stderr, "vemora-eighth-bench: %s is not read at an eighth\n", path.c_str());
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s, %u reader(s): median %.1f ms of %d (%.1f-%.1f)\n", path.c_str(), readers, ms[ms.size() / 2], runs,
                ms.front(), ms.back());
    return 0;
}

int compare_colours(int quality, char **pictures, int count)
{
    const std::string jpeg = "/tmp/vemora-eighth-bench-" + std::to_string(::getpid()) + ".jpg";
    int status = 0;
    for (int i = 0; i < count; ++i) {
        const cv::Mat picture = cv::imread(pictures[i], cv::IMREAD_COLOR);
        if (picture.empty() || (quality > 0 && !cv::imwrite(jpeg, picture, {cv::IMWRITE_JPEG_QUALITY, quality}))) {
            std::fprintf(stderr, "vemora-eighth-bench: cannot read or write %s\n", pictures[i]);
            status = 1;
            continue;
        }
        const std::string read = quality > 0 ? jpeg : pictures[i];
        const std::optional<cv::Mat> ours = vemora::decode_jpeg_eighth(read);
        const cv::Mat libjpegs = cv::imread(read, cv::IMREAD_REDUCED_COLOR_8);
        if (!ours || ours->size() != libjpegs.size()) {
            std::printf("%-40s not read at an eighth\n", pictures[i]);
            continue;
        }
        cv::Mat difference;
        cv::absdiff(*ours, libjpegs, difference);
        const cv::Mat samples = difference.reshape(1);
        const double far = cv::countNonZero(samples > 4) * 100.0 / static_cast<double>(samples.total());
        std::printf("%-40s %5d x %-5d largest %3.0f, %5.1f %% more than 4 off\n", pictures[i], picture.cols, picture.rows,
                    cv::norm(samples, cv::NORM_INF), far);
    }
    std::remove(jpeg.c_str());
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "draw" && argc == 3)
        return cv::imwrite(argv[2], vemora::testing::make_photo_like(12000, 9000), {cv::IMWRITE_JPEG_QUALITY, 93}) ? 0 : 1;
    if (mode == "time" && argc == 5)
        return time_reads(argv[2], static_cast<unsigned>(std::atoi(argv[3])), std::max(1, std::atoi(argv[4])));
    if (mode == "colours" && argc >= 4)
        return compare_colours(std::atoi(argv[2]), argv + 3, argc - 3);
    std::fprintf(stderr, "usage: vemora-eighth-bench draw FILE\n"
                         "       vemora-eighth-bench time FILE READERS RUNS\n"
                         "       vemora-eighth-bench colours QUALITY PICTURE...\n");
    return 2;
}
