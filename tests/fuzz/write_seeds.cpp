// SPDX-License-Identifier: GPL-3.0-or-later
// Writes small pictures of every kind the decoders read, as a starting corpus.
#include "support/crafted_files.h"
#include "support/picture_factory.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <stdexcept>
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
    // Turned by an orientation tag where a decoder might overlook it.
    using namespace vemora::testing;
    const Bytes turn = tiff_orientation(6);
    Bytes unlabelled(6, 'X');
    unlabelled.insert(unlabelled.end(), turn.begin(), turn.end());
    try {
        write_bytes(folder + "/turned-after-pixels.png", with_last_chunk(encode(photo, ".png"), "eXIf", turn));
        write_bytes(folder + "/turned-unlabelled.jpg", with_app1(encode(photo, ".jpg"), unlabelled));
    } catch (const std::exception &) {
        ok = false;
    }
    return ok ? 0 : 1;
}
