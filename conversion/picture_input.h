#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace vemora {

// Pictures with more pixels than this are refused before they are decoded.
constexpr std::int64_t kPixelCeiling = 933'120'000; // 43,200 x 21,600

struct DecodedPicture {
    cv::Mat image;     // 8-bit BGR; empty on failure
    std::string error; // a message for the user; empty on success
};

// Decodes the picture at path once, as 8-bit three-channel BGR: greyscale,
// palette, 16-bit and alpha pictures become plain colour pictures and a
// JPEG's orientation tag is applied. Refuses paths that name no regular
// file, undecodable files and pictures above the pixel ceiling.
DecodedPicture decode_picture(const std::string &path);
// The same for a file already in memory; path only names it in messages.
DecodedPicture decode_picture_bytes(const std::vector<unsigned char> &bytes, const std::string &path);

// True for a JPEG whose end marker is missing after its first scan.
bool is_cut_off_jpeg(const std::vector<unsigned char> &bytes);

// Makes OpenCV's decoders refuse pictures above the ceiling. OpenCV reads
// the limit once, at its first decode, so this must run before any picture
// is read; decode_picture calls it, and programs call it at start-up. Only
// the first call counts (a fuzzer lowers the ceiling to stay in memory).
void install_pixel_ceiling(std::int64_t pixels = kPixelCeiling);

// The output file stem of an input path: the base name without its last
// extension ("photo.jpg" gives "photo", "photo" stays "photo", ".png" gives "").
std::string file_stem(const std::string &path);

} // namespace vemora
