// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/mosaic_svg.h"

#include "colour/detail_area.h"
#include "util/host_window.h"

#include <charconv>
#include <cstring>

namespace vemora {

// Streams a coloured net to a byte sink as SVG text. The constructor writes the root element's
// opening, add_group opens the group, append_rect adds shapes, and finish closes both and delivers
// the rest, so the calls must come in that order. Text collects in one buffer that is passed on
// after a rect takes it to the chunk size.
MosaicSvg::MosaicSvg(int width, int height, ByteSink sink)
    : sink_(std::move(sink))
{
    // The size is tested after a whole rect is appended, so the buffer can pass the chunk size by
    // one rect; the extra 256 bytes hold that without reallocating.
    buffer_.reserve(kChunkSize + 256);
    append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    append_int(width);
    append("\" height=\"");
    append_int(height);
    append("\">\n");
}

void MosaicSvg::add_group(const char *id, const char *fill)
{
    append("<g id=\"");
    append(id);
    append("\" fill=\"");
    append(fill);
    append("\">\n");
    groupOpen_ = true;
}

void MosaicSvg::append_rect(int x, int y, int width, int height, int red, int green, int blue)
{
    append("<rect x=\"");
    append_int(x);
    append("\" y=\"");
    append_int(y);
    append("\" width=\"");
    append_int(width);
    append("\" height=\"");
    append_int(height);
    append("\" fill=\"rgb(");
    append_int(red);
    append(", ");
    append_int(green);
    append(", ");
    append_int(blue);
    append(")\"/>\n");
    flush_if_full();
}

void MosaicSvg::finish()
{
    if (groupOpen_)
        append("</g>\n");
    append("</svg>\n");
    // The sink must use or copy the bytes during the call, since the buffer is cleared right
    // after.
    sink_(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void MosaicSvg::append(const char *text, std::size_t size) { buffer_.append(text, size); }

void MosaicSvg::append(const char *text) { append(text, std::strlen(text)); }

void MosaicSvg::append_int(int value)
{
    // The longest int takes 11 characters, so the conversion cannot fail. to_chars adds no
    // terminator; the length comes from its end pointer.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    buffer_.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

void MosaicSvg::flush_if_full()
{
    if (buffer_.size() >= kChunkSize) {
        sink_(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
}

void write_mosaic_svg(const cv::Mat &bgr, const LayerTable &table, const std::vector<BlockColour> &colours,
                      const ByteSink &sink, const HostWindow &host)
{
    MosaicSvg svg(bgr.cols, bgr.rows, sink);
    svg.add_group("shapes", "red");
    // Runs on across layers, so colours must hold one entry per block, in table order from layer
    // 1.
    std::size_t blockNumber = 0;
    for (std::size_t k = 0; k < table.size(); ++k) {
        stop_if_cancelled(host);
        if (k == 0) {
            const cv::Rect area = detail_rect(bgr, table[0].rect_list.front());
            for (int y = area.y; y < area.y + area.height; ++y) {
                // Three bytes per pixel in blue, green, red order, which is why px[2] is passed
                // first as red.
                const std::uint8_t *px = bgr.ptr<std::uint8_t>(y) + 3 * area.x;
                for (int x = area.x; x < area.x + area.width; ++x, px += 3)
                    svg.append_rect(x, y, 1, 1, px[2], px[1], px[0]);
            }
            continue;
        }
        for (const RectPair &block : table[k].rect_list) {
            const PackedColor c = colours[blockNumber++].color;
            // The bottom-right is exclusive, so plain differences give width and height: 95 to 100
            // is 5 wide.
            svg.append_rect(block.tl.x, block.tl.y, block.br.x - block.tl.x, block.br.y - block.tl.y, red_of(c),
                            green_of(c), blue_of(c));
        }
    }
    svg.finish();
}

} // namespace vemora
