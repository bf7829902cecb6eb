// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

namespace vemora {

// What a walk over a PNG's chunks by their lengths finds, inflating nothing
// and reading no chunk body but the header's.
struct PngChunks {
    bool png = false;          // the signature, then a header chunk
    bool reached_end = false;  // the walk came to the end chunk
    bool has_exif = false;     // an EXIF chunk anywhere, before the pixels or after
    std::uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    std::uint64_t pixel_data_bytes = 0; // the image data chunks' lengths, added up

    // Whether the compressed pixel data could inflate to the rows the
    // header claims. Padding elsewhere in the file does not count: a
    // picture that fails must cost what its data holds, not its claim.
    bool data_can_hold_rows() const;
};

// Reads size bytes at offset; false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t offset, unsigned char *bytes, std::size_t size)>;
PngChunks walk_png_chunks(const ReadAt &read_at);

// From a stdio file, which is put back at its start.
PngChunks walk_png_chunks(std::FILE *file);
// From a descriptor, by positioned reads that leave its offset alone.
PngChunks walk_png_chunks_at(int fd);

} // namespace vemora
