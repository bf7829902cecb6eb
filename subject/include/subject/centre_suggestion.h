// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"
#include "subject/suggestion_scale.h"

#include <opencv2/core.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vemora {

// Why the suggested centre lies where it does.
enum class CentreReason { Face, CatFace, Salient, Middle };

struct CentreSuggestion {
    Point center;                // in pixels of the full picture
    CentreReason reason = CentreReason::Middle;
    bool moved_inside = false;   // shifted so that the detail area fits inside the picture
    // The subject's box in pixels of the full picture: the face, the cat's
    // face or the salient region; none for the middle.
    std::optional<cv::Rect> subject;
    // The side of the detail area the centre was fitted to: the one asked
    // for, or with SubjectOptions::detail_from_subject the one that covers
    // the subject (see detail_for_subject).
    int detail_size = 0;
    std::string note;            // a warning for the user (e.g. an unreadable face cascade); empty when all went well
    std::string unreadable_cascade; // the face cascade's path when the note says it could not be read
};

// The English wording of the note about an unreadable face cascade, with %1
// for its path: the source text the window translates (context "CentreSuggestion").
const char *unreadable_cascade_wording();

struct SubjectOptions {
    // The face detector's Haar cascade. Empty: $VEMORA_FACE_CASCADE, else
    // Debian's haarcascade_frontalface_alt2.xml (see face_cascade_path).
    std::string cascade_path;
    // The cat face cascades, used together. Empty: Debian's two (see
    // cat_cascade_paths). One that cannot be read is passed over silently.
    std::vector<std::string> cat_cascade_paths;
    // Size the detail area to the subject (detail_for_subject) instead of
    // taking the detail size given.
    bool detail_from_subject = false;
};

// Suggests where the detail area of side detail_size should go: on the
// largest frontal face of a person, else on the largest cat face, else on the
// most salient region, else (a picture without a clear subject) the middle;
// then moved as little as needed for the detail area to fit. Works on scale_for_suggestion(bgr), so the same decoded
// picture always gives the same centre. Takes 8-bit pictures of 1, 3 (BGR) or
// 4 (BGRA) channels; an unreadable cascade only falls back and sets the note.
// Safe to call from several threads at once.
CentreSuggestion suggest_centre(const cv::Mat &bgr, int detail_size, const SubjectOptions &options = {});

// The same for a caller that already holds scale_for_suggestion's result of
// the full picture: gives exactly what the call on the full picture gives.
CentreSuggestion suggest_centre(const cv::Mat &scaled, ImageSize full_size, int detail_size,
                                const SubjectOptions &options = {});

// The side of a detail area that covers the subject with a margin: 1.5
// times a face's (or cat face's) longer side, a salient region's longer
// side; a tenth of the picture's shorter side without a subject. Never more
// than the picture's shorter side, never less than 1.
int detail_for_subject(const std::optional<cv::Rect> &subject, CentreReason reason, ImageSize size);

// The nearest centre at which a detail area of side d lies inside the picture:
// each coordinate clamped to [d div 2, side - d div 2], or the middle of an
// axis shorter than the detail area.
Point fit_detail_area(Point center, ImageSize size, int detail_size);

} // namespace vemora
