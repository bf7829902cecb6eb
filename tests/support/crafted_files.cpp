#include "support/crafted_files.h"

#include <opencv2/imgcodecs.hpp>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vemora::testing {

namespace {

std::uint32_t crc32(const unsigned char *data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32(Bytes &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

} // namespace

Bytes encode(const cv::Mat &picture, const std::string &extension)
{
    Bytes bytes;
    if (!cv::imencode(extension, picture, bytes))
        throw std::runtime_error("could not encode a test picture as " + extension);
    return bytes;
}

Bytes first_half(const Bytes &bytes) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)); }

Bytes png_header_only(unsigned width, unsigned height)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&png](const char *type, const Bytes &data) {
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        put32(png, static_cast<std::uint32_t>(data.size()));
        png.insert(png.end(), body.begin(), body.end());
        put32(png, crc32(body.data(), body.size()));
    };
    Bytes header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    chunk("IHDR", header);
    chunk("IDAT", {}); // decoders read up to the first data chunk before they size the picture
    chunk("IEND", {});
    return png;
}

Bytes jpeg_rotated_by_exif(const cv::Mat &picture)
{
    const Bytes jpeg = encode(picture, ".jpg");
    // APP1 "Exif": a big-endian TIFF header with one IFD entry, Orientation = 6.
    const Bytes app1 = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,                 //
                        'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,                     // TIFF header
                        0x00, 0x01,                                                       // one entry
                        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, // orientation
                        0x00, 0x00, 0x00, 0x00};                                          // no next IFD
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), app1.begin(), app1.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

void write_bytes(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("could not write " + path);
}

Bytes read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

} // namespace vemora::testing
