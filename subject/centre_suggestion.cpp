// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/centre_suggestion.h"

#include "subject/face_finder.h"
#include "salient_region.h"

#include "net/net_parameters.h"
#include "util/side_thread.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace vemora {

namespace {

// Finds the point a detail area should be centred on by searching a reduced copy of a picture,
// then expresses the result in pixels of the full one. A human face comes first, then a cat face,
// then a salient region, and the middle of the picture is the last resort. The detail size is
// settled next, either the caller's or one derived from the subject, and the centre is finally
// moved so that the detail area fits. Unsuitable pictures are refused with std::invalid_argument
// before any search starts.
cv::Mat grey_of(const cv::Mat &picture)
{
    if (picture.empty() || picture.depth() != CV_8U)
        throw std::invalid_argument("suggest_centre needs a non-empty 8-bit picture");
    if (picture.channels() != 1 && picture.channels() != 3 && picture.channels() != 4)
        throw std::invalid_argument("suggest_centre needs a picture of 1, 3 or 4 channels");
    return given_or_grey(picture, cv::Mat());
}

Point to_full(cv::Point2d edge, cv::Size scaled, ImageSize full)
{
    return {to_full_pixel(edge.x, scaled.width, full.width), to_full_pixel(edge.y, scaled.height, full.height)};
}

// A box of the searched copy in pixels of the full picture.
cv::Rect to_full(cv::Rect2d box, cv::Size scaled, ImageSize full)
{
    const Point first = to_full(box.tl(), scaled, full);
    // br() lies just past the box: with x 10 and width 5 it is 15, while the last column is 14.
    // The tiny step back lands inside that column, and the + 1 below then counts both end pixels.
    const Point last = to_full(box.br() - cv::Point2d(1e-9, 1e-9), scaled, full);
    return {first.x, first.y, last.x - first.x + 1, last.y - first.y + 1};
}

// The largest cat face, else the salient region. Both are looked for at
// once, the salient region on a side thread: it is wanted whenever no cat
// is found, which is nearly always, and the cat cascades leave a core
// idle for much of their scan (24 MP noise: the search 30-35 -> 26 ms).
std::pair<std::optional<cv::Rect>, std::optional<SalientRegion>>
cat_face_or_salient_region(const cv::Mat &grey, const cv::Mat &scaled, const SubjectOptions &options)
{
    // Both matrices are captured by reference, so they must stay alive and unchanged while the
    // side thread searches.
    auto salient_search = [&scaled, &grey] { return find_salient_region(scaled, grey); };
    auto salient = start_side_thread(salient_search);
    std::optional<cv::Rect> cat = find_largest_cat_face(grey, cat_cascade_paths(options));
    if (cat)
        return {cat, std::nullopt}; // a side thread's search ends as the future goes
    return {std::nullopt, result_of(salient, salient_search)};
}

// Dividing by 2.0 keeps the half pixel, so x 10 and width 5 give 12.5; rounding waits until the
// full picture's scale.
cv::Point2d box_middle(const cv::Rect &box) { return {box.x + box.width / 2.0, box.y + box.height / 2.0}; }

// Into the allowed range, or the middle of an axis the detail area does not fit.
int fit_axis(int centre, int side, int min, int max)
{
    // The test has to come first, since std::clamp is undefined when its bounds are reversed. An
    // axis of 300 pixels without an allowed range gives 150.
    return min > max ? side / 2 : std::clamp(centre, min, max);
}

} // namespace

// Each axis is fitted on its own, so a centre may move along one and keep its place on the other.
Point fit_detail_area(Point center, ImageSize size, int detail_size)
{
    const CentreRange allowed = allowed_centres(size, detail_size);
    return {fit_axis(center.x, size.width, allowed.x_min, allowed.x_max),
            fit_axis(center.y, size.height, allowed.y_min, allowed.y_max)};
}

// A face gets half as much again around its longer side, so a 200 x 240 face asks for 360 pixels,
// whereas a salient box of that size asks for 240. Without a subject the default size is used.
int detail_for_subject(const std::optional<cv::Rect> &subject, CentreReason reason, ImageSize size)
{
    int side = default_detail_size(size);
    if (subject && (reason == CentreReason::Face || reason == CentreReason::CatFace))
        side = static_cast<int>(std::lround(1.5 * std::max(subject->width, subject->height)));
    else if (subject)
        side = std::max(subject->width, subject->height);
    // The square can't exceed the shorter side: 360 becomes 300 in a 4000 x 300 picture. The inner
    // max keeps the upper bound from falling below the lower one.
    return std::clamp(side, 1, std::max(1, std::min(size.width, size.height)));
}

CentreSuggestion suggest_centre(const cv::Mat &scaled, ImageSize full_size, int detail_size,
                                const SubjectOptions &options)
{
    const cv::Mat grey = grey_of(scaled);
    if (full_size.width <= 0 || full_size.height <= 0)
        throw std::invalid_argument("suggest_centre needs the full picture's size");

    CentreSuggestion suggestion;
    // An unreadable cascade does not end the search: its message goes into the note, largest_face
    // stays empty and the other searches follow.
    FaceSearch faces = find_largest_face(grey, face_cascade_path(options));
    suggestion.note = std::move(faces.problem);
    suggestion.unreadable_cascade = std::move(faces.unreadable_cascade);
    std::optional<cv::Rect> cat;
    std::optional<SalientRegion> salient;
    // The cat and salient searches cost time, so they are skipped once a face is found.
    if (!faces.largest_face)
        std::tie(cat, salient) = cat_face_or_salient_region(grey, scaled, options);
    if (faces.largest_face) {
        suggestion.reason = CentreReason::Face;
        suggestion.subject = to_full(cv::Rect2d(*faces.largest_face), grey.size(), full_size);
        // The centre is taken from the box on the reduced copy, not from the converted subject,
        // whose edges are already rounded to whole pixels.
        suggestion.center = to_full(box_middle(*faces.largest_face), grey.size(), full_size);
    } else if (cat) {
        suggestion.reason = CentreReason::CatFace;
        suggestion.subject = to_full(cv::Rect2d(*cat), grey.size(), full_size);
        suggestion.center = to_full(box_middle(*cat), grey.size(), full_size);
    } else if (salient) {
        suggestion.reason = CentreReason::Salient;
        suggestion.subject = to_full(salient->box, grey.size(), full_size);
        suggestion.center = to_full(salient->centre, grey.size(), full_size);
    } else {
        // The subject stays empty here, which makes detail_for_subject use the default size.
        suggestion.reason = CentreReason::Middle;
        suggestion.center = {full_size.width / 2, full_size.height / 2};
    }

    // Must be settled before the centre is fitted, as the allowed range depends on the detail
    // size.
    suggestion.detail_size = options.detail_from_subject
                                 ? detail_for_subject(suggestion.subject, suggestion.reason, full_size)
                                 : detail_size;
    const Point fitted = fit_detail_area(suggestion.center, full_size, suggestion.detail_size);
    // Compared before center is overwritten, otherwise the move would go unnoticed.
    suggestion.moved_inside = fitted != suggestion.center;
    suggestion.center = fitted;
    return suggestion;
}

CentreSuggestion suggest_centre(const cv::Mat &bgr, int detail_size, const SubjectOptions &options)
{
    // The size comes from the original matrix, rows first, because the reduced copy no longer
    // tells it.
    return suggest_centre(scale_for_suggestion(bgr), ImageSize{bgr.rows, bgr.cols}, detail_size, options);
}

} // namespace vemora
