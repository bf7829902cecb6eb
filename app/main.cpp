// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_entry.h"
#include "input/pixel_ceiling.h"
#include "util/opencv_setup.h"

// Both set-up calls come before run_vemora(), whose result is the exit code.
int main(int argc, char *argv[])
{
    vemora::reexec_with_pixel_ceiling(argv);
    vemora::set_up_opencv();
    return run_vemora(argc, argv);
}
