// SPDX-License-Identifier: GPL-3.0-or-later
#include "salient_region.h"

#include "cielab.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vemora {

namespace {

// Regions are weighed on a copy this many pixels on its longer side: a
// subject worth a detail area still spans several pixels there, and the
// whole search costs a few milliseconds.
constexpr int kWorkingSide = 128;
// Texture (local contrast) is measured on a finer copy, where checks,
// print and foliage are still resolved, then brought down to the working
// copy: averaged away first, a checkered patch is plain grey.
constexpr int kTextureSide = 512;
constexpr double kTextureSigma = 4.0;
// Contrast is counted in CIELAB units for colour and grey levels of
// standard deviation for texture. Below this nothing stands out: a flat or
// smoothly shaded picture.
constexpr double kLeastContrast = 6.0;
// A region is where the contrast reaches this share of the strongest.
constexpr double kRegionShare = 0.4;
// Regions smaller than this share of the picture are specks (a highlight,
// a star, dust), not subjects.
constexpr double kSmallestRegion = 1.0 / 200.0;
// The winner must stand out from the picture as a whole: its mean contrast
// this many times the picture's, or the picture is evenly patterned.
constexpr double kStandsOut = 2.0;

cv::Size working_size(cv::Size size, int side)
{
    const double factor = std::min(1.0, static_cast<double>(side) / std::max(size.width, size.height));
    return {std::max(1, static_cast<int>(std::lround(size.width * factor))),
            std::max(1, static_cast<int>(std::lround(size.height * factor)))};
}

cv::Mat as_bgr(const cv::Mat &picture)
{
    cv::Mat bgr;
    switch (picture.channels()) {
    case 1: cv::cvtColor(picture, bgr, cv::COLOR_GRAY2BGR); return bgr;
    case 4: cv::cvtColor(picture, bgr, cv::COLOR_BGRA2BGR); return bgr;
    default: return picture;
    }
}

// CIELAB of the working copy, as floats.
cv::Mat lab_at(const cv::Mat &bgr, cv::Size size)
{
    cv::Mat small;
    cv::resize(bgr, small, size, 0, 0, cv::INTER_AREA);
    small.convertTo(small, CV_32F, 1.0 / 255.0);
    return cielab_of(small);
}

// The local standard deviation of the grey levels, measured on the finer
// copy and averaged down to the working size.
cv::Mat texture_at(const cv::Mat &grey, cv::Size size)
{
    cv::Mat fine;
    cv::resize(grey, fine, working_size(grey.size(), kTextureSide), 0, 0, cv::INTER_AREA);
    fine.convertTo(fine, CV_32F);
    // In place where it can be: each fresh buffer costs its pages.
    cv::Mat mean, deviation, texture;
    cv::GaussianBlur(fine, mean, cv::Size(), kTextureSigma, kTextureSigma, cv::BORDER_REFLECT_101);
    cv::multiply(fine, fine, deviation);
    cv::GaussianBlur(deviation, deviation, cv::Size(), kTextureSigma, kTextureSigma, cv::BORDER_REFLECT_101);
    cv::multiply(mean, mean, mean);
    cv::subtract(deviation, mean, deviation); // the variance
    cv::max(deviation, 0.0, deviation);
    cv::sqrt(deviation, deviation);
    cv::resize(deviation, texture, size, 0, 0, cv::INTER_AREA);
    return texture;
}

// The terms of the quadratic surface at a place, with x and y running from
// -1 to 1 over the picture (0 along an axis one pixel long).
using SurfaceTerms = cv::Vec<double, 6>;

SurfaceTerms surface_terms(int x, int y, cv::Size size)
{
    const double u = size.width > 1 ? 2.0 * x / (size.width - 1) - 1.0 : 0.0;
    const double v = size.height > 1 ? 2.0 * y / (size.height - 1) - 1.0 : 0.0;
    return {1.0, u, v, u * u, u * v, v * v};
}

// The least-squares surface through the places `use` accepts, one column
// of coefficients per CIELAB channel. The normal equations are summed
// place by place, so no matrix of every place's terms is built, and solved
// by SVD: where a term is zero everywhere (the x terms of a copy one pixel
// across) it gets no weight instead of an arbitrary one.
template <typename Use> cv::Matx<double, 6, 3> fitted_surface(const cv::Mat &lab, Use use)
{
    cv::Matx<double, 6, 6> normal = cv::Matx<double, 6, 6>::zeros();
    cv::Matx<double, 6, 3> moments = cv::Matx<double, 6, 3>::zeros();
    for (int y = 0; y < lab.rows; ++y) {
        const cv::Vec3f *colour = lab.ptr<cv::Vec3f>(y);
        for (int x = 0; x < lab.cols; ++x) {
            if (!use(x, y))
                continue;
            const SurfaceTerms t = surface_terms(x, y, lab.size());
            normal += t * t.t();
            moments += t * cv::Matx<double, 1, 3>(colour[x][0], colour[x][1], colour[x][2]);
        }
    }
    cv::Matx<double, 6, 3> fit;
    cv::solve(normal, moments, fit, cv::DECOMP_SVD);
    return fit;
}

cv::Vec3d surface_at(const cv::Matx<double, 6, 3> &fit, int x, int y, cv::Size size)
{
    return cv::Vec3d((surface_terms(x, y, size).t() * fit).val);
}

// The smooth part of the picture's colour: a quadratic surface in x and y
// fitted to each CIELAB channel, once more without the places the first
// fit left far off (the subject itself should not bend it). Gradients,
// vignetting and a sky's shading are smooth; subjects are what is left.
// Fitted in double precision: a copy one pixel across (a picture 128 times
// longer than wide) leaves the x terms all zero, and a fit in float then
// gave them coefficients in the millions and bent the rest of the fit.
cv::Mat smooth_colour(const cv::Mat &lab)
{
    const cv::Size size = lab.size();
    cv::Matx<double, 6, 3> fit = fitted_surface(lab, [](int, int) { return true; });
    cv::Mat distance(size, CV_64F);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            distance.at<double>(y, x) = cv::norm(cv::Vec3d(lab.at<cv::Vec3f>(y, x)) - surface_at(fit, x, y, size));
    }
    std::vector<double> sorted(distance.begin<double>(), distance.end<double>());
    const auto middle = static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), sorted.begin() + middle, sorted.end());
    const double near = 2.5 * sorted[static_cast<std::size_t>(middle)] + 1.0;
    if (cv::countNonZero(distance <= near) >= 6)
        fit = fitted_surface(lab, [&distance, near](int x, int y) { return distance.at<double>(y, x) <= near; });
    cv::Mat smooth(size, CV_32FC3);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            smooth.at<cv::Vec3f>(y, x) = surface_at(fit, x, y, size);
    }
    return smooth;
}

// How far each place lies from the picture's smooth colour, plus how far
// its texture lies from the picture's usual texture: a checkered patch on a
// gradient stands out by both, a plain disk on grain by its colour.
cv::Mat contrast_map(const cv::Mat &lab, const cv::Mat &texture)
{
    cv::Mat off = lab - smooth_colour(lab);
    off = off.mul(off);
    std::vector<cv::Mat> squares;
    cv::split(off, squares);
    cv::Mat colour;
    cv::sqrt(squares[0] + squares[1] + squares[2], colour);

    std::vector<float> sorted(texture.begin<float>(), texture.end<float>());
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const cv::Mat textureContrast = cv::abs(texture - sorted[sorted.size() / 2]);

    cv::Mat contrast = colour + textureContrast;
    // A little smoothing joins the pixels of one subject into one region.
    cv::GaussianBlur(contrast, contrast, cv::Size(), 1.0, 1.0, cv::BORDER_REFLECT_101);
    return contrast;
}

// A region along an edge of the picture that reaches along most of that
// edge is a frame, a horizon or a vignette, not a subject. One that only
// touches an edge is not: a flower cut off by the lower edge that reaches
// most of the way up is still the flower.
bool frame_like(const cv::Mat &stats, int label, cv::Size size)
{
    const int x = stats.at<int>(label, cv::CC_STAT_LEFT), y = stats.at<int>(label, cv::CC_STAT_TOP);
    const int width = stats.at<int>(label, cv::CC_STAT_WIDTH), height = stats.at<int>(label, cv::CC_STAT_HEIGHT);
    const bool alongTopOrBottom = (y == 0 || y + height == size.height) && 4 * width >= 3 * size.width;
    const bool alongLeftOrRight = (x == 0 || x + width == size.width) && 4 * height >= 3 * size.height;
    return alongTopOrBottom || alongLeftOrRight;
}

} // namespace

cv::Mat given_or_grey(const cv::Mat &picture, const cv::Mat &grey)
{
    if (!grey.empty())
        return grey;
    if (picture.channels() == 1)
        return picture;
    cv::Mat made;
    cv::cvtColor(picture, made, picture.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    return made;
}

ContrastingRegion find_contrasting_region(const cv::Mat &picture, const cv::Mat &grey)
{
    const cv::Mat bgr = as_bgr(picture);
    const cv::Size size = working_size(bgr.size(), kWorkingSide);
    const cv::Mat contrast = contrast_map(lab_at(bgr, size), texture_at(given_or_grey(picture, grey), size));

    double peak = 0;
    cv::minMaxLoc(contrast, nullptr, &peak);
    if (!(peak >= kLeastContrast)) // also false for NaNs
        return {};

    cv::Mat above = contrast >= kRegionShare * peak;
    // Pieces of one subject a pixel or two apart (checks, stripes, the
    // parts of a face) are one region.
    cv::morphologyEx(above, above, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(above, labels, stats, centroids, 8, CV_32S);
    const double smallest = kSmallestRegion * size.area();
    // Each region weighs its size times its contrast: the sum over it.
    std::vector<double> weight(static_cast<std::size_t>(count), 0.0);
    for (int y = 0; y < labels.rows; ++y) {
        const int *label = labels.ptr<int>(y);
        const float *value = contrast.ptr<float>(y);
        for (int x = 0; x < labels.cols; ++x)
            weight[static_cast<std::size_t>(label[x])] += value[x];
    }
    int best = 0;
    cv::Mat rest(size, CV_8U, cv::Scalar(255)); // the picture without its frame
    for (int i = 1; i < count; ++i) {
        if (frame_like(stats, i, size)) {
            rest.setTo(0, labels == i);
            continue;
        }
        const auto w = [&weight](int label) { return weight[static_cast<std::size_t>(label)]; };
        if (stats.at<int>(i, cv::CC_STAT_AREA) >= smallest && (best == 0 || w(i) > w(best)))
            best = i;
    }
    const double usual = cv::mean(contrast, rest)[0];
    const bool busy = usual >= kLeastContrast;
    if (best == 0)
        return {std::nullopt, busy, 0.0};
    const double area = stats.at<int>(best, cv::CC_STAT_AREA);
    const double standing = weight[static_cast<std::size_t>(best)] / area / cv::mean(contrast)[0];
    if (!(standing >= kStandsOut))
        return {std::nullopt, true, standing};

    // The contrast-weighted centroid, in pixel-edge coordinates.
    cv::Mat inside = cv::Mat::zeros(contrast.size(), CV_32F);
    contrast.copyTo(inside, labels == best);
    const cv::Moments m = cv::moments(inside);
    const double x = static_cast<double>(picture.cols) / size.width, y = static_cast<double>(picture.rows) / size.height;
    const cv::Rect box(stats.at<int>(best, cv::CC_STAT_LEFT), stats.at<int>(best, cv::CC_STAT_TOP),
                       stats.at<int>(best, cv::CC_STAT_WIDTH), stats.at<int>(best, cv::CC_STAT_HEIGHT));
    return {SalientRegion{{(m.m10 / m.m00 + 0.5) * x, (m.m01 / m.m00 + 0.5) * y},
                          {box.x * x, box.y * y, box.width * x, box.height * y}},
            busy, standing};
}

std::optional<SalientRegion> find_salient_region(const cv::Mat &picture, const cv::Mat &grey)
{
    const cv::Mat greyLevels = given_or_grey(picture, grey);
    const ContrastingRegion contrasting = find_contrasting_region(picture, greyLevels);
    if (contrasting.region || !contrasting.busy)
        return contrasting.region;
    return find_spectral_residual_region(picture, greyLevels);
}

} // namespace vemora
