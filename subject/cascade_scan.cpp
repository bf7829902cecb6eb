// SPDX-License-Identifier: GPL-3.0-or-later
#include "cascade_scan.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <cstddef>
#include <utility>

namespace vemora {

namespace {

// detectMultiScale shrinks the picture once per window size, so that the
// cascade's own window covers that size, and scans each shrunk copy (a
// level) at every second position where the copy is shrunk less than this,
// at every position from it on.
constexpr float kEveryPositionFromScale = 2.0f;

struct Level {
    float scale;     // picture pixels per level pixel
    cv::Mat picture; // the picture shrunk as detectMultiScale shrinks it
};

// The levels detectMultiScale builds for these window sizes, alike pixel for
// pixel: the same sizes, shrunk the same way.
std::vector<Level> levels_of(const cv::Mat &grey, cv::Size window, cv::Size smallest, double scale_step)
{
    std::vector<Level> levels;
    for (double factor = 1;; factor *= scale_step) {
        const cv::Size size(cvRound(window.width * factor), cvRound(window.height * factor));
        if (size.width > grey.cols || size.height > grey.rows)
            break;
        if (size.width < smallest.width || size.height < smallest.height)
            continue;
        const auto scale = static_cast<float>(factor);
        const cv::Size shrunk(cvRound(static_cast<float>(grey.cols) / scale), cvRound(static_cast<float>(grey.rows) / scale));
        if (shrunk.width < window.width || shrunk.height < window.height)
            break;
        Level level{scale, {}};
        cv::resize(grey, level.picture, shrunk, 0, 0, cv::INTER_LINEAR);
        levels.push_back(std::move(level));
    }
    return levels;
}

// A window of a level, in the picture's pixels, as detectMultiScale reports it.
cv::Rect in_picture(cv::Point at, cv::Size window, float scale)
{
    return {cvRound(static_cast<float>(at.x) * scale), cvRound(static_cast<float>(at.y) * scale),
            cvRound(static_cast<float>(window.width) * scale), cvRound(static_cast<float>(window.height) * scale)};
}

// The windows the cascade accepts at every second position of a level: given
// the level itself, detectMultiScale takes it as it is and, not shrinking it,
// scans it at every second position.
std::vector<cv::Point> every_second_position(cv::CascadeClassifier &cascade, const cv::Mat &level, cv::Size window)
{
    std::vector<cv::Rect> found;
    cascade.detectMultiScale(level, found, 1.1, 0, 0, window, window);
    std::vector<cv::Point> at;
    at.reserve(found.size());
    for (const cv::Rect &hit : found)
        at.push_back(hit.tl());
    return at;
}

// The windows the cascade accepts at every position of part of a level. The
// part is doubled by repeating each pixel, and detectMultiScale, asked for
// windows of twice the cascade's, halves it back to the very same pixels and,
// having halved it, scans every position.
std::vector<cv::Point> every_position(cv::CascadeClassifier &cascade, const cv::Mat &level, cv::Rect part,
                                      cv::Size window)
{
    cv::Mat doubled;
    cv::resize(level(part), doubled, part.size() * 2, 0, 0, cv::INTER_NEAREST);
    std::vector<cv::Rect> found;
    cascade.detectMultiScale(doubled, found, kEveryPositionFromScale, 0, 0, window * 2, window * 2);
    std::vector<cv::Point> at;
    at.reserve(found.size());
    for (const cv::Rect &hit : found)
        at.emplace_back(hit.x / 2 + part.x, hit.y / 2 + part.y);
    return at;
}

// Past this many windows from the coarse scan, a busy picture, each level is
// scanned whole at every position rather than part by part.
constexpr std::size_t kMostSeeds = 64;

// Where a level is scanned at every position: around each window the coarse
// scan found, at any size, one window's size on each side (the other sizes
// of one face lie well within it), in the level's pixels; overlapping parts
// merged, so that no position is scanned twice.
std::vector<cv::Rect> parts_around(const std::vector<cv::Rect> &seeds, const Level &level, cv::Size window)
{
    const cv::Rect whole(0, 0, level.picture.cols, level.picture.rows);
    if (seeds.size() > kMostSeeds)
        return {whole};
    std::vector<cv::Rect> parts;
    for (const cv::Rect &seed : seeds) {
        const cv::Rect around(seed.x - seed.width, seed.y - seed.height, seed.width * 3, seed.height * 3);
        const cv::Point from(cvFloor(static_cast<float>(around.x) / level.scale),
                             cvFloor(static_cast<float>(around.y) / level.scale));
        const cv::Point to(cvCeil(static_cast<float>(around.br().x) / level.scale),
                           cvCeil(static_cast<float>(around.br().y) / level.scale));
        const cv::Rect part = cv::Rect(from, to) & whole;
        if (part.width >= window.width && part.height >= window.height)
            parts.push_back(part);
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            for (std::size_t j = parts.size() - 1; j > i; --j) {
                if ((parts[i] & parts[j]).empty())
                    continue;
                parts[i] |= parts[j];
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
    return parts;
}

} // namespace

std::vector<cv::Rect> accepted_windows(cv::CascadeClassifier &cascade, const cv::Mat &grey, cv::Size smallest,
                                       double scale_step)
{
    CV_Assert(scale_step > 1.0); // as detectMultiScale asks
    const cv::Size window = cascade.getOriginalWindowSize();
    const std::vector<Level> levels = levels_of(grey, window, smallest, scale_step);
    std::vector<cv::Rect> seeds;
    std::vector<cv::Rect> accepted;
    for (const Level &level : levels) {
        for (const cv::Point &at : every_second_position(cascade, level.picture, window)) {
            seeds.push_back(in_picture(at, window, level.scale));
            if (level.scale < kEveryPositionFromScale)
                accepted.push_back(seeds.back()); // all detectMultiScale finds here
        }
    }
    if (seeds.empty())
        return accepted;
    for (const Level &level : levels) {
        if (level.scale < kEveryPositionFromScale)
            continue;
        for (const cv::Rect &part : parts_around(seeds, level, window)) {
            for (const cv::Point &at : every_position(cascade, level.picture, part, window))
                accepted.push_back(in_picture(at, window, level.scale));
        }
    }
    return accepted;
}

} // namespace vemora
