// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vemora {

// The size a picture is meant to be printed at: pixels per metre, or, when
// the file gives no unit, only the ratio of x to y.
struct PrintResolution {
    double x = 0;
    double y = 0;
    bool per_metre = true; // false: an aspect only
};

// What a picture file says beside its pixels, as the outputs carry it on.
struct PictureFacts {
    std::vector<unsigned char> icc;  // the ICC profile as stored; empty when untagged
    // The EXIF as a TIFF structure ("II*\0" or "MM\0*"), rewritten for a
    // picture written upright: Orientation 1, no thumbnail, none of a TIFF
    // file's own layout tags. Empty when the file has none.
    std::vector<unsigned char> exif;
    std::string xmp;                 // the XMP packet; empty when the file has none
    std::optional<PrintResolution> resolution;
    int orientation = 1;             // the EXIF orientation as stored, 1 to 8
    // A metadata block that could not be read and was left out (the
    // wording below); the pixels convert without it.
    std::vector<std::string> warnings;
};

// Reads the facts of the picture at path: with Exiv2 for JPEG, PNG, WebP
// and TIFF (plus libjpeg's JFIF density and libpng's pHYs, which Exiv2
// does not give), with libheif for HEIF and AVIF. EXIF's resolution in
// inches or centimetres wins over JFIF's density. Never throws: a damaged
// block is left out with a warning, an unreadable file gives no facts.
PictureFacts read_picture_facts(const std::string &path) noexcept;

// The warnings of a picture's facts, as English source texts of context
// "PictureInput", for a front to translate.
const char *metadata_unreadable_wording();
const char *grey_profile_converted_wording();
const char *cmyk_profile_converted_wording();

} // namespace vemora
