// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures that carry a colour profile, EXIF, XMP or a resolution, written
// at test time by libjpeg, libpng and Exiv2 (never by the code under test),
// and the PNG chunks of an output, read back.

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vemora::testing {

using Bytes = std::vector<unsigned char>;

Bytes file_bytes(const std::string &path);

// A JPEG written by libjpeg at quality 100: 8-bit BGR, grey, or CMYK
// samples (which libjpeg marks with Adobe's marker); density_unit and
// density as JFIF states them (0: no unit).
void write_jpeg(const std::string &path, const cv::Mat &pixels, int density_unit = 0, int x_density = 1,
                int y_density = 1);

// A PNG written by libpng: 8-bit BGR, with an iCCP and a pHYs when given.
struct PngPhysIn {
    std::uint32_t x, y;
    int unit; // 0 none, 1 metre
};
void write_png(const std::string &path, const cv::Mat &bgr, const Bytes &icc, std::optional<PngPhysIn> phys);

// What Exiv2 writes into a picture file: a profile, EXIF tags given as
// key and value text, an XMP packet.
struct Tags {
    Bytes icc;
    std::vector<std::pair<std::string, std::string>> exif;
    std::string xmp;
};
void write_tags(const std::string &path, const Tags &tags);

// EXIF tags as a TIFF structure, encoded by Exiv2 (for a HEIF's Exif block).
Bytes exif_block(const std::vector<std::pair<std::string, std::string>> &tags);

// What Exiv2 reads back from a file.
struct ReadBack {
    Bytes icc;
    std::vector<std::pair<std::string, std::string>> exif; // key, value as text
    std::string xmp;
    std::string exif_value(const std::string &key) const;  // "" when missing
};
ReadBack read_tags(const std::string &path);

// A PNG's chunks in order, and those libpng reads back.
struct Chunk {
    std::string type;
    Bytes data;
};
std::vector<Chunk> png_chunks(const std::string &path);
std::vector<std::string> chunk_types(const std::vector<Chunk> &chunks);
// The iCCP's profile as libpng reads it (it checks the profile against
// the colour type), the pHYs, and whether libpng read the file without an
// error or a warning.
struct LibpngReadBack {
    bool clean = false;
    Bytes icc;
    std::optional<PngPhysIn> phys;
    Bytes exif;
    std::string xmp;
};
LibpngReadBack read_with_libpng(const std::string &path);

// Colours through Little CMS, for expectations: 8-bit pixels of the
// profile (BGR for RGB, one channel for grey, CMYK as Adobe stores it,
// inverted) to sRGB BGR, relative colorimetric.
cv::Mat lcms_to_srgb(const Bytes &icc, const cv::Mat &pixels);

// Profiles for fixtures: Little CMS's grey with gamma 1.8 and D50 white,
// a CMYK profile with a made-up ink model as its AToB0 table, Display P3
// (its primaries, D65 and the sRGB curve).
Bytes grey_profile();
Bytes display_p3_profile();
Bytes cmyk_profile();

} // namespace vemora::testing
