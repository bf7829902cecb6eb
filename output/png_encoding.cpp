// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/png_encoding.h"

#include "util/fan_out.h"
#include "util/problem.h"

#include <opencv2/imgcodecs.hpp>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>

namespace vemora {

namespace {

using Bytes = std::vector<unsigned char>;

// The settings of every output PNG.
constexpr int kLevel = 1;
constexpr int kStrategy = Z_RLE;
constexpr int kMemLevel = 8;
// Rows per band: small enough that the threads share the work evenly to
// the end, large enough that a band's flush costs nothing measurable.
constexpr int kBandRows = 128;
// Filtered rows are handed to deflate in pieces of about this size.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

enum Filter : unsigned char { kNone = 0, kSub = 1, kUp = 2 };

[[noreturn]] void fail() { throw_problem(ProblemCode::PngNotEncoded); }

void put_u32(unsigned char *p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// Writes one filtered row (filter byte first) of an 8-bit grey or BGR
// picture; previous is the row above, or null for the first.
void filter_row(const std::uint8_t *row, const std::uint8_t *previous, int cols, int channels, unsigned char *out)
{
    const std::size_t bytes = static_cast<std::size_t>(cols) * channels;
    if (previous && std::memcmp(row, previous, bytes) == 0) {
        out[0] = kUp;
        std::memset(out + 1, 0, bytes);
        return;
    }
    out[0] = kSub;
    unsigned char *o = out + 1;
    if (channels == 1) {
        o[0] = row[0];
        for (std::size_t i = 1; i < bytes; ++i)
            o[i] = static_cast<unsigned char>(row[i] - row[i - 1]);
        return;
    }
    if (channels == 4) {
        // BGRA in, RGBA out.
        o[0] = row[2];
        o[1] = row[1];
        o[2] = row[0];
        o[3] = row[3];
        for (std::size_t i = 4; i < bytes; i += 4) {
            o[i] = static_cast<unsigned char>(row[i + 2] - row[i - 2]);
            o[i + 1] = static_cast<unsigned char>(row[i + 1] - row[i - 3]);
            o[i + 2] = static_cast<unsigned char>(row[i] - row[i - 4]);
            o[i + 3] = static_cast<unsigned char>(row[i + 3] - row[i - 1]);
        }
        return;
    }
    // BGR in, RGB out.
    o[0] = row[2];
    o[1] = row[1];
    o[2] = row[0];
    for (std::size_t i = 3; i < bytes; i += 3) {
        o[i] = static_cast<unsigned char>(row[i + 2] - row[i - 1]);
        o[i + 1] = static_cast<unsigned char>(row[i + 1] - row[i - 2]);
        o[i + 2] = static_cast<unsigned char>(row[i] - row[i - 3]);
    }
}

// One band of rows, deflated on its own: a raw deflate stream that ends on
// a byte boundary (or the whole stream's end, for the last band), with the
// Adler-32 of its filtered bytes.
struct Band {
    Bytes deflated;
    std::uint32_t adler = 1;
    std::size_t filtered = 0; // bytes before deflate
};

class BandDeflater {
public:
    BandDeflater()
    {
        if (deflateInit2(&stream_, kLevel, Z_DEFLATED, -15, kMemLevel, kStrategy) != Z_OK)
            fail();
    }
    ~BandDeflater() { deflateEnd(&stream_); }
    BandDeflater(const BandDeflater &) = delete;
    BandDeflater &operator=(const BandDeflater &) = delete;

    void deflate_band(const cv::Mat &img, int firstRow, int endRow, bool last, Band &band)
    {
        if (deflateReset(&stream_) != Z_OK)
            fail();
        const int channels = img.channels();
        const std::size_t rowBytes = 1 + static_cast<std::size_t>(img.cols) * channels;
        const int rowsPerPiece = static_cast<int>(std::max<std::size_t>(1, kPieceBytes / rowBytes));
        piece_.resize(rowBytes * rowsPerPiece);
        band.deflated.clear();
        band.deflated.reserve(rowBytes * (endRow - firstRow) / 16 + 1024);
        for (int y = firstRow; y < endRow;) {
            const int rows = std::min(rowsPerPiece, endRow - y);
            for (int r = 0; r < rows; ++r, ++y)
                filter_row(img.ptr<std::uint8_t>(y), y > 0 ? img.ptr<std::uint8_t>(y - 1) : nullptr, img.cols,
                           channels, piece_.data() + r * rowBytes);
            const std::size_t size = rowBytes * rows;
            band.adler = static_cast<std::uint32_t>(adler32_z(band.adler, piece_.data(), size));
            band.filtered += size;
            const bool ends = y == endRow;
            feed(piece_.data(), size, ends ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH, band.deflated);
        }
        // Every band is held until the last is done: give back what the
        // buffer's growth left unused.
        band.deflated.shrink_to_fit();
    }

private:
    void feed(unsigned char *data, std::size_t size, int flush, Bytes &out)
    {
        stream_.next_in = data;
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            const std::size_t used = out.size();
            const std::size_t room = std::max<std::size_t>(size / 4, 64 << 10);
            out.resize(used + room);
            stream_.next_out = out.data() + used;
            stream_.avail_out = static_cast<uInt>(room);
            const int status = deflate(&stream_, flush);
            out.resize(used + room - stream_.avail_out);
            if (status == Z_STREAM_ERROR)
                fail();
            if (stream_.avail_in == 0 && stream_.avail_out != 0 && (flush != Z_FINISH || status == Z_STREAM_END))
                return;
        }
    }

    z_stream stream_{};
    Bytes piece_;
};

// Adds a chunk of the given size; fill writes its data into the room it is
// given, and the chunk's CRC (over its type and data) is added after.
template <typename Fill>
void add_chunk(Bytes &png, const char *type, std::size_t size, Fill &&fill)
{
    const std::size_t at = png.size();
    png.resize(at + 12 + size);
    unsigned char *chunk = png.data() + at;
    put_u32(chunk, static_cast<std::uint32_t>(size));
    std::memcpy(chunk + 4, type, 4);
    fill(chunk + 8);
    put_u32(chunk + 8 + size, static_cast<std::uint32_t>(crc32_z(0, chunk + 4, 4 + size)));
}

// The profile's colour space, bytes 16 to 19 of its header.
bool profile_fits(const Bytes &icc, int channels)
{
    if (icc.size() < 132)
        return false;
    const std::uint32_t stated = (std::uint32_t{icc[0]} << 24) | (std::uint32_t{icc[1]} << 16)
                                 | (std::uint32_t{icc[2]} << 8) | icc[3];
    if (stated != icc.size())
        return false;
    return std::memcmp(icc.data() + 16, channels == 1 ? "GRAY" : "RGB ", 4) == 0;
}

// A chunk's data may be at most 2^31 - 1 bytes.
constexpr std::size_t kChunkLimit = 0x7FFFFFFF;

void add_bytes_chunk(Bytes &png, const char *type, const Bytes &prefix, const unsigned char *data, std::size_t size)
{
    if (size > kChunkLimit - prefix.size())
        return;
    add_chunk(png, type, prefix.size() + size, [&](unsigned char *out) {
        if (!prefix.empty())
            std::memcpy(out, prefix.data(), prefix.size());
        if (size)
            std::memcpy(out + prefix.size(), data, size);
    });
}

void add_icc(Bytes &png, const Bytes &icc, int channels)
{
    if (!profile_fits(icc, channels) || icc.size() > kChunkLimit)
        return;
    uLongf size = compressBound(static_cast<uLong>(icc.size()));
    Bytes deflated(size);
    if (compress2(deflated.data(), &size, icc.data(), static_cast<uLong>(icc.size()), Z_BEST_COMPRESSION) != Z_OK)
        return;
    // The profile's name, its terminator, and the compression method (deflate).
    static const char name[] = "ICC profile";
    Bytes prefix(name, name + sizeof name);
    prefix.push_back(0);
    add_bytes_chunk(png, "iCCP", prefix, deflated.data(), size);
}

void add_phys(Bytes &png, const PngPhys &phys)
{
    if (phys.x == 0 || phys.y == 0 || phys.x > kChunkLimit || phys.y > kChunkLimit)
        return;
    add_chunk(png, "pHYs", 9, [&phys](unsigned char *data) {
        put_u32(data, phys.x);
        put_u32(data + 4, phys.y);
        data[8] = phys.per_metre ? 1 : 0;
    });
}

void add_exif(Bytes &png, const Bytes &exif)
{
    const bool tiff = exif.size() >= 8
                      && (std::memcmp(exif.data(), "II*\0", 4) == 0 || std::memcmp(exif.data(), "MM\0*", 4) == 0);
    if (tiff)
        add_bytes_chunk(png, "eXIf", {}, exif.data(), exif.size());
}

void add_xmp(Bytes &png, const std::string &xmp)
{
    if (xmp.empty() || xmp.find('\0') != std::string::npos)
        return;
    // Keyword, terminator, uncompressed (flag and method 0), no language
    // tag and no translated keyword, each ended by a zero.
    static const char keyword[] = "XML:com.adobe.xmp";
    Bytes prefix(keyword, keyword + sizeof keyword);
    prefix.insert(prefix.end(), {0, 0, 0, 0});
    add_bytes_chunk(png, "iTXt", prefix, reinterpret_cast<const unsigned char *>(xmp.data()), xmp.size());
}

Bytes assemble(const cv::Mat &img, std::vector<Band> &bands, const PngAncillary &ancillary)
{
    std::size_t deflated = 0;
    for (const Band &band : bands)
        deflated += band.deflated.size();
    Bytes png;
    png.reserve(8 + 25 + 14 + deflated + 12 * bands.size() + 16 + 12 + ancillary.icc.size() + 21 + ancillary.exif.size()
                + 12 + ancillary.xmp.size() + 34 + 12);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(signature, signature + 8);
    add_chunk(png, "IHDR", 13, [&img](unsigned char *header) {
        put_u32(header, static_cast<std::uint32_t>(img.cols));
        put_u32(header + 4, static_cast<std::uint32_t>(img.rows));
        header[8] = 8;                            // bits per sample
        header[9] = img.channels() == 1 ? 0 : img.channels() == 4 ? 6 : 2; // grey, RGBA or RGB
        header[10] = header[11] = header[12] = 0; // deflate, adaptive filters, no interlace
    });
    add_icc(png, ancillary.icc, img.channels());
    if (ancillary.phys)
        add_phys(png, *ancillary.phys);
    add_exif(png, ancillary.exif);
    add_xmp(png, ancillary.xmp);
    // The zlib stream over IDAT chunks, a band to a chunk (no chunk may
    // pass 2 GiB): its header, the bands' deflate data one after another,
    // and the Adler-32 of all filtered bytes, combined band by band.
    static const unsigned char zlibHeader[2] = {0x78, 0x01}; // deflate, 32 KiB window, fastest level
    add_chunk(png, "IDAT", 2, [](unsigned char *data) { std::memcpy(data, zlibHeader, 2); });
    uLong adler = 1;
    for (Band &band : bands) {
        if (!band.deflated.empty())
            add_chunk(png, "IDAT", band.deflated.size(), [&band](unsigned char *data) {
                std::memcpy(data, band.deflated.data(), band.deflated.size());
            });
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filtered));
        Bytes().swap(band.deflated); // copied: its memory goes back at once
    }
    add_chunk(png, "IDAT", 4, [adler](unsigned char *data) { put_u32(data, static_cast<std::uint32_t>(adler)); });
    add_chunk(png, "IEND", 0, [](unsigned char *) {});
    return png;
}

Bytes encode_with_opencv(const cv::Mat &img)
{
    Bytes bytes;
    if (!cv::imencode(".png", img, bytes))
        fail();
    return bytes;
}

} // namespace

struct GrowingPng::Bands {
    explicit Bands(const cv::Mat &picture)
        : img(picture)
        , count((picture.rows + kBandRows - 1) / kBandRows)
        , bands(static_cast<std::size_t>(count))
    {
    }

    int end_of(int band) const { return std::min(img.rows, (band + 1) * kBandRows); }
    void deflate(BandDeflater &deflater, int band)
    {
        deflater.deflate_band(img, band * kBandRows, end_of(band), band == count - 1, bands[static_cast<std::size_t>(band)]);
    }

    const cv::Mat img;
    const int count;
    std::vector<Band> bands;
    std::atomic<int> next{0}; // the first band no thread has taken
};

GrowingPng::GrowingPng(const cv::Mat &img)
    : bands_(std::make_unique<Bands>(img))
{
}

GrowingPng::~GrowingPng() = default;

void GrowingPng::rows_final(int rows)
{
    Bands &b = *bands_;
    std::optional<BandDeflater> deflater;
    for (int band = b.next.load(); band < b.count && b.end_of(band) <= rows;) {
        // Taken by this thread unless another took it first.
        if (!b.next.compare_exchange_weak(band, band + 1))
            continue;
        if (!deflater)
            deflater.emplace();
        b.deflate(*deflater, band);
        band = b.next.load();
    }
}

std::vector<unsigned char> GrowingPng::finish(unsigned threads, const PngAncillary &ancillary)
{
    Bands &b = *bands_;
    // No more threads than bands left.
    const int left = b.count - b.next.load();
    fan_out(
        std::min(threads, static_cast<unsigned>(std::max(left, 1))),
        [&b](unsigned) {
            BandDeflater deflater;
            for (int band = b.next++; band < b.count; band = b.next++)
                b.deflate(deflater, band);
        },
        [&b] { b.next = b.count; });
    return assemble(b.img, b.bands, ancillary);
}

std::vector<unsigned char> encode_png(const cv::Mat &img, unsigned threads, const PngAncillary &ancillary)
{
    if (img.depth() != CV_8U || (img.channels() != 1 && img.channels() != 3 && img.channels() != 4) || img.empty())
        return encode_with_opencv(img);
    return GrowingPng(img).finish(threads, ancillary);
}

} // namespace vemora
