// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/still_writers.h"

#include <gif_lib.h>
#include <libheif/heif.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace vemora::testing {

namespace {

// Builds small pictures in memory as HEIF, GIF, animated WebP and APNG bytes, and reads HEIF back
// through libheif for its pixels and colour profile. The HEIF and GIF libraries hand their output
// to callbacks that append to a Bytes the caller owns, while the PNG chunks are put together here
// by hand. Two functions make files that merely claim a size. Writers throw std::runtime_error
// when a checked library step fails; the HEIF readers return an empty result instead.
void check(const heif_error &error, const char *what)
{
    if (error.code != heif_error_Ok)
        throw std::runtime_error(std::string(what) + ": " + error.message);
}

// The last argument is the user pointer given to heif_context_write, here the address of the
// output Bytes. libheif takes any code but Ok as a failed write.
heif_error append_heif(heif_context *, const void *data, std::size_t size, void *bytes)
{
    auto *out = static_cast<Bytes *>(bytes);
    const auto *from = static_cast<const unsigned char *>(data);
    out->insert(out->end(), from, from + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Highest byte first, the order of PNG and HEIF numbers: 258 becomes 0, 0, 1, 2.
void put32(Bytes &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// Lowest byte first, as GIF wants: 300 becomes 0x2C, 0x01. Two bytes hold at most 65535; higher
// bits are dropped.
void put16le(Bytes &out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// Reads what put32 writes, so four bytes must be there. Widening before the shift keeps a first
// byte of 128 or more out of an int's sign bit.
std::uint32_t get32(const unsigned char *at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// giflib compares the returned count with the size it asked for, so a smaller number would count
// as a write error.
int append_gif(GifFileType *gif, const GifByteType *data, int size)
{
    auto *out = static_cast<Bytes *>(gif->UserData);
    out->insert(out->end(), data, data + size);
    return size;
}

// Rounds each channel to the nearest of six levels 51 apart and numbers the colour with red
// weighing most. Blue 255, green 0, red 51 gives 1 * 36 + 0 * 6 + 5 = 41; white gives the highest
// index, 215. The colour map in gif_of must keep this numbering.
int palette_index(const cv::Vec3b &bgr)
{
    const auto level = [](unsigned char v) { return (v + 25) / 51; };
    return level(bgr[2]) * 36 + level(bgr[1]) * 6 + level(bgr[0]);
}

void check_gif(int status, const char *what)
{
    if (status != GIF_OK)
        throw std::runtime_error(std::string("giflib: ") + what);
}

// A PNG chunk: length, type, data, and the CRC over type and data.
void put_chunk(Bytes &out, const char *type, const Bytes &data)
{
    // The length counts the data alone, without the type or the CRC. The type must have four
    // characters.
    put32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

struct Chunk {
    std::string type;
    Bytes data;
};
// Splits a well-formed PNG, such as encode returns, into its chunks in file order. The CRCs are
// not kept, since put_chunk computes them anew.
std::vector<Chunk> chunks_of(const Bytes &png)
{
    std::vector<Chunk> chunks;
    // The first chunk starts after the 8-byte signature. A chunk takes 12 bytes besides its data:
    // 4 each for length, type and CRC.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = get32(&png[at]);
        chunks.push_back({std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8),
                          Bytes(png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + length))});
        at += 12 + length;
    }
    return chunks;
}

Bytes frame_control(std::uint32_t sequence, const cv::Mat &frame)
{
    Bytes data;
    put32(data, sequence);
    put32(data, static_cast<std::uint32_t>(frame.cols));
    put32(data, static_cast<std::uint32_t>(frame.rows));
    // Both offsets are zero, so the frame starts at the canvas's top left corner.
    put32(data, 0);
    put32(data, 0);
    data.insert(data.end(), {0, 1, 0, 10, 0, 0}); // a tenth of a second; nothing disposed or blended
    return data;
}

} // namespace

Bytes heif_of(const cv::Mat &bgr, const HeifWriting &how)
{
    heif_init(nullptr);
    const std::unique_ptr<heif_context, void (*)(heif_context *)> context(heif_context_alloc(), heif_context_free);
    heif_encoder *encoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(), how.av1 ? heif_compression_AV1 : heif_compression_HEVC,
                                              &encoder),
          "encoder");
    // Taken over at once, so that a later check that throws still releases the encoder; the image,
    // options and handle below are held for the same reason.
    const std::unique_ptr<heif_encoder, void (*)(heif_encoder *)> held(encoder, heif_encoder_release);
    // Still lossy: decoded colours come back close to the source, not equal to it.
    heif_encoder_set_lossy_quality(encoder, 95);
    const bool alpha = bgr.channels() == 4;
    heif_image *raw = nullptr;
    check(heif_image_create(bgr.cols, bgr.rows, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &raw),
          "image");
    const std::unique_ptr<heif_image, void (*)(const heif_image *)> image(raw, heif_image_release);
    check(heif_image_add_plane(raw, heif_channel_interleaved, bgr.cols, bgr.rows, 8), "plane");
    int stride = 0;
    std::uint8_t *plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    // A view of libheif's own memory, whose rows may be longer than the pixels need, hence the
    // stride. Size and type already match what cvtColor produces, so it writes straight into the
    // plane; a mismatch would make it allocate another buffer and leave the plane unfilled.
    cv::Mat rgb(bgr.rows, bgr.cols, bgr.type(), plane, static_cast<std::size_t>(stride));
    cv::cvtColor(bgr, rgb, alpha ? cv::COLOR_BGRA2RGBA : cv::COLOR_BGR2RGB);
    if (!how.icc.empty())
        check(heif_image_set_raw_color_profile(raw, "prof", how.icc.data(), how.icc.size()), "profile");
    const std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options *)> options(
        heif_encoding_options_alloc(), heif_encoding_options_free);
    // The turn is passed on for the file to record; the pixels handed over are not turned here.
    options->image_orientation = static_cast<heif_orientation>(how.orientation);
    heif_image_handle *handle = nullptr;
    check(heif_context_encode_image(context.get(), raw, encoder, options.get(), &handle), "encode");
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle *)> primary(handle,
                                                                                          heif_image_handle_release);
    // EXIF hangs on the encoded image's handle, so it can only be added after encoding, and must
    // be there before the context is written.
    if (!how.exif.empty())
        check(heif_context_add_exif_metadata(context.get(), handle, how.exif.data(), static_cast<int>(how.exif.size())),
              "exif");
    Bytes out;
    heif_writer writer{1, append_heif};
    check(heif_context_write(context.get(), &writer, &out), "write");
    return out;
}

// The file's primary image, read by libheif, handed to use; its default when libheif refuses the file.
template <typename T, typename Use>
T with_primary(const Bytes &heif, Use use)
{
    // The context reads from the caller's bytes without copying, so they must outlive this call's
    // work. The handle is declared later and thus released before the context. What use returns
    // must own its data, because both are gone by then.
    const std::unique_ptr<heif_context, void (*)(heif_context *)> context(heif_context_alloc(), heif_context_free);
    heif_image_handle *handle = nullptr;
    if (heif_context_read_from_memory_without_copy(context.get(), heif.data(), heif.size(), nullptr).code != heif_error_Ok
        || heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle *)> primary(handle,
                                                                                          heif_image_handle_release);
    return use(handle);
}

cv::Mat libheif_decoded(const Bytes &heif)
{
    return with_primary<cv::Mat>(heif, [](heif_image_handle *handle) -> cv::Mat {
        heif_image *raw = nullptr;
        // Asking for interleaved RGB leaves out any alpha. With no options given libheif applies
        // the file's turns and crops, so the size below is taken from the decoded image.
        if (heif_decode_image(handle, &raw, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code
            != heif_error_Ok)
            return {};
        const std::unique_ptr<heif_image, void (*)(const heif_image *)> image(raw, heif_image_release);
        int stride = 0;
        const std::uint8_t *plane = heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
        const cv::Mat rgb(heif_image_get_height(raw, heif_channel_interleaved),
                          heif_image_get_width(raw, heif_channel_interleaved), CV_8UC3,
                          const_cast<std::uint8_t *>(plane), static_cast<std::size_t>(stride));
        // The conversion allocates its own pixels, so the result outlives the libheif image that
        // rgb only borrows from.
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        return bgr;
    });
}

Bytes libheif_icc(const Bytes &heif)
{
    return with_primary<Bytes>(heif, [](heif_image_handle *handle) -> Bytes {
        // A size of zero means there is no raw profile, and the answer is then empty, as it is
        // when reading fails.
        Bytes icc(heif_image_handle_get_raw_color_profile_size(handle));
        if (icc.empty() || heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
            return {};
        return icc;
    });
}

Bytes heif_claiming(unsigned width, unsigned height)
{
    // 64 x 64 is coded as it is, without a grid or a crop whose size would count instead.
    Bytes heif = heif_of(cv::Mat(64, 64, CV_8UC3, cv::Scalar(40, 90, 200)));
    // The image spatial extents property: size, "ispe", version and flags, width, height.
    const char *const kIspe = "ispe";
    // The match points at the type, with the size field before it. Four bytes of type and four of
    // version and flags put the width at + 8 and the height at + 12, so 16 bytes must remain.
    const auto at = std::search(heif.begin(), heif.end(), kIspe, kIspe + 4);
    if (at == heif.end() || heif.end() - at < 16)
        throw std::runtime_error("no ispe in the HEIC libheif wrote");
    Bytes size;
    put32(size, width);
    put32(size, height);
    // Overwrites in place without changing any length, so the boxes and offsets around it still
    // hold.
    std::copy(size.begin(), size.end(), at + 8);
    return heif;
}

// Rounds as palette_index does, giving the colours a GIF from gif_of shows for the same picture:
// 100 becomes (100 + 25) / 51 * 51 = 102. The input is left as it was.
cv::Mat on_gif_palette(const cv::Mat &bgr)
{
    cv::Mat out = bgr.clone();
    out.forEach<cv::Vec3b>([](cv::Vec3b &p, const int *) {
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<unsigned char>((p[c] + 25) / 51 * 51);
    });
    return out;
}

// Takes at least one 8-bit BGR frame; the first sets the size for all. A negative transparent
// means no transparent index, as 0 is a usable one.
Bytes gif_of(const std::vector<cv::Mat> &frames, bool interlaced, int transparent)
{
    Bytes out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, append_gif, &error);
    if (!gif)
        throw std::runtime_error("giflib: open");
    // Chooses GIF89a, the version that has the control extension written before each frame; it
    // must be set before the screen descriptor writes the header.
    EGifSetGifVersion(gif, true);
    const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject *)> map(GifMakeMapObject(256, nullptr),
                                                                           GifFreeMapObject);
    for (int i = 0; i < 256; ++i) {
        // Undoes palette_index: 41 gives red 51, green 0, blue 255. Indices 216 to 255 repeat
        // white, because the map needs a power of two of entries.
        const int level = std::min(i, 215);
        map->Colors[i] = {static_cast<GifByteType>(level / 36 * 51), static_cast<GifByteType>(level / 6 % 6 * 51),
                          static_cast<GifByteType>(level % 6 * 51)};
    }
    const int width = frames.front().cols, height = frames.front().rows;
    check_gif(EGifPutScreenDesc(gif, width, height, 8, 0, map.get()), "screen");
    for (const cv::Mat &frame : frames) {
        // A tenth of a second, and the transparent index if there is one.
        const GifByteType control[4] = {static_cast<GifByteType>(transparent >= 0 ? 1 : 0), 10, 0,
                                        static_cast<GifByteType>(std::max(transparent, 0))};
        check_gif(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), "control");
        check_gif(EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr), "frame");
        std::vector<int> rows;
        // giflib stores lines in the order they are put and only marks the frame as interlaced, so
        // the order must be made here. Ten rows go out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        if (interlaced) {
            for (const auto &[start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < height; y += step)
                    rows.push_back(y);
        } else {
            for (int y = 0; y < height; ++y)
                rows.push_back(y);
        }
        std::vector<GifPixelType> line(static_cast<std::size_t>(width));
        for (const int y : rows) {
            for (int x = 0; x < width; ++x)
                line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(palette_index(frame.at<cv::Vec3b>(y, x)));
            check_gif(EGifPutLine(gif, line.data(), width), "line");
        }
    }
    // Closing writes the trailer, so the bytes are complete only after this.
    check_gif(EGifCloseFile(gif, &error), "close");
    return out;
}

Bytes gif_claiming(unsigned width, unsigned height)
{
    // Signature, screen size, three zero bytes (no global colour table) and the trailer: 14 bytes
    // without any image.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    put16le(gif, width);
    put16le(gif, height);
    gif.insert(gif.end(), {0, 0, 0, ';'});
    return gif;
}

Bytes animated_webp_of(const std::vector<cv::Mat> &frames)
{
    const int width = frames.front().cols, height = frames.front().rows;
    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config))
        throw std::runtime_error("libwebp: options");
    // Lossless keeps the colours, and exact also keeps those under fully transparent pixels, which
    // libwebp may otherwise change.
    config.lossless = 1;
    config.exact = 1;
    const std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder *)> encoder(
        WebPAnimEncoderNew(width, height, &options), WebPAnimEncoderDelete);
    int at = 0;
    for (const cv::Mat &frame : frames) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.width = width;
        picture.height = height;
        // Set before the import, which then fills the ARGB buffer rather than converting to YUV
        // and losing colour detail.
        picture.use_argb = 1;
        const int stride = static_cast<int>(frame.step);
        const bool imported = frame.channels() == 4 ? WebPPictureImportBGRA(&picture, frame.data, stride)
                                                    : WebPPictureImportBGR(&picture, frame.data, stride);
        const bool added = imported
                           && WebPAnimEncoderAdd(encoder.get(), &picture, at, &config);
        // Freed before the check, so a refused frame does not leak its pixels.
        WebPPictureFree(&picture);
        if (!added)
            throw std::runtime_error("libwebp: frame");
        at += 100;
    }
    // The frame times are starts in milliseconds, so the last frame needs this closing call to get
    // a length: two frames start at 0 and 100 and end at 200.
    WebPAnimEncoderAdd(encoder.get(), nullptr, at, nullptr);
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder.get(), &data))
        throw std::runtime_error("libwebp: assemble");
    // The assembled data belongs to libwebp's buffer, so it is copied before being cleared.
    Bytes out(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return out;
}

Bytes apng_of(const std::vector<cv::Mat> &frames)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const std::vector<Chunk> first = chunks_of(encode(frames.front(), ".png"));
    // One count runs through fcTL and fdAT chunks together. Two frames of one IDAT each give fcTL
    // 0, IDAT, fcTL 1, fdAT 2.
    std::uint32_t sequence = 0;
    for (const Chunk &chunk : first) {
        if (chunk.type == "IEND")
            break;
        // acTL has to come before the first IDAT. The count leaves zero here, so further IDAT
        // chunks of the first frame do not write the control chunks again.
        if (chunk.type == "IDAT" && sequence == 0) {
            Bytes control;
            put32(control, static_cast<std::uint32_t>(frames.size()));
            put32(control, 0); // played for ever
            put_chunk(out, "acTL", control);
            put_chunk(out, "fcTL", frame_control(sequence++, frames.front()));
        }
        put_chunk(out, chunk.type.c_str(), chunk.data);
    }
    // Later frames give only their pixel data and rely on the first frame's header, so they need
    // its pixel format and must fit its size.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        put_chunk(out, "fcTL", frame_control(sequence++, frames[i]));
        for (const Chunk &chunk : chunks_of(encode(frames[i], ".png")))
            if (chunk.type == "IDAT") {
                Bytes data;
                put32(data, sequence++);
                data.insert(data.end(), chunk.data.begin(), chunk.data.end());
                put_chunk(out, "fdAT", data);
            }
    }
    put_chunk(out, "IEND", {});
    return out;
}

} // namespace vemora::testing
