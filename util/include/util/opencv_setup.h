// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vemora {

// Sets OpenCV up as these programs use it; call once, from main, before
// any other OpenCV call:
// - its parallel loops run on fan_out's threads (run_opencv_loops_on_fan_out);
// - OpenCL is off. Nothing here hands OpenCV a UMat, so OpenCL would never
//   run a kernel, yet the cascades' scans and several imgproc calls ask
//   whether it may, and the first asking thread looks for a runtime: a few
//   milliseconds of failed library lookups on a machine without one, and on
//   one with a GPU driver, that driver's start.
void set_up_opencv();

} // namespace vemora
