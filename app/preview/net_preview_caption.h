// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview/net_preview_sketch.h"
#include "net/net_parameters.h"

#include <QString>

namespace vemora::preview {

// The caption under a net the conversion accepts: its rows and blocks,
// the values it uses differently from what was typed, and whether the
// colours shown are the approximate ones. The words are in the language of
// the installed translator (context "NetPreview"); german only chooses the
// number separators.
QString net_caption(const NetPlan &plan, const NetParameters &params, bool showColours, bool german);

// What the preview says without a picture: the reason given, or an invitation.
QString no_picture_caption(const QString &reason);

} // namespace vemora::preview
