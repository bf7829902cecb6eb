// SPDX-License-Identifier: GPL-3.0-or-later
// Writes small pictures of every kind the decoders read, as a starting corpus.
#include "support/picture_factory.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <string>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    const cv::Mat photo = vemora::testing::make_photo_like(24, 16);
    cv::Mat grey, alpha;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    cv::cvtColor(photo, alpha, cv::COLOR_BGR2BGRA);
    bool ok = true;
    for (const char *extension : {".png", ".jpg", ".bmp", ".webp", ".tiff", ".ppm"})
        ok = cv::imwrite(folder + "/seed" + extension, photo) && ok;
    ok = cv::imwrite(folder + "/grey.png", grey) && ok;
    ok = cv::imwrite(folder + "/alpha.png", alpha) && ok;
    return ok ? 0 : 1;
}
