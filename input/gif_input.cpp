// SPDX-License-Identifier: GPL-3.0-or-later
// GIFs through giflib: the first frame, on the logical screen it is placed on.
#include "still_readers.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vemora {

namespace {

struct Bytes {
    const unsigned char *data;
    std::size_t size;
    std::size_t at = 0;
};

int read_bytes(GifFileType *gif, GifByteType *into, int wanted)
{
    auto *bytes = static_cast<Bytes *>(gif->UserData);
    const std::size_t step = std::min(bytes->size - bytes->at, static_cast<std::size_t>(std::max(wanted, 0)));
    std::memcpy(into, bytes->data + bytes->at, step);
    bytes->at += step;
    return static_cast<int>(step);
}

struct CloseGif {
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using Gif = std::unique_ptr<GifFileType, CloseGif>;

Gif open_gif(Bytes &bytes)
{
    int error = 0;
    return Gif(DGifOpen(&bytes, read_bytes, &error));
}

// Skips an extension's blocks; a graphic control's transparent index (-1
// for none) goes to transparent, for the frame that follows.
bool read_extension(GifFileType *gif, int &transparent)
{
    int code = 0;
    GifByteType *block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        transparent = (block[1] & 0x01) ? block[4] : -1;
    while (block)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    return true;
}

// The rows of a frame in the order its data holds them: top to bottom, or
// the four passes of an interlaced frame.
std::vector<int> row_order(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            rows.push_back(y);
    return rows;
}

cv::Vec3b colour_at(const ColorMapObject *map, int index)
{
    if (index < 0 || index >= map->ColorCount)
        return {0, 0, 0};
    const GifColorType &c = map->Colors[index];
    return {c.Blue, c.Green, c.Red};
}

// The frame just described drawn over the screen. Its transparent pixels
// show the colour their index names, as a palette picture's do once alpha
// is dropped; a screen with alpha gives them none.
bool draw_frame(GifFileType *gif, int transparent, cv::Mat &screen)
{
    const GifImageDesc &desc = gif->Image;
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || desc.Width <= 0 || desc.Height <= 0)
        return false;
    const bool alpha = screen.channels() == 4;
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    for (const int y : row_order(desc.Height, desc.Interlace)) {
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK)
            return false;
        const int row = desc.Top + y;
        if (row < 0 || row >= screen.rows)
            continue;
        for (int x = 0; x < desc.Width; ++x) {
            const int col = desc.Left + x;
            if (col < 0 || col >= screen.cols)
                continue;
            const int index = line[static_cast<std::size_t>(x)];
            const cv::Vec3b colour = colour_at(map, index);
            if (alpha)
                screen.at<cv::Vec4b>(row, col) = {colour[0], colour[1], colour[2],
                                                  static_cast<unsigned char>(index == transparent ? 0 : 255)};
            else
                screen.at<cv::Vec3b>(row, col) = colour;
        }
    }
    return true;
}

bool skip_frame_data(GifFileType *gif)
{
    int code_size = 0;
    GifByteType *block = nullptr;
    if (DGifGetCode(gif, &code_size, &block) != GIF_OK)
        return false;
    while (block)
        if (DGifGetCodeNext(gif, &block) != GIF_OK)
            return false;
    return true;
}

// Walks the records up to the end: each frame, once described, goes to
// frame with its transparent index; it reads or skips the frame's data and
// says whether to walk on. False when the records cannot be read.
template <typename Frame>
bool walk_frames(GifFileType *gif, Frame frame)
{
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return false;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!read_extension(gif, transparent))
                return false;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK)
                return false;
            if (!frame(gif, transparent))
                return true;
            transparent = -1;
        } else {
            return type == TERMINATE_RECORD_TYPE;
        }
    }
}

} // namespace

DecodedPicture decode_gif_first_frame(const unsigned char *data, std::size_t size, const std::string &path,
                                      bool keepAlpha)
{
    const Problem unreadable{ProblemCode::Undecodable, {path}};
    Bytes bytes{data, size};
    const Gif gif = open_gif(bytes);
    if (!gif)
        return unreadable;
    if (gif->SWidth <= 0 || gif->SHeight <= 0)
        return unreadable;
    if (std::int64_t{gif->SWidth} * gif->SHeight > pixel_ceiling())
        return too_many_pixels(path);
    cv::Mat screen;
    walk_frames(gif.get(), [&screen, keepAlpha](GifFileType *g, int transparent) {
        // The screen around the frame has the background colour, and no
        // alpha where the frame has a transparent index.
        const cv::Vec3b background = g->SColorMap ? colour_at(g->SColorMap, g->SBackGroundColor) : cv::Vec3b();
        const bool alpha = keepAlpha && transparent >= 0;
        cv::Mat drawn(g->SHeight, g->SWidth, alpha ? CV_8UC4 : CV_8UC3,
                      cv::Scalar(background[0], background[1], background[2], 0));
        if (draw_frame(g, transparent, drawn))
            screen = drawn;
        return false;
    });
    if (screen.empty())
        return unreadable;
    return screen;
}

bool gif_declares_alpha(const unsigned char *data, std::size_t size)
{
    Bytes bytes{data, size};
    const Gif gif = open_gif(bytes);
    bool alpha = false;
    if (gif)
        walk_frames(gif.get(), [&alpha](GifFileType *, int transparent) {
            alpha = transparent >= 0;
            return false;
        });
    return alpha;
}

int gif_frame_count(const unsigned char *data, std::size_t size)
{
    Bytes bytes{data, size};
    const Gif gif = open_gif(bytes);
    if (!gif)
        return 0;
    int frames = 0;
    walk_frames(gif.get(), [&frames](GifFileType *g, int) {
        ++frames;
        return skip_frame_data(g);
    });
    return frames;
}

} // namespace vemora
