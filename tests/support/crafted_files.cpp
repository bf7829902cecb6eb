// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/crafted_files.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <jpeglib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vemora::testing {

namespace {

// Builds picture files byte by byte: headers claiming a size their data does not back up, and JPEG
// or PNG files with an extra segment or chunk spliced in. The put helpers append numbers to a
// growing byte vector in the byte order the format asks for, and the builders stack fields on them
// in file order. headers_claiming gathers one file per format for a given size. Orientation data
// goes from a TIFF block through an Exif segment into an encoded JPEG. Builders return bytes in
// memory, which write_bytes puts on disk; write_jpeg_kind drives the JPEG library and writes its
// own file.
std::uint32_t crc32(const unsigned char *data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied just when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Big-endian, as PNG, Sun raster and JPEG 2000 store numbers: 60000 becomes 00 00 EA 60.
void put32(Bytes &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void put16(Bytes &out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// Little-endian, as BMP, TIFF, WebP, EXR and DICOM store numbers.
void put_le(Bytes &out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void put_text(Bytes &out, const std::string &text) { out.insert(out.end(), text.begin(), text.end()); }

// The length counts the data alone, while the checksum covers type and data; decoders that check
// either would reject the chunk otherwise. Empty data still gives 12 bytes: length, type and
// checksum.
void put_chunk(Bytes &png, const char *type, const Bytes &data)
{
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    put32(png, static_cast<std::uint32_t>(data.size()));
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

Bytes text_bytes(const std::string &text) { return Bytes(text.begin(), text.end()); }

Bytes bmp_claiming(unsigned width, unsigned height)
{
    Bytes bmp = text_bytes("BM");
    // 14 bytes of file header, 40 of picture header and 4 of pixel data.
    put_le(bmp, 58, 4); // file size
    put_le(bmp, 0, 4);
    put_le(bmp, 54, 4); // pixels start here
    put_le(bmp, 40, 4); // BITMAPINFOHEADER
    put_le(bmp, width, 4);
    put_le(bmp, height, 4);
    put_le(bmp, 1, 2);  // planes
    put_le(bmp, 24, 2); // bits per pixel
    for (int field = 0; field < 6; ++field)
        put_le(bmp, 0, 4); // uncompressed, sizes and palette left to the decoder
    put_le(bmp, 0, 4);     // one pixel's worth of data
    return bmp;
}

Bytes tiff_claiming(unsigned width, unsigned height)
{
    Bytes tiff = text_bytes("II");
    put_le(tiff, 42, 2);
    put_le(tiff, 8, 4); // the directory follows
    struct Entry {
        unsigned tag, type;
        std::uint32_t value;
    };
    // Header, entry count, nine 12-byte entries and the closing offset: 8 + 2 + 108 + 4 = 122,
    // where the few pixel bytes land. Adding an entry means changing the 9 here too.
    const std::uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
    // TIFF wants the entries in ascending tag order.
    const Entry entries[] = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8},        {259, 3, 1},           {262, 3, 1}, // 8-bit grey
        {273, 4, dataOffset}, {277, 3, 1}, {278, 4, height}, {279, 4, width * height}, // one strip
    };
    put_le(tiff, std::size(entries), 2);
    for (const Entry &e : entries) {
        put_le(tiff, e.tag, 2);
        put_le(tiff, e.type, 2);
        put_le(tiff, 1, 4);
        // Shorts (type 3) can be written as four bytes as well: in little-endian order their two
        // bytes come first, which is where a reader looks for them.
        put_le(tiff, e.value, 4);
    }
    put_le(tiff, 0, 4); // no further directory
    put_le(tiff, 0, 4); // a few pixels
    return tiff;
}

Bytes webp_claiming(unsigned width, unsigned height)
{
    // An extended header: its canvas may be far larger than a plain VP8 frame.
    Bytes chunks = text_bytes("WEBP");
    put_text(chunks, "VP8X");
    put_le(chunks, 10, 4);
    put_le(chunks, 0x02, 4); // animated: the canvas alone gives the size
    // The canvas is stored as size minus one in 24 bits, so width and height must be at least 1.
    put_le(chunks, width - 1, 3);
    put_le(chunks, height - 1, 3);
    put_text(chunks, "ANIM");
    put_le(chunks, 6, 4);
    put_le(chunks, 0, 6);
    Bytes webp = text_bytes("RIFF");
    // The RIFF size leaves out its own 8 bytes but counts the WEBP tag, so the chunks are built
    // first and measured: 36 bytes here.
    put_le(webp, chunks.size(), 4);
    webp.insert(webp.end(), chunks.begin(), chunks.end());
    return webp;
}

Bytes sun_raster_claiming(unsigned width, unsigned height)
{
    Bytes ras;
    // The first eight words are the header, with 24 bits per pixel and no colour map; the ninth is
    // four bytes of pixel data.
    for (std::uint32_t v : {0x59A66A95u, width, height, 24u, 0u, 1u, 0u, 0u, 0u})
        put32(ras, v);
    return ras;
}

Bytes jpeg2000_claiming(unsigned width, unsigned height)
{
    Bytes j2k = {0xFF, 0x4F, 0xFF, 0x51}; // start of codestream, image and tile size
    // The segment length is 38 plus 3 per component, counting its own two bytes.
    put16(j2k, 41);                       // one component
    put16(j2k, 0);
    // Picture size and offset, then tile size and offset. A tile as large as the picture makes
    // exactly one tile, which the single tile header below relies on.
    for (std::uint32_t v : {width, height, 0u, 0u, width, height, 0u, 0u})
        put32(j2k, v);
    put16(j2k, 1);
    // Depth is stored minus one, so 7 means 8 bits; the ones are the horizontal and vertical
    // sampling steps.
    j2k.insert(j2k.end(), {7, 1, 1}); // 8-bit, unsampled
    j2k.insert(j2k.end(), {0xFF, 0x52, 0, 12, 0, 0, 0, 1, 0, 0, 4, 4, 0, 1}); // coding style: no wavelet levels
    j2k.insert(j2k.end(), {0xFF, 0x5C, 0, 4, 0x40, 0x40});                  // quantisation: none
    j2k.insert(j2k.end(), {0xFF, 0x90, 0, 10, 0, 0, 0, 0, 0, 0, 0, 1}); // the one tile, to the end
    j2k.insert(j2k.end(), {0xFF, 0x93, 0xFF, 0xD9});                  // its data: none
    return j2k;
}

Bytes exr_claiming(unsigned width, unsigned height)
{
    Bytes exr = {0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0};
    // An attribute is a zero-terminated name, a zero-terminated type, the value's size and the
    // value. The header is a run of these, closed by a single zero byte.
    auto attribute = [&exr](const std::string &name, const std::string &type, const Bytes &value) {
        exr.insert(exr.end(), name.begin(), name.end() + 1);
        exr.insert(exr.end(), type.begin(), type.end() + 1);
        put_le(exr, value.size(), 4);
        exr.insert(exr.end(), value.begin(), value.end());
    };
    Bytes channels = {'Y', 0};
    put_le(channels, 1, 4); // half floats
    put_le(channels, 0, 4);
    put_le(channels, 1, 4);
    put_le(channels, 1, 4);
    channels.push_back(0);
    Bytes window;
    // The window holds its first and last pixel, both inclusive, so a width of 100 is stored as 0
    // to 99.
    for (std::uint32_t v : {0u, 0u, width - 1, height - 1})
        put_le(window, v, 4);
    Bytes one, centre;
    put_le(one, 0x3F800000, 4); // 1.0f
    put_le(centre, 0, 8);
    attribute("channels", "chlist", channels);
    attribute("compression", "compression", {4}); // PIZ: 32 lines a block keeps the offset table short
    attribute("dataWindow", "box2i", window);
    attribute("displayWindow", "box2i", window);
    attribute("lineOrder", "lineOrder", {0});
    attribute("pixelAspectRatio", "float", one);
    attribute("screenWindowCenter", "v2f", centre);
    attribute("screenWindowWidth", "float", one);
    exr.push_back(0);
    // Rounded up, so a partly filled last block counts: 1000 lines give 1031 / 32 = 32 blocks.
    const std::size_t blocks = (height + 31) / 32;
    // Taken before the table is written: the header's size plus 8 bytes per table entry is where
    // the block data begins.
    const std::size_t firstBlock = exr.size() + 8 * blocks;
    for (std::size_t b = 0; b < blocks; ++b)
        put_le(exr, firstBlock, 8); // every block points at the same few bytes
    // The shared block: line number 0 and a data size of 0.
    put_le(exr, 0, 8);
    return exr;
}

// The short explicit form with a two-byte length, so the value must stay below 65536 bytes. Value
// types such as OB use a longer form and cannot go through here.
void put_dicom_element(Bytes &out, unsigned group, unsigned number, const char *vr, const Bytes &value)
{
    put_le(out, group, 2);
    put_le(out, number, 2);
    put_text(out, vr);
    put_le(out, value.size(), 2);
    out.insert(out.end(), value.begin(), value.end());
}

Bytes little_endian(std::uint64_t v, int bytes)
{
    Bytes b;
    put_le(b, v, bytes);
    return b;
}

// DICOM values have an even length; names of things are padded with a zero.
Bytes dicom_uid(const std::string &text)
{
    Bytes b = text_bytes(text);
    if (b.size() % 2)
        b.push_back(0);
    return b;
}

Bytes dicom_claiming(unsigned width, unsigned height)
{
    const Bytes sopClass = dicom_uid("1.2.840.10008.5.1.4.1.1.7"); // secondary capture
    Bytes meta;
    put_dicom_element(meta, 0x0002, 0x0002, "UI", sopClass);
    put_dicom_element(meta, 0x0002, 0x0003, "UI", dicom_uid("1.2.3.4"));
    put_dicom_element(meta, 0x0002, 0x0010, "UI", dicom_uid("1.2.840.10008.1.2.1")); // explicit little endian

    Bytes dcm(128, 0);
    put_text(dcm, "DICM");
    // The group length counts the bytes after this element, so the rest of the group is built in
    // meta first.
    put_dicom_element(dcm, 0x0002, 0x0000, "UL", little_endian(meta.size(), 4));
    dcm.insert(dcm.end(), meta.begin(), meta.end());
    put_dicom_element(dcm, 0x0008, 0x0016, "UI", sopClass);
    put_dicom_element(dcm, 0x0028, 0x0002, "US", little_endian(1, 2));
    // The trailing space brings the 11 letters to an even 12.
    put_dicom_element(dcm, 0x0028, 0x0004, "CS", text_bytes("MONOCHROME2 "));
    // Rows and columns are 16-bit values: 60000 fits, but 70000 would be cut to 4464.
    put_dicom_element(dcm, 0x0028, 0x0010, "US", little_endian(height, 2));
    put_dicom_element(dcm, 0x0028, 0x0011, "US", little_endian(width, 2));
    for (unsigned tag : {0x0100u, 0x0101u})
        put_dicom_element(dcm, 0x0028, tag, "US", little_endian(8, 2));
    put_dicom_element(dcm, 0x0028, 0x0102, "US", little_endian(7, 2));
    put_dicom_element(dcm, 0x0028, 0x0103, "US", little_endian(0, 2));
    put_le(dcm, 0x7FE0, 2); // pixel data: a few bytes of the many claimed
    put_le(dcm, 0x0010, 2);
    // OB takes two reserved bytes and a four-byte length, so this element is written by hand.
    put_text(dcm, "OB");
    put_le(dcm, 0, 2);
    put_le(dcm, 4, 4);
    put_le(dcm, 0, 4);
    return dcm;
}

} // namespace

Bytes encode(const cv::Mat &picture, const std::string &extension)
{
    Bytes bytes;
    if (!cv::imencode(extension, picture, bytes))
        throw std::runtime_error("could not encode a test picture as " + extension);
    return bytes;
}

// An odd size rounds down: 101 bytes leave 50.
Bytes first_half(const Bytes &bytes) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)); }

Bytes png_header_only(unsigned width, unsigned height)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&png](const char *type, const Bytes &data) { put_chunk(png, type, data); };
    Bytes header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    chunk("IHDR", header);
    chunk("IDAT", {}); // decoders read up to the first data chunk before they size the picture
    chunk("IEND", {});
    return png;
}

// Encodes a real 8 by 8 picture and overwrites the size in its frame header, so tables and scan
// data stay those of the small picture. The fields have 16 bits each, so sizes go up to 65535.
Bytes jpeg_claiming(unsigned width, unsigned height)
{
    Bytes jpeg = encode(cv::Mat(8, 8, CV_8UC3, cv::Scalar(40, 90, 160)), ".jpg");
    // Starts after the two-byte start marker; the bound keeps the last byte patched, i + 8, inside
    // the file.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) { // the frame header: precision, height, width
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            return jpeg;
        }
    }
    throw std::runtime_error("the encoder wrote no baseline frame header");
}

// Makes one small file per format with the same claimed size. The text formats differ in order:
// the Radiance line puts height before width, the PNM ones width before height.
std::vector<CraftedFile> headers_claiming(unsigned width, unsigned height)
{
    const auto pnm = [width, height](const std::string &magic, const std::string &rest) {
        return text_bytes(magic + "\n" + std::to_string(width) + " " + std::to_string(height) + "\n" + rest);
    };
    const std::string w = std::to_string(width), h = std::to_string(height);
    return {
        {"claims.png", png_header_only(width, height)},
        {"claims.jpg", jpeg_claiming(width, height)},
        {"claims.bmp", bmp_claiming(width, height)},
        {"claims.ppm", pnm("P6", "255\n\0\0\0")},
        {"claims.pgm", pnm("P5", "255\n\0")},
        {"claims.pam", text_bytes("P7\nWIDTH " + w + "\nHEIGHT " + h + "\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n")},
        {"claims.pfm", pnm("PF", "-1.0\n")},
        {"claims.hdr", text_bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + h + " +X " + w + "\n")},
        {"claims.tif", tiff_claiming(width, height)},
        {"claims.webp", webp_claiming(width, height)},
        {"claims.ras", sun_raster_claiming(width, height)},
        {"claims.j2k", jpeg2000_claiming(width, height)},
        {"claims.exr", exr_claiming(width, height)},
        {"claims.dcm", dicom_claiming(width, height)},
    };
}

// Orientation 6 asks viewers for a quarter turn clockwise, so a picture stored 1600 by 1000 is
// shown 1000 by 1600.
Bytes jpeg_rotated_by_exif(const cv::Mat &picture) { return jpeg_with_orientation(picture, 6); }

Bytes jpeg_with_orientation(const cv::Mat &picture, unsigned char orientation)
{
    Bytes app1 = {'E', 'x', 'i', 'f', 0, 0};
    const Bytes tiff = tiff_orientation(orientation);
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    return with_app1(encode(picture, ".jpg"), app1);
}

// Gives a 26-byte TIFF block with a single directory entry, in either byte order; the two order
// letters tell the reader which one.
Bytes tiff_orientation(unsigned char orientation, bool bigEndian)
{
    const unsigned char order = bigEndian ? 'M' : 'I';
    Bytes tiff = {order, order};
    const auto put = [&tiff, bigEndian](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff.push_back(static_cast<unsigned char>(v >> (8 * (bigEndian ? bytes - 1 - i : i))));
    };
    put(42, 2);
    put(8, 4); // the directory follows
    put(1, 2); // with one entry: the orientation, one short
    put(0x0112, 2);
    put(3, 2);
    put(1, 4);
    // The short fills the first half of the four-byte value field in both byte orders, so 6 is 00
    // 06 00 00 in big-endian. Written as one four-byte number it would land in the wrong half
    // there.
    put(orientation, 2);
    put(0, 2);
    put(0, 4); // no further directory
    return tiff;
}

// Puts the segment straight after the two-byte start marker, ahead of what the encoder wrote. The
// length field counts itself, so 32 bytes of data are stored as 34, and data may hold at most
// 65533 bytes.
Bytes with_app1(const Bytes &jpeg, const Bytes &data)
{
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), {0xFF, 0xE1});
    put16(out, static_cast<unsigned>(data.size() + 2));
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// Expects the file to end exactly with its empty IEND chunk, which is 12 bytes; the new chunk goes
// in front of it, since IEND must stay last.
Bytes with_last_chunk(const Bytes &png, const char *type, const Bytes &data)
{
    constexpr std::ptrdiff_t kEndChunk = 12;
    Bytes out(png.begin(), png.end() - kEndChunk);
    put_chunk(out, type, data);
    out.insert(out.end(), png.end() - kEndChunk, png.end());
    return out;
}

void write_bytes(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers both opening
    // and writing.
    if (!out)
        throw std::runtime_error("could not write " + path);
}

// A file that cannot be opened gives an empty result, not an exception.
Bytes read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_jpeg_kind(const std::string &path, const JpegKind &kind, const cv::Mat &bgr)
{
    cv::Mat samples = bgr;
    // Grey files take the green channel of the BGR picture, so the picture needs three channels
    // even then.
    if (kind.components == 1)
        cv::extractChannel(bgr, samples, 1);
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the compressor is created, as creation can already
    // report errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(samples.cols);
    info.image_height = static_cast<JDIMENSION>(samples.rows);
    info.input_components = kind.components;
    info.in_color_space = kind.components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    // Needs the input colour space set above, and resets quality, sampling and restart settings,
    // so those follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kind.quality, TRUE);
    // Component 0 is luma in a colour file. Chroma keeps its default factor of 1, so 2 by 2 here
    // stores chroma at half size in both directions.
    info.comp_info[0].h_samp_factor = kind.hSampling;
    info.comp_info[0].v_samp_factor = kind.vSampling;
    info.restart_in_rows = kind.restartRows;
    if (kind.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // The library advances next_scanline as rows are written, so the loop needs no counter of its
    // own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = samples.ptr<JSAMPLE>(static_cast<int>(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the remaining output through the file, which therefore has to stay open until after
    // this.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

} // namespace vemora::testing
