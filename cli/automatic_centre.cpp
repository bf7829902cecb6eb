// SPDX-License-Identifier: GPL-3.0-or-later
#include "automatic_centre.h"

#include "subject/centre_suggestion.h"
#include "subject/reason_text.h"

namespace vemora {

// Wraps suggest_centre as a chooser that holds its own copy of the cascade path, so it may outlive
// the argument; the suggestion's centre, reason and note become the CentreChoice.
CentreChooser automatic_centre_chooser(const std::string &cascade_path)
{
    return [cascade_path](const cv::Mat &picture, int detail_size) {
        SubjectOptions options;
        options.cascade_path = cascade_path;
        const CentreSuggestion suggestion = suggest_centre(picture, detail_size, options);
        return CentreChoice{suggestion.center, reason_text(suggestion), suggestion.note};
    };
}

} // namespace vemora
