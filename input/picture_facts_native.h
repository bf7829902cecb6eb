// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "input/picture_facts.h"

#include <opencv2/core/mat.hpp>

#include <optional>
#include <string>

namespace vemora {

// The resolutions a container states itself, which Exiv2 does not give:
// a JPEG's JFIF density, a PNG's pHYs. Nothing when the file states none.
std::optional<PrintResolution> jfif_density(const std::string &path) noexcept;
std::optional<PrintResolution> png_phys(const std::string &path) noexcept;

// The facts of a HEIF or AVIF file, read with libheif; false when libheif
// cannot read the file.
bool read_heif_facts(const std::string &path, PictureFacts &facts) noexcept;

// A JPEG's EXIF block turned into the TIFF structure an output carries
// (Orientation 1, no thumbnail, no file layout tags); sets orientation.
// Empty when Exiv2 cannot read it.
std::vector<unsigned char> rewritten_exif(const unsigned char *tiff, std::size_t size, int &orientation);

} // namespace vemora
