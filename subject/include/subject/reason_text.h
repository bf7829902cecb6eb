// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "subject/centre_suggestion.h"

#include <string>

namespace vemora {

// The words in the parentheses of the batch program's line
// "centre X,Y (face, moved inside)": the reason, and whether the centre moved.
std::string reason_text(const CentreSuggestion &suggestion);

// The same for the window's German status line, UTF-8 encoded.
std::string reason_text_german(const CentreSuggestion &suggestion);

} // namespace vemora
