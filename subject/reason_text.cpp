// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/reason_text.h"

namespace vemora {

namespace {

struct ReasonWords {
    const char *face;
    const char *salient;
    const char *middle;
    const char *moved;
};

const ReasonWords kEnglish{"face", "salient region", "middle", ", moved inside"};
const ReasonWords kGerman{"Gesicht", "auffälligster Bereich", "Mitte", ", nach innen verschoben"};

std::string words_for(const CentreSuggestion &suggestion, const ReasonWords &words)
{
    std::string text;
    switch (suggestion.reason) {
    case CentreReason::Face: text = words.face; break;
    case CentreReason::Salient: text = words.salient; break;
    case CentreReason::Middle: text = words.middle; break;
    }
    if (suggestion.moved_inside)
        text += words.moved;
    return text;
}

} // namespace

std::string reason_text(const CentreSuggestion &suggestion) { return words_for(suggestion, kEnglish); }

std::string reason_text_german(const CentreSuggestion &suggestion) { return words_for(suggestion, kGerman); }

} // namespace vemora
