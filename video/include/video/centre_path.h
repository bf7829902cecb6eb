// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/conversion.h"
#include "net/geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace vemora {

// The centre at a time of a video when keyframes give it: held before the
// first and after the last, moved in a straight line between two, rounded
// to the nearest pixel. Keyframes are taken in time order.
Point centre_between_keyframes(const std::vector<CentreKeyframe> &keyframes, double seconds);

// Reads "seconds,x,y" lines (blank lines, lines starting with # and a
// first line of column names are passed over) into keyframes in time
// order; the problem names the first line that cannot be read.
Result<std::vector<CentreKeyframe>> parse_centre_track(const std::string &text, const std::string &path);

// Follows a subject found now and then in a video's frames. Frame by
// frame it is told what the search found on that frame, if it searched:
// - a subject close to where the centre rests does not move it, so a
//   still subject keeps the centre still to the pixel although the
//   search wavers by a few pixels;
// - a subject that moves away is followed, step by step, so that the
//   centre arrives where it was seen by the time the next search comes;
// - frames without a subject hold the centre for hold_frames frames;
//   after that it goes where the search says (the middle).
class SubjectFollower {
public:
    // still_radius: how far a search may waver around a resting centre,
    // on either axis.
    // search_every: frames from one search to the next.
    SubjectFollower(int still_radius, int search_every, int hold_frames = 15);

    struct Search {
        Point center;
        bool found = true; // false: no subject, the centre is the middle
    };
    // The centre for the next frame; search is what was found on it, if it
    // was searched (the first frame always is).
    Point next(const std::optional<Search> &search);

private:
    int stillRadius_;
    int searchEvery_;
    int holdFrames_;
    bool started_ = false;
    bool moving_ = false;
    double x_ = 0, y_ = 0;        // where the centre is, in between pixels
    double stepX_ = 0, stepY_ = 0; // how far it moves each frame towards target_
    Point target_;
    Point shown_;
    int framesWithout_ = 0;
};

} // namespace vemora
