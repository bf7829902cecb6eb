// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/centre_suggestion.h"

#include "subject/face_finder.h"
#include "salient_region.h"

#include "net/net_parameters.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <stdexcept>

namespace vemora {

namespace {

cv::Mat grey_of(const cv::Mat &picture)
{
    if (picture.empty() || picture.depth() != CV_8U)
        throw std::invalid_argument("suggest_centre needs a non-empty 8-bit picture");
    cv::Mat grey;
    switch (picture.channels()) {
    case 1: return picture;
    case 3: cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY); return grey;
    case 4: cv::cvtColor(picture, grey, cv::COLOR_BGRA2GRAY); return grey;
    default: throw std::invalid_argument("suggest_centre needs a picture of 1, 3 or 4 channels");
    }
}

Point to_full(cv::Point2d edge, cv::Size scaled, ImageSize full)
{
    return {to_full_pixel(edge.x, scaled.width, full.width), to_full_pixel(edge.y, scaled.height, full.height)};
}

// Into the allowed range, or the middle of an axis the detail area does not fit.
int fit_axis(int centre, int side, int min, int max)
{
    return min > max ? side / 2 : std::clamp(centre, min, max);
}

} // namespace

Point fit_detail_area(Point center, ImageSize size, int detail_size)
{
    const CentreRange allowed = allowed_centres(size, detail_size);
    return {fit_axis(center.x, size.width, allowed.x_min, allowed.x_max),
            fit_axis(center.y, size.height, allowed.y_min, allowed.y_max)};
}

CentreSuggestion suggest_centre(const cv::Mat &scaled, ImageSize full_size, int detail_size,
                                const SubjectOptions &options)
{
    const cv::Mat grey = grey_of(scaled);
    if (full_size.width <= 0 || full_size.height <= 0)
        throw std::invalid_argument("suggest_centre needs the full picture's size");

    CentreSuggestion suggestion;
    FaceSearch faces = find_largest_face(grey, face_cascade_path(options));
    suggestion.note = std::move(faces.problem);
    suggestion.unreadable_cascade = std::move(faces.unreadable_cascade);
    if (faces.largest_face) {
        const cv::Rect &face = *faces.largest_face;
        suggestion.reason = CentreReason::Face;
        suggestion.center = to_full({face.x + face.width / 2.0, face.y + face.height / 2.0}, grey.size(), full_size);
    } else if (const auto salient = find_salient_centre(grey)) {
        suggestion.reason = CentreReason::Salient;
        suggestion.center = to_full(*salient, grey.size(), full_size);
    } else {
        suggestion.reason = CentreReason::Middle;
        suggestion.center = {full_size.width / 2, full_size.height / 2};
    }

    const Point fitted = fit_detail_area(suggestion.center, full_size, detail_size);
    suggestion.moved_inside = fitted != suggestion.center;
    suggestion.center = fitted;
    return suggestion;
}

CentreSuggestion suggest_centre(const cv::Mat &bgr, int detail_size, const SubjectOptions &options)
{
    return suggest_centre(scale_for_suggestion(bgr), ImageSize{bgr.rows, bgr.cols}, detail_size, options);
}

} // namespace vemora
