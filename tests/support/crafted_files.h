// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <string>
#include <vector>

namespace vemora::testing {

using Bytes = std::vector<unsigned char>;

Bytes encode(const cv::Mat &picture, const std::string &extension);
Bytes first_half(const Bytes &bytes);
// A PNG that is only a header claiming width x height pixels.
Bytes png_header_only(unsigned width, unsigned height);
// A small valid JPEG whose frame header claims width x height pixels.
Bytes jpeg_claiming(unsigned width, unsigned height);
// A JPEG of the picture whose EXIF orientation tag says "rotate 90 clockwise".
Bytes jpeg_rotated_by_exif(const cv::Mat &picture);
// A JPEG of the picture with an EXIF block holding the orientation tag given.
Bytes jpeg_with_orientation(const cv::Mat &picture, unsigned char orientation);
// A TIFF header whose one directory entry is the orientation tag given.
Bytes tiff_orientation(unsigned char orientation, bool bigEndian = true);
// The JPEG with an APP1 block of the data given put first after its start.
Bytes with_app1(const Bytes &jpeg, const Bytes &data);
// A kind of JPEG libjpeg writes.
struct JpegKind {
    const char *name;
    int components;
    int hSampling, vSampling; // of the first component
    bool progressive = false;
    int restartRows = 0;
    int quality = 85;
};
// A JPEG of the picture (its green channel for one component), written with libjpeg.
void write_jpeg_kind(const std::string &path, const JpegKind &kind, const cv::Mat &bgr);
// The PNG with a chunk of the type and data given put just before its end.
Bytes with_last_chunk(const Bytes &png, const char *type, const Bytes &data);
struct CraftedFile {
    std::string name; // with the extension of its format
    Bytes bytes;
};
// One tiny file per format the decoder reads, each a header claiming
// width x height pixels with (next to) no pixel data behind it.
std::vector<CraftedFile> headers_claiming(unsigned width, unsigned height);

void write_bytes(const std::string &path, const Bytes &bytes);
Bytes read_bytes(const std::string &path);

} // namespace vemora::testing
