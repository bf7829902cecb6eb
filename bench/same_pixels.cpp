// SPDX-License-Identifier: GPL-3.0-or-later
// Whether two pictures decode to the same pixels:
//   vemora-same-pixels A B
// Exits 0 and prints "same" when they have the same size, type and every
// pixel equal; exits 1 and says where they differ otherwise. The benchmark
// checks a conversion's PNGs against an older build's with it, whatever
// compression settings either used.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vemora-same-pixels A B\n");
        return 2;
    }
    const cv::Mat a = cv::imread(argv[1], cv::IMREAD_UNCHANGED);
    const cv::Mat b = cv::imread(argv[2], cv::IMREAD_UNCHANGED);
    if (a.empty() || b.empty()) {
        std::printf("unreadable\n");
        return 1;
    }
    if (a.size() != b.size() || a.type() != b.type()) {
        std::printf("shape differs\n");
        return 1;
    }
    cv::Mat diff;
    cv::compare(a.reshape(1), b.reshape(1), diff, cv::CMP_NE);
    const int differing = cv::countNonZero(diff);
    if (differing != 0) {
        std::printf("%d samples differ\n", differing);
        return 1;
    }
    std::printf("same\n");
    return 0;
}
