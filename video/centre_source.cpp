// SPDX-License-Identifier: GPL-3.0-or-later
#include "centre_source.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vemora {

namespace {

// Frames from one look at the subject to the next: few enough that a
// moving subject is followed within a handful of frames.
constexpr int kLookEvery = 3;
// Frames from one search for the subject to the next; the looks in
// between follow the place the last search chose. A search costs about
// thirty looks (faces, cat faces and salient regions against one patch
// matched nearby), so searching every look cost the conversion of a 1080p
// clip of walkers 44 % more time than a fixed centre; a new face is still
// found within half a second at 30 frames a second.
constexpr int kSearchEvery = 15;
// The pixels of the copy the subject is searched on: a subject that
// matters in a moving picture is large, and the search costs with the
// pixels (on a 1080p clip, 190 ms a search on a million pixels).
constexpr double kSearchPixels = 160'000.0;

// How far the search may waver around a still subject without moving the
// centre: a fortieth of the frame's longer side (48 pixels in 1080p, a
// dozen pixels of the copy searched), at least 4 pixels.
int still_radius(ImageSize size) { return std::max(4, std::max(size.width, size.height) / 40); }

} // namespace

CentreSource::CentreSource(const ConversionRequest &request, NetParameters &params, ImageSize size)
    : request_(request)
    , params_(params)
    , size_(size)
    , follower_(still_radius(size), kLookEvery)
{
}

Point CentreSource::at(double seconds, const cv::Mat &upright, std::vector<std::string> &warnings)
{
    if (!request_.video.center_track.empty())
        return centre_between_keyframes(request_.video.center_track, seconds);
    if (!follows_subject())
        return params_.center;
    std::optional<SubjectFollower::Search> seen;
    if (frame_ % kLookEvery == 0) {
        const SearchCopy copy = search_copy(upright);
        if (frame_ == 0 || frame_ - lastSearch_ >= kSearchEvery)
            seen = search(copy, warnings);
        else if (tracker_.following())
            seen = track(copy, warnings);
    }
    ++frame_;
    return follower_.next(seen);
}

CentreSource::SearchCopy CentreSource::search_copy(const cv::Mat &upright) const
{
    SearchCopy copy;
    const double factor = std::sqrt(kSearchPixels / (static_cast<double>(upright.cols) * upright.rows));
    if (factor >= 1.0) {
        copy.bgr = upright;
    } else {
        cv::resize(upright, copy.bgr, cv::Size(), factor, factor, cv::INTER_AREA);
        copy.up = static_cast<double>(upright.cols) / copy.bgr.cols;
    }
    cv::cvtColor(copy.bgr, copy.grey, cv::COLOR_BGR2GRAY);
    return copy;
}

SubjectFollower::Search CentreSource::search(const SearchCopy &copy, std::vector<std::string> &warnings)
{
    lastSearch_ = frame_;
    const int detail = std::max(1, static_cast<int>(std::lround(params_.det_area_size / copy.up)));
    CentreChoice choice = request_.choose_center(copy.bgr, detail);
    if (choice.detail_size)
        choice.detail_size = std::min(
            {static_cast<int>(std::lround(*choice.detail_size * copy.up)), size_.width, size_.height});
    if (frame_ == 0) {
        if (choice.detail_size)
            params_.det_area_size = *choice.detail_size;
        firstReason_ = choice.reason;
        detailReason_ = choice.detail_reason;
        if (!choice.warning.empty())
            warnings.push_back(choice.warning);
    }
    side_ = choice.detail_size.value_or(params_.det_area_size);
    const cv::Point chosen(choice.center.x, choice.center.y);
    if (choice.subject_found)
        tracker_.start(copy.grey, chosen);
    else
        tracker_.stop();
    return {in_frame(chosen, copy, side_), choice.subject_found};
}

SubjectFollower::Search CentreSource::track(const SearchCopy &copy, std::vector<std::string> &warnings)
{
    if (const std::optional<cv::Point> at = tracker_.find(copy.grey))
        return {in_frame(*at, copy, side_), true};
    return search(copy, warnings); // lost from sight: where is it now?
}

Point CentreSource::in_frame(cv::Point in_copy, const SearchCopy &copy, int side) const
{
    const auto full = [&copy, side](int at, int length) {
        const int half = side / 2;
        const int position = static_cast<int>(std::lround((at + 0.5) * copy.up - 0.5));
        return half > length - half ? length / 2 : std::clamp(position, half, length - half);
    };
    return {full(in_copy.x, size_.width), full(in_copy.y, size_.height)};
}

} // namespace vemora
