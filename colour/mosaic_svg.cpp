/*
 * Writes an SVG of filled rectangles as a stream: text collects in one buffer that goes to the
 * sink in chunks, so memory use does not grow with the number of blocks. The constructor writes
 * the opening tag, add_group and append_rect follow, and finish must come last, since it closes
 * the tags and hands over the remainder.
 */
#include "colour/mosaic_svg.h"

#include <charconv>
#include <cstring>

namespace vemora {

MosaicSvg::MosaicSvg(int width, int height, ByteSink sink)
    : sink_(std::move(sink))
{
    // The spare 256 bytes hold the rectangle that crosses the limit, at most 54 fixed characters
    // plus seven numbers of 11, so the buffer need not grow.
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
    // id and fill go in unescaped, so they must already be valid attribute text.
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
    sink_(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void MosaicSvg::append(const char *text, std::size_t size) { buffer_.append(text, size); }

void MosaicSvg::append(const char *text) { append(text, std::strlen(text)); }

void MosaicSvg::append_int(int value)
{
    // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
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

} // namespace vemora
