// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "net/geometry.h"
#include "net/growth_type.h"

#include <QString>

namespace vemora::gui {

// The parameter fields of the form, as typed.
struct ParameterFields {
    QString x;
    QString y;
    QString detail;
    QString increment;
    QString firstRow;
};

// The fields after a picture was chosen, and what changed in them.
struct PictureFit {
    ParameterFields fields;
    bool filled = false;       // an empty field took the picture's default
    bool centreMoved = false;  // a centre outside the picture went to its middle
    bool detailChanged = false; // a detail area that no longer fit was set anew
};

// Fits the fields to a newly chosen picture: every empty field takes the
// default a conversion would use for it, a centre outside the picture moves
// to its middle, and a detail area that no longer fits around the centre
// becomes the default, or the largest that fits there if the default does
// not. Typed values that still fit, and text that is no number, stay as
// they are: the checks speak about those.
PictureFit fit_to_picture(const ParameterFields &fields, ImageSize picture, GrowthType growth);

// The increment field after the growth switched: the other growth's default
// becomes this growth's default; anything else typed stays.
QString increment_for_growth(const QString &increment, GrowthType growth);

} // namespace vemora::gui
