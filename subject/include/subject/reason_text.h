// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "subject/centre_suggestion.h"

#include <string>
#include <vector>

namespace vemora {

// The words in the parentheses of the batch program's line
// "centre X,Y (face, moved inside)": the reason, and whether the centre moved.
std::string reason_text(const CentreSuggestion &suggestion);

// The English pieces reason_text joins, in order: the reason's word, then
// ", moved inside" when the centre moved. Each is the source text the
// window's translations know it by, in the context "CentreReason".
std::vector<const char *> reason_words(const CentreSuggestion &suggestion);
const char *reason_word(CentreReason reason);
const char *moved_inside_words();

// Why a detail area sized to the subject (SubjectOptions::detail_from_subject)
// is that large, as the batch program's line "detail N (face)" says it: the
// subject's reason word, or "default" when there was no subject.
const char *detail_reason_word(const CentreSuggestion &suggestion);

} // namespace vemora
