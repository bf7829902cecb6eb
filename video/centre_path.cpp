// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/centre_path.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vemora {

// Works out where a video's centre lies at a given moment, in two separate ways.
// parse_centre_track reads keyframes from text and sorts them by time, an order
// centre_between_keyframes relies on when it interpolates. SubjectFollower instead carries its
// state from frame to frame: a call of next takes in a search result, if there is one, and moves
// the centre by at most one step, so it must be called once a frame, in order.
Point centre_between_keyframes(const std::vector<CentreKeyframe> &keyframes, double seconds)
{
    if (keyframes.empty())
        return {};
    if (seconds <= keyframes.front().seconds)
        return keyframes.front().center;
    for (std::size_t i = 1; i < keyframes.size(); ++i) {
        const CentreKeyframe &a = keyframes[i - 1];
        const CentreKeyframe &b = keyframes[i];
        if (seconds > b.seconds)
            continue;
        const double span = b.seconds - a.seconds;
        // The checks above leave a.seconds < seconds <= b.seconds, so share lies above 0 and at
        // most at 1. From x 100 at 2 s to x 200 at 4 s, 3 s gives share 0.5 and x 150.
        const double share = span > 0 ? (seconds - a.seconds) / span : 1.0;
        const auto between = [share](int from, int to) {
            return static_cast<int>(std::lround(from + (to - from) * share));
        };
        return {between(a.center.x, b.center.x), between(a.center.y, b.center.y)};
    }
    return keyframes.back().center;
}

Result<std::vector<CentreKeyframe>> parse_centre_track(const std::string &text, const std::string &path)
{
    static const QRegularExpression line(
        QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)\\s*,\\s*(-?[0-9]+)\\s*,\\s*(-?[0-9]+)\\s*$"));
    std::vector<CentreKeyframe> keyframes;
    bool firstRow = true;
    const QStringList lines = QString::fromUtf8(text.data(), static_cast<int>(text.size())).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString row = lines[i].trimmed();
        if (row.isEmpty() || row.startsWith('#'))
            continue;
        // Just the first row that is neither blank nor a comment can be a heading; a digit in it,
        // as in "x1,y1", makes it an unreadable line instead.
        const bool names = firstRow && !row.contains(QRegularExpression(QStringLiteral("[0-9]")));
        firstRow = false;
        if (names)
            continue; // a first line of column names, such as "seconds,x,y"
        const QRegularExpressionMatch match = line.match(row);
        bool xOk = false, yOk = false;
        const int x = match.hasMatch() ? match.captured(2).toInt(&xOk) : 0;
        const int y = match.hasMatch() ? match.captured(3).toInt(&yOk) : 0;
        // The flags are also false for a number too large for int. i + 1 counts blank and comment
        // lines too, so it matches the line in the file.
        if (!xOk || !yOk)
            return Problem{ProblemCode::TrackUnreadable, {path, std::to_string(i + 1), row.toStdString()}};
        keyframes.push_back({match.captured(1).toDouble(), {x, y}});
    }
    if (keyframes.empty())
        return Problem{ProblemCode::TrackEmpty, {path}};
    // Stable, so rows of equal time keep the file's order and make a jump: at that time the first
    // applies, just after it the path starts from the last.
    std::stable_sort(keyframes.begin(), keyframes.end(),
                     [](const CentreKeyframe &a, const CentreKeyframe &b) { return a.seconds < b.seconds; });
    return keyframes;
}

SubjectFollower::SubjectFollower(int still_radius, int search_every, int hold_frames)
    : stillRadius_(still_radius)
    , searchEvery_(std::max(1, search_every))
    , holdFrames_(hold_frames)
{
}

Point SubjectFollower::next(const std::optional<Search> &search)
{
    // Once holdFrames_ is used up, a failed search falls through and the place it suggests is
    // followed like a found one.
    if (search && !search->found && started_ && framesWithout_ < holdFrames_) {
        // Lost for a moment: hold still where it was.
        ++framesWithout_;
        moving_ = false;
        return shown_;
    }
    if (search) {
        framesWithout_ = search->found ? 0 : framesWithout_ + 1;
        const Point seen = search->center;
        if (!started_) {
            started_ = true;
            x_ = seen.x;
            y_ = seen.y;
            target_ = seen;
        } else {
            // Measured per axis, so a search wavering within the radius on
            // each axis never moves a resting centre.
            const double away = std::max(std::abs(seen.x - x_), std::abs(seen.y - y_));
            // At rest, a wavering search does not move the centre; once
            // moving, every search is followed.
            if (moving_ || away > stillRadius_) {
                target_ = seen;
                // Spreads the distance over the frames until the next search: 30 pixels with
                // searchEvery_ at 3 makes 10 a frame.
                stepX_ = (seen.x - x_) / searchEvery_;
                stepY_ = (seen.y - y_) / searchEvery_;
            }
            const bool correcting = moving_;
            moving_ = away > stillRadius_;
            if (correcting && !moving_) {
                // A last small step onto where the subject came to rest.
                x_ = target_.x;
                y_ = target_.y;
            }
        }
    } else if (!started_) {
        return shown_;
    } else if (!search && framesWithout_ > 0) {
        // After a failed search, frames without one count too, so the hold is measured in frames,
        // not in searches.
        ++framesWithout_;
    }
    if (moving_) {
        const auto toward = [](double at, double step, int to) {
            const double next = at + step;
            // Stops at the target instead of passing it when the next search comes late.
            return (step > 0 && next > to) || (step < 0 && next < to) ? static_cast<double>(to) : next;
        };
        x_ = toward(x_, stepX_, target_.x);
        y_ = toward(y_, stepY_, target_.y);
        if (std::lround(x_) == target_.x && std::lround(y_) == target_.y) {
            x_ = target_.x;
            y_ = target_.y;
        }
    }
    shown_ = {static_cast<int>(std::lround(x_)), static_cast<int>(std::lround(y_))};
    return shown_;
}

} // namespace vemora
