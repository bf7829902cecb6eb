// SPDX-License-Identifier: GPL-3.0-or-later
#include "centre_source.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vemora {

namespace {

// Frames from one search for the subject to the next: few enough that a
// moving subject is followed within a handful of frames, many enough that
// the search costs little beside the encoder.
constexpr int kSearchEvery = 3;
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
    , follower_(still_radius(size), kSearchEvery)
{
}

Point CentreSource::at(double seconds, const cv::Mat &upright, std::vector<std::string> &warnings)
{
    if (!request_.video.center_track.empty())
        return centre_between_keyframes(request_.video.center_track, seconds);
    if (!follows_subject())
        return params_.center;
    std::optional<SubjectFollower::Search> search;
    if (frame_ % kSearchEvery == 0) {
        const CentreChoice choice = search_reduced(upright);
        if (frame_ == 0) {
            if (choice.detail_size)
                params_.det_area_size = *choice.detail_size;
            firstReason_ = choice.reason;
            detailReason_ = choice.detail_reason;
            if (!choice.warning.empty())
                warnings.push_back(choice.warning);
        }
        search = SubjectFollower::Search{choice.center, choice.subject_found};
    }
    ++frame_;
    return follower_.next(search);
}

CentreChoice CentreSource::search_reduced(const cv::Mat &upright) const
{
    const double factor = std::sqrt(kSearchPixels / (static_cast<double>(upright.cols) * upright.rows));
    if (factor >= 1.0)
        return request_.choose_center(upright, params_.det_area_size);
    cv::Mat small;
    cv::resize(upright, small, cv::Size(), factor, factor, cv::INTER_AREA);
    const double up = static_cast<double>(upright.cols) / small.cols;
    const int detail = std::max(1, static_cast<int>(std::lround(params_.det_area_size / up)));
    CentreChoice choice = request_.choose_center(small, detail);
    if (choice.detail_size)
        choice.detail_size
            = std::min({static_cast<int>(std::lround(*choice.detail_size * up)), upright.cols, upright.rows});
    // Back in the frame's pixels, kept where the detail area fits.
    const int side = choice.detail_size.value_or(params_.det_area_size);
    const auto full = [up, side](int at, int length) {
        const int half = side / 2;
        const int position = static_cast<int>(std::lround((at + 0.5) * up - 0.5));
        return half > length - half ? length / 2 : std::clamp(position, half, length - half);
    };
    choice.center = {full(choice.center.x, upright.cols), full(choice.center.y, upright.rows)};
    return choice;
}

} // namespace vemora
