// SPDX-License-Identifier: GPL-3.0-or-later
#include "subject/reason_text.h"

#include <QtGlobal>

namespace vemora {

// The words are marked for the window's translations (context
// "CentreReason"); the batch program says them as they are.
const char *reason_word(CentreReason reason)
{
    switch (reason) {
    case CentreReason::Face: return QT_TRANSLATE_NOOP("CentreReason", "face");
    case CentreReason::CatFace: return QT_TRANSLATE_NOOP("CentreReason", "cat face");
    case CentreReason::Salient: return QT_TRANSLATE_NOOP("CentreReason", "salient region");
    case CentreReason::Middle: return QT_TRANSLATE_NOOP("CentreReason", "middle");
    }
    return "";
}

const char *moved_inside_words() { return QT_TRANSLATE_NOOP("CentreReason", ", moved inside"); }

std::vector<const char *> reason_words(const CentreSuggestion &suggestion)
{
    std::vector<const char *> words{reason_word(suggestion.reason)};
    if (suggestion.moved_inside)
        words.push_back(moved_inside_words());
    return words;
}

const char *detail_reason_word(const CentreSuggestion &suggestion)
{
    // Without a subject the detail area has the batch program's default size.
    return suggestion.subject ? reason_word(suggestion.reason) : "default";
}

std::string reason_text(const CentreSuggestion &suggestion)
{
    std::string text;
    for (const char *word : reason_words(suggestion))
        text += word;
    return text;
}

} // namespace vemora
