// SPDX-License-Identifier: GPL-3.0-or-later
// A PNG whose header claims far more pixels than its data can hold costs
// what its data holds: it is refused before anything of the claimed size is
// made, even when padding elsewhere makes the file look large enough.
#include "conversion/conversion.h"
#include "input/picture_input.h"
#include "util/host_window.h"

#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

// clang says so through __has_feature, gcc through __SANITIZE_ADDRESS__.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEMORA_ADDRESS_SANITIZER
#endif
#endif

using namespace vemora;

namespace {

std::string big_endian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string chunk(const std::string &type, const std::string &data)
{
    const std::string body = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(body.data()), static_cast<uInt>(body.size())));
    return big_endian(static_cast<std::uint32_t>(data.size())) + body + big_endian(crc);
}

// An 8-bit RGB header of that size, padding in an ancillary chunk, a short
// run of pixel data, the end.
std::string png_claiming(std::uint32_t side, std::size_t padding, std::size_t pixelData)
{
    const std::string header = big_endian(side) + big_endian(side) + std::string{8, 2, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("zzZz", std::string(padding, 'z'))
           + chunk("IDAT", std::string(pixelData, '\0')) + chunk("IEND", "");
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class PngClaims : public ::testing::Test {
protected:
    std::string path(const char *name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PngClaims, AHeaderItsDataCannotFillIsRefusedOnBothPaths)
{
    const std::string bloated = path("bloated.png");
    write_file(bloated, png_claiming(30000, 2'600'000, 100));
    const DecodedPicture decoded = decode_picture(bloated);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.problem().code, ProblemCode::Undecodable);

    // The conversion, in a process of its own with little memory: it must
    // refuse the picture, not run out of memory or be killed.
#if defined(__SANITIZE_ADDRESS__) || defined(VEMORA_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    ConversionRequest request;
    request.image_path = bloated;
    request.output_dir = dir.path().toStdString();
    request.center_in_middle = request.detail_from_size = true;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{300u << 20, 300u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        SilentHost host;
        const ConversionOutcome outcome = convert_picture(request, host);
        ::_exit(outcome.problem && outcome.problem->code == ProblemCode::Undecodable ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the conversion was killed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the conversion did not refuse the picture as unreadable";
}

// Deflate's best is a little over a thousand to one: a black picture, the
// best case for it, still decodes.
TEST_F(PngClaims, ThePicturesDeflatePacksBestStillDecode)
{
    const std::string black = path("black.png");
    ASSERT_TRUE(cv::imwrite(black, cv::Mat::zeros(2000, 3000, CV_8UC3), {cv::IMWRITE_PNG_COMPRESSION, 9}));
    const DecodedPicture decoded = decode_picture(black);
    ASSERT_TRUE(decoded.ok()) << decoded.problem().text();
    EXPECT_EQ(decoded.value().size(), cv::Size(3000, 2000));
    SilentHost host;
    ConversionRequest request;
    request.image_path = black;
    request.output_dir = dir.path().toStdString();
    request.center_in_middle = request.detail_from_size = true;
    const ConversionOutcome outcome = convert_picture(request, host);
    EXPECT_TRUE(outcome.ok()) << outcome.error_text();
}
