// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "colour/colour_mode.h"
#include "net/geometry.h"
#include "net/net_generator.h"

#include <QImage>

namespace vemora::preview {

// The mosaic a conversion would paint, approximated on the scaled copy:
// every built block of layers 1 and up is mapped into the copy and filled
// with its colour in the given mode; the detail area and the rings whose
// blocks were not built keep the copy's pixels. Random draws with a fixed
// seed, so the same net always gives the same picture.
QImage approximate_mosaic(const QImage &scaled, ImageSize full, const LayerTable &layers, ColourMode mode);

} // namespace vemora::preview
