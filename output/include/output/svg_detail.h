// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vemora {

// How the mosaic SVG holds the detail area: a 1 x 1 rect per pixel, or one
// embedded PNG drawn pixelated, the same picture at a fraction of the size
// (a rect per pixel is what a reader walking the rects expects; a large
// detail area makes it heavy for editors and past librsvg's element limit).
enum class SvgDetail { Rects, Image };

} // namespace vemora
