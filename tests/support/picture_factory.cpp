// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/picture_factory.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <stdexcept>

namespace vemora::testing {

// Paints a colour gradient, draws twelve filled shapes over it and adds noise last, so that shapes
// and background both carry it. Both random generators start from the seed, which makes a picture
// repeatable for a given size. Width and height must be above zero, since the shape centres are
// drawn modulo them.
cv::Mat make_photo_like(int width, int height, std::uint32_t seed)
{
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        auto *row = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            // In BGR order; u and v stay below 1, so blue runs from 60 to under 210 and no channel
            // leaves the byte range.
            row[x] = cv::Vec3b(static_cast<uchar>(60 + 150 * v), static_cast<uchar>(90 + 100 * u * v),
                               static_cast<uchar>(200 - 120 * u));
        }
    }
    std::mt19937 rng(seed);
    const int shapes = 12;
    for (int i = 0; i < shapes; ++i) {
        const cv::Point centre(static_cast<int>(rng() % static_cast<unsigned>(width)),
                               static_cast<int>(rng() % static_cast<unsigned>(height)));
        // The inner max keeps the modulo from being zero when a side is under 4; a 100 x 40
        // picture gets radii from 1 to 10.
        const int radius = 1 + static_cast<int>(rng() % static_cast<unsigned>(std::max(1, std::min(width, height) / 4)));
        auto channel = [&rng] { return static_cast<double>(rng() % 256); };
        const cv::Scalar colour(channel(), channel(), channel());
        if (i % 2 == 0)
            cv::circle(picture, centre, radius, colour, cv::FILLED, cv::LINE_AA);
        else
            cv::rectangle(picture, centre, centre + cv::Point(radius, radius / 2), colour, cv::FILLED);
    }
    // Noise is negative about half the time, so the sum needs signed 16-bit values: 3 with noise
    // -5 is held as -2 and becomes 0 on the way back.
    cv::Mat widened;
    picture.convertTo(widened, CV_16SC3);
    cv::Mat noise(height, width, CV_16SC3);
    cv::RNG noiseSource(seed);
    noiseSource.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(6));
    widened += noise;
    widened.convertTo(picture, CV_8UC3); // saturates at 0 and 255
    return picture;
}

void save_picture(const std::string &path, const cv::Mat &picture)
{
    if (!cv::imwrite(path, picture))
        throw std::runtime_error("could not write test picture " + path);
}

} // namespace vemora::testing
