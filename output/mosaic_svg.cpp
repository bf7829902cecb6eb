// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/mosaic_svg.h"

#include "colour/detail_area.h"
#include "output/png_encoding.h"
#include "util/host_window.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace vemora {

// Streams a mosaic as SVG text: the constructor writes the header, add_group opens a group, the
// append methods add rects or an embedded PNG, and finish closes the document. Text collects in
// buffer_ and goes to the sink in pieces of about kChunkSize, so a large picture is not held whole
// as text. write_mosaic_svg drives this in table order: entry 0 gives the detail area, later
// entries the blocks, matched to their colours by a running count.
MosaicSvg::MosaicSvg(int width, int height, ByteSink sink)
    : sink_(std::move(sink))
{
    buffer_.reserve(kChunkSize + 256);
    append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    append_int(width);
    append("\" height=\"");
    append_int(height);
    append("\">\n");
}

// Call at most once per document: groupOpen_ is a flag, not a count, so finish closes a single
// group. The id and fill go out unescaped and must already be valid attribute text.
void MosaicSvg::add_group(const char *id, const char *fill)
{
    append("<g id=\"");
    append(id);
    append("\" fill=\"");
    append(fill);
    append("\" shape-rendering=\"crispEdges\">\n");
    groupOpen_ = true;
}

void MosaicSvg::append_rect(int x, int y, int width, int height, int red, int green, int blue)
{
    append_rect(x, y, width, height, red, green, blue, 255);
}

void MosaicSvg::append_rect(int x, int y, int width, int height, int red, int green, int blue, int alpha)
{
    append_box("<rect x=\"", x, y, width, height);
    append("\" fill=\"rgb(");
    append_int(red);
    append(", ");
    append_int(green);
    append(", ");
    append_int(blue);
    // An opaque rect gets no fill-opacity, so its text is the same through either overload. Alpha
    // 128 gives (256000 + 255) / 510 = 502, written as 0.502.
    if (alpha < 255) {
        // Three decimals, rounded; no alpha gives an exact half.
        const int thousandths = (std::max(alpha, 0) * 2000 + 255) / 510;
        // The largest alpha to get here, 254, gives 996, so the digit before the point is always
        // 0.
        const char opacity[] = {'0', '.', static_cast<char>('0' + thousandths / 100),
                                static_cast<char>('0' + thousandths / 10 % 10), static_cast<char>('0' + thousandths % 10)};
        append(")\" fill-opacity=\"");
        append(opacity, sizeof opacity);
        append("\"/>\n");
    } else {
        append(")\"/>\n");
    }
    flush_if_full();
}

// The PNG is stretched to the box whatever its own size, so pass one of width x height pixels to
// keep a picture pixel per unit.
void MosaicSvg::append_png_image(int x, int y, int width, int height, const std::vector<unsigned char> &png)
{
    append_box("<image x=\"", x, y, width, height);
    append("\" preserveAspectRatio=\"none\" image-rendering=\"pixelated\""
           " xmlns:xlink=\"http://www.w3.org/1999/xlink\" xlink:href=\"data:image/png;base64,");
    append_base64(png);
    append("\"/>\n");
    flush_if_full();
}

// Leaves the height attribute's quote open; the caller's next append must begin by closing it.
void MosaicSvg::append_box(const char *opening, int x, int y, int width, int height)
{
    append(opening);
    append_int(x);
    append("\" y=\"");
    append_int(y);
    append("\" width=\"");
    append_int(width);
    append("\" height=\"");
    append_int(height);
}

// Must come last: it hands over the text still below the chunk size, without which the document
// would be cut short.
void MosaicSvg::finish()
{
    if (groupOpen_)
        append("</g>\n");
    append("</svg>\n");
    sink_(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void MosaicSvg::append(const char *text, std::size_t size) { buffer_.append(text, size); }

void MosaicSvg::append(const char *text) { append(text, std::strlen(text)); }

void MosaicSvg::append_int(int value)
{
    char digits[16];
    // to_chars ignores the locale, so no digit grouping can slip in, and it writes no terminating
    // NUL, hence the length taken from result.ptr.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    buffer_.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

void MosaicSvg::append_base64(const std::vector<unsigned char> &bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t whole = bytes.size() / 3 * 3;
    char quad[4];
    for (std::size_t i = 0; i < whole; i += 3) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        quad[0] = kDigits[v >> 18];
        quad[1] = kDigits[(v >> 12) & 63];
        quad[2] = kDigits[(v >> 6) & 63];
        quad[3] = kDigits[v & 63];
        append(quad, 4);
        // Base64 of a large PNG would otherwise pile up in the buffer; a flush between quads may
        // split the attribute across sink calls, which the joined output does not show.
        flush_if_full();
    }
    if (const std::size_t left = bytes.size() - whole; left > 0) {
        // One or two bytes are left, padded with zero bits to a full quad: 4D 61 gives v = 4D6100,
        // digits 19, 22 and 4, so "TWE=". A single byte ends in "==".
        const std::uint32_t v = (std::uint32_t{bytes[whole]} << 16) | (left == 2 ? std::uint32_t{bytes[whole + 1]} << 8 : 0);
        quad[0] = kDigits[v >> 18];
        quad[1] = kDigits[(v >> 12) & 63];
        quad[2] = left == 2 ? kDigits[(v >> 6) & 63] : '=';
        quad[3] = '=';
        append(quad, 4);
    }
}

// The sink must use or copy the bytes before it returns, since the buffer is cleared and refilled
// afterwards.
void MosaicSvg::flush_if_full()
{
    if (buffer_.size() >= kChunkSize) {
        sink_(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
}

namespace {

// The detail area's pixels as the SVG shows them, a rect each.
void append_detail_rects(MosaicSvg &svg, const cv::Mat &picture, const cv::Rect &area)
{
    const int channels = picture.channels();
    for (int y = area.y; y < area.y + area.height; ++y) {
        // Pixels are 8-bit in OpenCV's blue, green, red order, so px[2] is passed as red. Anything
        // without four channels is stepped through as three.
        const std::uint8_t *px = picture.ptr<std::uint8_t>(y) + channels * area.x;
        if (channels == 4) {
            for (int x = area.x; x < area.x + area.width; ++x, px += 4)
                svg.append_rect(x, y, 1, 1, px[2], px[1], px[0], px[3]);
        } else {
            for (int x = area.x; x < area.x + area.width; ++x, px += 3)
                svg.append_rect(x, y, 1, 1, px[2], px[1], px[0]);
        }
    }
}

} // namespace

// Needs a non-empty rect list in entry 0 and one colour for each rect of the later entries, in
// table order.
void write_mosaic_svg(const cv::Mat &bgr, const LayerTable &table, const std::vector<BlockColour> &colours,
                      const ByteSink &sink, const HostWindow &host, SvgDetail detail)
{
    MosaicSvg svg(bgr.cols, bgr.rows, sink);
    svg.add_group("shapes", "red");
    std::size_t blockNumber = 0;
    for (std::size_t k = 0; k < table.size(); ++k) {
        stop_if_cancelled(host);
        if (k == 0) {
            const cv::Rect area = detail_rect(bgr, table[0].rect_list.front());
            if (area.empty())
                continue;
            if (detail == SvgDetail::Image)
                svg.append_png_image(area.x, area.y, area.width, area.height, encode_png(bgr(area)));
            else
                append_detail_rects(svg, bgr, area);
            continue;
        }
        for (const RectPair &block : table[k].rect_list) {
            // The count advances before the shown test: a hidden block still uses up its colour,
            // or every later block would take its neighbour's.
            const BlockColour &colour = colours[blockNumber++];
            if (!colour.shown)
                continue;
            const PackedColor c = colour.color;
            // br is exclusive: a block from x 8 to 12 is 4 wide.
            svg.append_rect(block.tl.x, block.tl.y, block.br.x - block.tl.x, block.br.y - block.tl.y, red_of(c),
                            green_of(c), blue_of(c), colour.alpha);
        }
    }
    svg.finish();
}

} // namespace vemora
