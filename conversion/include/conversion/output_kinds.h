// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace vemora {

// The kinds of file a conversion writes. Each kind has one row in the table
// of output kinds (output_kinds.cpp): its name suffix and how it is written.
enum class OutputKind { Net, Colour, Svg, Video };

// What an input is: a picture, or a video whose frames each become a mosaic.
enum class MediaKind { Picture, Video };

// One file of a conversion: its kind and its path.
struct OutputFile {
    OutputKind kind;
    std::string path;
};
using OutputFiles = std::vector<OutputFile>;

// What follows the stem in the name of a file of this kind: "_net.png".
const char *output_suffix(OutputKind kind);

// The kinds a conversion of this input writes, in the order they are named
// to the user. A picture gets the net PNG, the colour PNG and the SVG; a
// video gets the mosaic video alone.
std::vector<OutputKind> output_kinds_for(MediaKind media = MediaKind::Picture);

// The files a conversion of this input writes into that folder: the input's
// stem with each kind's suffix. An empty folder names the bare file names.
OutputFiles output_files_for(const std::string &output_dir, const std::string &image_path,
                             MediaKind media = MediaKind::Picture);

// A container a mosaic video is written in: one row of the table of
// containers (output_kinds.cpp). A further container is one more row there.
struct ContainerRow {
    const char *extension; // in lower case, without the point
    // FFmpeg's muxer for it; null where FFmpeg's guess from the file name is right.
    const char *muxer;
    // Holds any file and picture of the input as an attachment.
    bool holds_attachments;
    // Holds the cover pictures (JPEG, PNG, BMP) of an input of the MP4 and
    // QuickTime family, as a picture stream.
    bool holds_mp4_covers;
};

// Every container, in the order the help names them. Each is kept for an
// input of its own extension; the last, which holds every stream kind,
// takes every other input.
const std::vector<ContainerRow> &container_rows();

// The row of the container with that extension (as video_extension gives
// it); the last row for any other.
const ContainerRow &container_row(const std::string &extension);

// The container a mosaic video is written in, as its file extension: the
// input's own (in lower case) for a container of the table, mkv, the table's
// last, for any other.
std::string video_extension(const std::string &image_path);

// The paths, in order, joined by ", ": how the outputs are named in lines.
std::string output_paths_text(const OutputFiles &files);

// The path of the file of this kind; empty when there is none.
std::string output_path_of(const OutputFiles &files, OutputKind kind);

} // namespace vemora
