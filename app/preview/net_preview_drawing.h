// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview/net_preview_sketch.h"

class QPainter;

namespace vemora::preview {

// Paints a sketched net with the painter's transform mapping full-picture
// pixels to the device, scale device pixels to one picture pixel. Rings
// whose blocks are too narrow to tell apart show only their outline, and
// outlines closer than a couple of device pixels to the last one drawn are
// left out, so a net of many thin rings still shows its structure. Only
// the blocks actually drawn are converted for the painter, so the cost
// follows what shows, not the size of the net.
void draw_net(QPainter &painter, const NetSketch &sketch, ImageSize full, double scale);

} // namespace vemora::preview
