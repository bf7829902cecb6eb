// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/net_preview.h"
#include "util/problem_translated.h"

#include "input/picture_input.h"

#include <QFile>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Enough for a sharp preview on a large screen, small enough to colour quickly.
constexpr int kPreviewLongSide = 1600;

cv::Mat scaled_for_screen(const cv::Mat &bgr)
{
    const int longSide = std::max(bgr.cols, bgr.rows);
    if (longSide <= kPreviewLongSide)
        return bgr;
    const double factor = static_cast<double>(kPreviewLongSide) / longSide;
    const cv::Size size(std::max(1, static_cast<int>(std::lround(bgr.cols * factor))),
                        std::max(1, static_cast<int>(std::lround(bgr.rows * factor))));
    cv::Mat scaled;
    cv::resize(bgr, scaled, size, 0, 0, cv::INTER_AREA);
    return scaled;
}

QImage to_qimage(const cv::Mat &bgr)
{
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    // copy(): the image must own its pixels; the matrix goes out of scope.
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<int>(rgb.step), QImage::Format_RGB888).copy();
}

} // namespace

PreviewPicture load_preview_picture(const QString &path)
{
    const vemora::DecodedPicture decoded = vemora::decode_picture(QFile::encodeName(path).toStdString());
    if (!decoded)
        return {{}, {}, vemora::translated_text(decoded.problem())};
    const cv::Mat &image = decoded.value();
    const vemora::ImageSize full{image.rows, image.cols};
    return {to_qimage(scaled_for_screen(image)), full, {}};
}
