// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/automatic_centre.h"

#include "subject/centre_suggestion.h"
#include "subject/face_finder.h"
#include "subject/reason_text.h"
#include "subject/suggestion_scale.h"
#include "util/side_thread.h"

namespace vemora {

namespace {

// Wraps the centre search in callables that hold their own settings: choosers that work on a
// decoded picture, and a reader that starts from a path. Each converts the settings to
// SubjectOptions, runs suggest_centre and turns the suggestion into a CentreChoice. The cascades
// stay loaded for the whole process once read, so loading them early spares later searches the
// parsing.
SubjectOptions options_for(const AutomaticCentre &how)
{
    SubjectOptions options;
    options.cascade_path = how.cascade_path;
    options.detail_from_subject = how.detail_from_subject;
    return options;
}

CentreChoice choice_of(const CentreSuggestion &suggestion, bool detail_from_subject)
{
    // The detail fields stay empty unless the size was derived from the subject, so a caller can
    // tell that its own size was used. The last value is false just for the fallback to the
    // picture's middle.
    CentreChoice choice{suggestion.center, reason_text(suggestion), suggestion.note, std::nullopt, {},
                        suggestion.reason != CentreReason::Middle};
    if (detail_from_subject) {
        choice.detail_size = suggestion.detail_size;
        choice.detail_reason = detail_reason_word(suggestion);
    }
    return choice;
}

} // namespace

CentreChooser automatic_centre_chooser(const AutomaticCentre &how)
{
    // The settings are captured by value, so the callable may outlive the argument it was made
    // from.
    return [how](const cv::Mat &picture, int detail_size) {
        return choice_of(suggest_centre(picture, detail_size, options_for(how)), how.detail_from_subject);
    };
}

CentreChooser automatic_centre_chooser(const std::string &cascade_path)
{
    return automatic_centre_chooser(AutomaticCentre{cascade_path, false});
}

CentreReader automatic_centre_reader(const AutomaticCentre &how)
{
    return [how](const std::string &path, const DetailFor &detail_for) -> std::optional<CentreChoice> {
        // The cascades (a few dozen milliseconds of XML) are read beside the decode.
        const SubjectOptions options = options_for(how);
        auto loading = start_side_thread([&options] {
            load_cascades(options);
            return true;
        });
        // The picture decodes row by row meanwhile, keeping a core busy: a
        // second reader would only add its own cost (on a 24 MP JPEG of
        // noise about 12 ms of processor time).
        const std::optional<SuggestionCopy> copy = read_reduced_suggestion_copy(path, 1);
        if (loading)
            loading->get();
        if (!copy)
            return std::nullopt;
        const CentreSuggestion suggestion
            = suggest_centre(copy->scaled, copy->full_size, detail_for(copy->full_size), options);
        return choice_of(suggestion, how.detail_from_subject);
    };
}

// Exceptions stop here, as one leaving a noexcept function would end the process.
void read_cascades_ahead(const AutomaticCentre &how) noexcept
{
    try {
        load_cascades(options_for(how));
    } catch (...) {
        // Short of memory: each picture's process reads what is missing, and says so.
    }
}

} // namespace vemora
