// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of one conversion: only the work that no conversion can skip,
// with the same libraries and settings.
//
//   vemora-floor INPUT OUTPUT_DIR
//     The blank floor. Decodes the picture once, encodes a one-channel PNG of
//     its size (the net image's shape) and a three-channel PNG of its size
//     (the colour output's shape) the way every output PNG is encoded, and
//     writes both the way every output is written. The two pictures are
//     blank: no content is cheaper to encode, so the floor stays a lower
//     bound whatever the mosaic looks like.
//
//   vemora-floor --tight INPUT OUTPUT_DIR NET_PNG COLOUR_PNG SVG
//     The tight floor: the least a conversion with these very outputs can
//     cost. First, off the clock, reads back a conversion's net PNG, colour
//     PNG and SVG; then decodes the input as the conversion does, encodes the
//     two pictures with the conversion's encoder and settings and writes them
//     and the SVG's bytes, on one thread, straight into plain files. Prints
//     the seconds the read-back took, for the benchmark to take off the
//     process's wall time.
#include "output/output_set.h"
#include "input/picture_input.h"
#include "output/png_encoding.h"
#include "cheapest_decode.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

int blank_floor(const std::string &input, const std::string &dir)
{
    const cv::Mat picture = cv::imread(input, cv::IMREAD_COLOR);
    if (picture.empty()) {
        std::fprintf(stderr, "vemora-floor: cannot decode %s\n", input.c_str());
        return 1;
    }
    try {
        vemora::OutputSet outputs;
        outputs.add(dir + "/floor_1.png").write(vemora::encode_png(cv::Mat::zeros(picture.size(), CV_8UC1)));
        outputs.add(dir + "/floor_3.png").write(vemora::encode_png(cv::Mat::zeros(picture.size(), CV_8UC3)));
        outputs.commit();
    } catch (const vemora::ProblemThrown &e) {
        std::fprintf(stderr, "vemora-floor: %s\n", e.problem.text().c_str());
        return 1;
    }
    return 0;
}

// Writes bytes to a plain file: no temporary, no sync.
bool write_plain(const std::string &path, const void *data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, p, size);
        if (written <= 0) {
            ::close(fd);
            return false;
        }
        p += written;
        size -= static_cast<std::size_t>(written);
    }
    return ::close(fd) == 0;
}

bool read_all(const std::string &path, std::string &bytes)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    bytes.resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

int tight_floor(char *argv[])
{
    const std::string input = argv[0], dir = argv[1];
    const auto start = std::chrono::steady_clock::now();
    const cv::Mat net = cv::imread(argv[2], cv::IMREAD_UNCHANGED);
    const cv::Mat colour = cv::imread(argv[3], cv::IMREAD_UNCHANGED);
    std::string svg;
    if (net.empty() || colour.empty() || !read_all(argv[4], svg) || svg.empty()) {
        std::fprintf(stderr, "vemora-floor: cannot read back the outputs\n");
        return 1;
    }
    const std::chrono::duration<double> readBack = std::chrono::steady_clock::now() - start;

    if (const vemora::DecodedPicture decoded = decode_as_the_conversion_can(input); !decoded) {
        std::fprintf(stderr, "vemora-floor: %s\n", decoded.problem().text().c_str());
        return 1;
    }
    try {
        const Bytes netPng = vemora::encode_png(net);
        const Bytes colourPng = vemora::encode_png(colour);
        if (!write_plain(dir + "/floor_net.png", netPng.data(), netPng.size())
            || !write_plain(dir + "/floor_colour.png", colourPng.data(), colourPng.size())
            || !write_plain(dir + "/floor.svg", svg.data(), svg.size())) {
            std::fprintf(stderr, "vemora-floor: cannot write into %s: %s\n", dir.c_str(), std::strerror(errno));
            return 1;
        }
    } catch (const vemora::ProblemThrown &e) {
        std::fprintf(stderr, "vemora-floor: %s\n", e.problem.text().c_str());
        return 1;
    }
    std::printf("%.4f\n", readBack.count());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3)
        return blank_floor(argv[1], argv[2]);
    if (argc == 7 && std::strcmp(argv[1], "--tight") == 0)
        return tight_floor(argv + 2);
    std::fprintf(stderr, "usage: vemora-floor INPUT OUTPUT_DIR\n"
                         "       vemora-floor --tight INPUT OUTPUT_DIR NET_PNG COLOUR_PNG SVG\n");
    return 2;
}
