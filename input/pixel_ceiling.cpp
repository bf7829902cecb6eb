// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/pixel_ceiling.h"

#include "util/number_text.h"

#include <opencv2/core/utils/logger.hpp>

#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace vemora {

namespace {

// Set for the one exec, so that a program whose limit still does not hold
// afterwards runs on instead of starting itself over and over.
constexpr const char *kRestarted = "VEMORA_RESTARTED_FOR_PIXEL_CEILING";

std::int64_t installedCeiling = kPixelCeiling;

} // namespace

void install_pixel_ceiling(std::int64_t pixels)
{
    static std::once_flag once;
    std::call_once(once, [pixels] {
        installedCeiling = pixels;
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    });
}

std::int64_t pixel_ceiling() { return installedCeiling; }

Problem too_many_pixels(const std::string &path)
{
    return {ProblemCode::TooManyPixels, {path, with_thousands(installedCeiling)}};
}

void reexec_with_pixel_ceiling(char **argv, std::int64_t pixels)
{
    install_pixel_ceiling(pixels);
    const std::string wanted = std::to_string(pixels);
    const char *limit = std::getenv(kOpenCvPixelLimit);
    const bool restarted = std::getenv(kRestarted) != nullptr;
    ::unsetenv(kRestarted); // programs this one starts decide for themselves
    if ((limit != nullptr && wanted == limit) || restarted || argv == nullptr || argv[0] == nullptr)
        return;
    ::setenv(kOpenCvPixelLimit, wanted.c_str(), 1);
    ::setenv(kRestarted, "1", 1);
    ::execv("/proc/self/exe", argv);
    ::unsetenv(kRestarted);
}

} // namespace vemora
