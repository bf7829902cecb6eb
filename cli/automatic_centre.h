// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/conversion.h"

#include <string>

namespace vemora {

// The centre chooser of --center auto: the largest face, else the most
// salient region, else the middle, moved inside where the detail area
// would not fit. An empty cascade path looks where VEMORA_FACE_CASCADE or
// Debian puts the face detector's cascade.
CentreChooser automatic_centre_chooser(const std::string &cascade_path);

} // namespace vemora
