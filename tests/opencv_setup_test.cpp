// SPDX-License-Identifier: GPL-3.0-or-later
// OpenCV as the programs set it up: no OpenCL, on any thread, without
// opening a library to look for a runtime, and the user's environment left as it was.
#include "util/opencv_setup.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <opencv2/core/ocl.hpp>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What was opened, under its lock; made on first use, which may come
// before this file's own statics are.
struct Opened {
    std::mutex lock;
    std::vector<std::string> names;
};

Opened &opened()
{
    static Opened noted;
    return noted;
}

} // namespace

// Every library this process opens at run time, noted on its way to the
// real dlopen (OpenCV finds its OpenCL runtime through it).
extern "C" void *dlopen(const char *file, int mode)
{
    using Open = void *(*)(const char *, int);
    static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    {
        Opened &noted = opened();
        const std::lock_guard<std::mutex> hold(noted.lock);
        noted.names.emplace_back(file ? file : "");
    }
    return real(file, mode);
}

namespace vemora {
namespace {

TEST(OpenCvSetup, LeavesOpenClAloneOnEveryThread)
{
    {
        Opened &noted = opened(); // what the libraries opened as they started
        const std::lock_guard<std::mutex> hold(noted.lock);
        noted.names.clear();
    }
    ::setenv("OPENCV_OPENCL_RUNTIME", "/opt/vendor/libOpenCL.so", 1);
    set_up_opencv();
    EXPECT_STREQ(std::getenv("OPENCV_OPENCL_RUNTIME"), "/opt/vendor/libOpenCL.so");

    EXPECT_FALSE(cv::ocl::useOpenCL());
    bool elsewhere = true;
    std::thread([&elsewhere] { elsewhere = cv::ocl::useOpenCL(); }).join();
    EXPECT_FALSE(elsewhere);

    Opened &noted = opened();
    const std::lock_guard<std::mutex> hold(noted.lock);
    for (const std::string &file : noted.names)
        ADD_FAILURE() << "opened " << file;
}

} // namespace
} // namespace vemora
