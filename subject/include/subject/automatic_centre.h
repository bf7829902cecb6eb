// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "conversion/conversion.h"

#include <string>

namespace vemora {

// How --center auto (and --detail auto) choose.
struct AutomaticCentre {
    std::string cascade_path;      // empty: where VEMORA_FACE_CASCADE or Debian puts the face cascade
    bool detail_from_subject = false; // --detail auto: size the detail area to the subject
};

// The centre chooser of --center auto: the largest face, else the largest
// cat face, else the most salient region, else the middle, moved inside
// where the detail area would not fit.
CentreChooser automatic_centre_chooser(const AutomaticCentre &how);
CentreChooser automatic_centre_chooser(const std::string &cascade_path);

// The same choice made from a reduced decode of a large JPEG
// (read_reduced_suggestion_copy) while the conversion decodes the picture
// row by row.
CentreReader automatic_centre_reader(const AutomaticCentre &how);

// Reads the cascades the choosers use now, once, so that processes forked
// afterwards find them read instead of each parsing them again.
void read_cascades_ahead(const AutomaticCentre &how) noexcept;

} // namespace vemora
