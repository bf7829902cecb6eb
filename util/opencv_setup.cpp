// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/opencv_setup.h"

#include "util/opencv_loops.h"

#include <opencv2/core/ocl.hpp>

#include <cstdlib>
#include <optional>
#include <string>

namespace vemora {

namespace {

// OpenCV decides once whether OpenCL is there, from this variable when it
// says "disabled"; the variable is put back afterwards so that a program
// the window starts (a file manager showing the outputs) sees the user's.
void turn_opencl_off()
{
    constexpr const char *kRuntime = "OPENCV_OPENCL_RUNTIME";
    const char *users = std::getenv(kRuntime);
    const std::optional<std::string> kept = users ? std::optional<std::string>(users) : std::nullopt;
    ::setenv(kRuntime, "disabled", 1);
    cv::ocl::haveOpenCL();
    if (kept)
        ::setenv(kRuntime, kept->c_str(), 1);
    else
        ::unsetenv(kRuntime);
}

} // namespace

void set_up_opencv()
{
    turn_opencl_off();
    run_opencv_loops_on_fan_out();
}

} // namespace vemora
