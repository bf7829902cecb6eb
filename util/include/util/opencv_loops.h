// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vemora {

// Runs OpenCV's parallel loops (resizing, colour conversion, the cascades'
// scans) on fan_out's threads instead of the thread pool OpenCV brings
// (Debian's is TBB's). That pool costs every process that first uses it
// tens of milliseconds to start (it loads two more libraries and reads the
// memory layout) and keeps its threads spinning after each loop, on cores
// our own threads want. set_up_opencv() calls it, before any other OpenCV call.
void run_opencv_loops_on_fan_out();

} // namespace vemora
