// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/suggestion_scale.h"

#include "input/picture_input.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <new>

namespace vemora {

// Sizes the small copy of a picture that the subject search works on, makes it, and maps an edge
// found there back to a pixel of the full picture. suggestion_size sets the target for both
// reading paths: the reduced JPEG decode, tried first, and the full decode that follows when it
// gives nothing. Either way the copy travels with the full picture's size.
cv::Size suggestion_size(cv::Size picture)
{
    const double pixels = static_cast<double>(picture.width) * picture.height;
    const int longer = std::max(picture.width, picture.height);
    if (pixels <= kSuggestionPixels && longer <= kLongestSuggestionSide)
        return picture;
    // The square root turns a ratio of pixels into one of sides: four times the allowed pixels
    // halves each side. The smaller factor meets both limits.
    const double factor = std::min(std::sqrt(kSuggestionPixels / pixels),
                                   static_cast<double>(kLongestSuggestionSide) / longer);
    // A very thin picture could round to a side of 0, which cv::resize refuses.
    return {std::max(1, static_cast<int>(std::lround(picture.width * factor))),
            std::max(1, static_cast<int>(std::lround(picture.height * factor)))};
}

cv::Mat scale_for_suggestion(const cv::Mat &picture)
{
    const cv::Size size = suggestion_size(picture.size());
    // The returned Mat shares the picture's pixels here; nothing is copied.
    if (size == picture.size())
        return picture;
    cv::Mat scaled;
    cv::resize(picture, scaled, size, 0, 0, cv::INTER_AREA);
    return scaled;
}

int to_full_pixel(double edge, int scaled_length, int full_length)
{
    // With 100 scaled to 400, edge 50.5 gives pixel 202, and the far edge 100 gives 400, clamped
    // to 399. scaled_length must not be 0.
    const double position = edge * full_length / scaled_length;
    return std::clamp(static_cast<int>(std::floor(position)), 0, std::max(0, full_length - 1));
}

std::optional<SuggestionCopy> read_reduced_suggestion_copy(const std::string &path, unsigned readers)
{
    const auto reduced = decode_reduced_jpeg(path, static_cast<std::int64_t>(kLeastReducedPixels), readers);
    if (!reduced)
        return std::nullopt;
    // Taken from the full size, not the reduced one, so both reading paths agree.
    const cv::Size size = suggestion_size(reduced->full);
    SuggestionCopy copy{reduced->image, ImageSize{reduced->full.height, reduced->full.width}};
    // An eighth of a 24 MP photo holds fewer pixels than the search's copy:
    // enlarged, it gives the face cascade the pyramid a finer reduction gives.
    if (copy.scaled.size() != size) {
        const bool shrinking = copy.scaled.total() > static_cast<std::size_t>(size.area());
        cv::resize(reduced->image, copy.scaled, size, 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    }
    return copy;
}

Result<SuggestionCopy> read_suggestion_copy(const std::string &path)
{
    try {
        if (std::optional<SuggestionCopy> copy = read_reduced_suggestion_copy(path))
            return *std::move(copy);
        const DecodedPicture picture = decode_picture(path);
        if (!picture)
            return picture.problem();
        const cv::Mat &whole = picture.value();
        return SuggestionCopy{scale_for_suggestion(whole), ImageSize{whole.rows, whole.cols}};
    } catch (const std::bad_alloc &) {
        return Problem{ProblemCode::NoMemoryToRead, {path}};
    }
}

} // namespace vemora
