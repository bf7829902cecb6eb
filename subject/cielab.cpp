// SPDX-License-Identifier: GPL-3.0-or-later
#include "cielab.h"

#include <opencv2/core.hpp>

#include <cmath>

namespace vemora {

namespace {

// sRGB's transfer curve undone.
float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Cube root with a straight line near zero, where the root becomes too steep. The two meet at
// about 0.2069 for t = 0.008856. At t = 0 the line gives 16/116, which makes L exactly cancel to 0
// for black.
float lab_curve(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; }

} // namespace

cv::Mat cielab_of(const cv::Mat &bgr)
{
    // An 8-bit picture is refused here rather than converted; the caller scales it to floats in
    // 0..1 first.
    CV_Assert(bgr.type() == CV_32FC3);
    cv::Mat lab(bgr.size(), CV_32FC3);
    for (int y = 0; y < bgr.rows; ++y) {
        const cv::Vec3f *in = bgr.ptr<cv::Vec3f>(y);
        cv::Vec3f *out = lab.ptr<cv::Vec3f>(y);
        for (int x = 0; x < bgr.cols; ++x) {
            const float b = linear(in[x][0]), g = linear(in[x][1]), r = linear(in[x][2]);
            // sRGB to XYZ, with X and Z over the white point's.
            const float fx = lab_curve((0.412453f * r + 0.357580f * g + 0.180423f * b) / 0.950456f);
            const float fy = lab_curve(0.212671f * r + 0.715160f * g + 0.072169f * b);
            const float fz = lab_curve((0.019334f * r + 0.119193f * g + 0.950227f * b) / 1.088754f);
            // For white all three curve values are 1, which gives L 100 and a and b 0.
            out[x] = {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
        }
    }
    return lab;
}

} // namespace vemora
