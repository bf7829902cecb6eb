// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversion/output_kinds.h"

#include "output_table.h"

#include "input/picture_input.h"
#include "output/mosaic_svg.h"

#include <filesystem>

namespace vemora {

namespace {

void write_net_png(const MosaicParts &parts, OutputSet::File &file, HostWindow &)
{
    file.write(parts.net_png());
}

void write_colour_png(const MosaicParts &parts, OutputSet::File &file, HostWindow &)
{
    file.write(parts.colour_png());
}

void write_svg(const MosaicParts &parts, OutputSet::File &file, HostWindow &host)
{
    write_mosaic_svg(parts.picture, parts.net.rect_layer_info, parts.block_colours,
                     [&file](const char *data, std::size_t size) { file.write(data, size); }, host, parts.svg_detail);
}

// A mosaic video is written frame by frame by the video pipeline into its
// file of the set; it has no writer run from a picture's parts.
void write_nothing(const MosaicParts &, OutputSet::File &, HostWindow &) {}

// The one table of output kinds. Adding a kind is a row here and its writer.
// The video's suffix is followed by the container's extension.
const OutputKindRow kOutputKinds[] = {
    {OutputKind::Net, "_net.png", write_net_png, false, MediaKind::Picture},
    {OutputKind::Colour, "_color_output.png", write_colour_png, false, MediaKind::Picture},
    {OutputKind::Svg, "_output.svg", write_svg, true, MediaKind::Picture},
    {OutputKind::Video, "_mosaic.", write_nothing, true, MediaKind::Video},
};

// The one table of containers. FFmpeg would write m4v with its ipod muxer,
// which takes fewer sound codecs than mp4.
const std::vector<ContainerRow> kContainers{
    {"mp4", nullptr, false, true},
    {"m4v", "mp4", false, true},
    {"mov", nullptr, false, false},
    {"mkv", nullptr, true, false},
};

std::string lower_case(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

const OutputKindRow &output_kind_row(OutputKind kind)
{
    for (const OutputKindRow &row : kOutputKinds)
        if (row.kind == kind)
            return row;
    return kOutputKinds[0]; // every kind has a row
}

const char *output_suffix(OutputKind kind) { return output_kind_row(kind).suffix; }

std::vector<OutputKind> output_kinds_for(MediaKind media)
{
    std::vector<OutputKind> kinds;
    for (const OutputKindRow &row : kOutputKinds)
        if (row.media == media)
            kinds.push_back(row.kind);
    return kinds;
}

const std::vector<ContainerRow> &container_rows() { return kContainers; }

const ContainerRow &container_row(const std::string &extension)
{
    for (const ContainerRow &row : kContainers)
        if (extension == row.extension)
            return row;
    return kContainers.back();
}

std::string video_extension(const std::string &image_path)
{
    const std::string extension = lower_case(std::filesystem::path(image_path).extension().native());
    return container_row(extension.empty() ? extension : extension.substr(1)).extension;
}

OutputFiles output_files_for(const std::string &output_dir, const std::string &image_path, MediaKind media)
{
    const std::filesystem::path folder(output_dir);
    const std::string stem = file_stem(image_path);
    OutputFiles files;
    for (OutputKind kind : output_kinds_for(media)) {
        std::string name = stem + output_suffix(kind);
        if (kind == OutputKind::Video)
            name += video_extension(image_path);
        files.push_back({kind, (folder / name).native()});
    }
    return files;
}

std::string output_paths_text(const OutputFiles &files)
{
    std::string text;
    for (const OutputFile &file : files)
        text += (text.empty() ? "" : ", ") + file.path;
    return text;
}

std::string output_path_of(const OutputFiles &files, OutputKind kind)
{
    for (const OutputFile &file : files)
        if (file.kind == kind)
            return file.path;
    return {};
}

} // namespace vemora
