// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/still_formats.h"

#include "file_handle.h"
#include "still_readers.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#ifndef QT_TRANSLATE_NOOP
// Without a Qt header the macro yields the bare string, so this file compiles on its own and the
// wordings stay plain literals.
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace vemora {

namespace {

// The size test comes first, so memcmp never reads past the head, and a head that is too short
// simply does not match. The length comes from strlen, so a magic holding a zero byte would be
// compared only up to it.
bool has_at(const unsigned char *head, std::size_t size, std::size_t at, const char *magic)
{
    const std::size_t length = std::strlen(magic);
    return size >= at + length && std::memcmp(head + at, magic, length) == 0;
}

bool is_webp(const unsigned char *head, std::size_t size)
{
    // Bytes 4 to 7 between the two tags hold the RIFF length, which varies from file to file and
    // is not compared.
    return has_at(head, size, 0, "RIFF") && has_at(head, size, 8, "WEBP");
}

bool is_heif(const unsigned char *head, std::size_t size)
{
    // libheif wants the file type box whole; 12 bytes are its least.
    if (size < 12)
        return false;
    const heif_filetype_result kind = heif_check_filetype(head, static_cast<int>(size));
    // An unsupported brand counts as HEIF too, so such a file goes to decode_heif instead of being
    // passed over as an unknown format.
    return kind == heif_filetype_yes_supported || kind == heif_filetype_yes_unsupported;
}

std::uint32_t big_endian(const unsigned char *at)
{
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

std::vector<unsigned char> read_head(std::FILE *file)
{
    std::vector<unsigned char> head(kStillHeadBytes);
    // A file shorter than the head leaves only the bytes it has, so the vector's size is what
    // later checks can rely on.
    head.resize(std::fread(head.data(), 1, head.size(), file));
    // Callers go on to read the same file from its first byte, in read_whole or png_animation.
    std::rewind(file);
    return head;
}

std::vector<unsigned char> read_whole(std::FILE *file)
{
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}

// An APNG's frame count from the animation control chunk before its image
// data, and whether the default image is the first of them (a frame control
// comes before the data); nothing for a PNG without one.
struct PngAnimation {
    // The number the control chunk declares; the frames themselves are not counted.
    std::uint32_t frames = 0;
    bool default_is_frame = false;
};
std::optional<PngAnimation> png_animation(std::FILE *file)
{
    unsigned char signature[8];
    if (std::fread(signature, 1, 8, file) != 8 || std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) != 0)
        return std::nullopt;
    std::optional<PngAnimation> animation;
    bool frame_control = false;
    // The bound ends the walk through a file made of endless tiny chunks; whatever was found by
    // then is returned.
    for (int chunk = 0; chunk < 10000; ++chunk) {
        unsigned char header[8];
        if (std::fread(header, 1, 8, file) != 8)
            break;
        const std::uint32_t length = big_endian(header);
        if (std::memcmp(header + 4, "IDAT", 4) == 0) {
            // Settled only here, since a frame control may come at any point up to the image data.
            // A control chunk after the image data is not seen.
            if (animation)
                animation->default_is_frame = frame_control;
            break;
        }
        if (std::memcmp(header + 4, "fcTL", 4) == 0)
            frame_control = true;
        // A control chunk too short for its two numbers is skipped like any other chunk.
        if (std::memcmp(header + 4, "acTL", 4) == 0 && length >= 8) {
            unsigned char control[4];
            if (std::fread(control, 1, 4, file) != 4)
                break;
            animation = PngAnimation{big_endian(control), false};
            // Four bytes of the body are already read, and four of checksum follow it, so the rest
            // is exactly length: for a length of 8, the 4 left of the body and the 4 of checksum.
            if (std::fseek(file, static_cast<long>(length), SEEK_CUR) != 0)
                break;
            continue;
        }
        // Skips the body and its checksum. A header chunk of length 13 has its body at byte 16,
        // and 17 more bytes lead to the next chunk at 33.
        if (std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) != 0)
            break;
    }
    return animation;
}

std::optional<FramesNote> note_of(std::FILE *file)
{
    const std::vector<unsigned char> head = read_head(file);
    const OwnStill format = still_format_of(head.data(), head.size());
    // HEIF and unrecognised files fall through to png_animation, which turns them down by their
    // signature.
    if (format == OwnStill::Gif || format == OwnStill::AnimatedWebp) {
        const std::vector<unsigned char> bytes = read_whole(file);
        const int frames = format == OwnStill::Gif ? gif_frame_count(bytes.data(), bytes.size())
                                                   : webp_frame_count(bytes.data(), bytes.size());
        if (frames < 2)
            return std::nullopt;
        return FramesNote{animation_first_frame_wording(), {std::to_string(frames)}};
    }
    const std::optional<PngAnimation> animation = png_animation(file);
    // A default image that is not a frame counts as one more picture. One declared frame that is
    // the default image makes 1 and needs no note; one frame beside a separate default image makes
    // 2 and gets one.
    if (!animation || animation->frames + (animation->default_is_frame ? 0 : 1) < 2)
        return std::nullopt;
    return FramesNote{animated_png_default_image_wording(), {std::to_string(animation->frames)}};
}

} // namespace

// The animation flag sits at byte 20, after the 12 bytes of RIFF header and the 8 of the VP8X
// chunk's own. A WebP without that flag gives None, so it is not decoded here.
OwnStill still_format_of(const unsigned char *head, std::size_t size)
{
    if (has_at(head, size, 0, "GIF87a") || has_at(head, size, 0, "GIF89a"))
        return OwnStill::Gif;
    // An extended WebP whose flags say it is animated.
    if (is_webp(head, size) && has_at(head, size, 12, "VP8X") && size > 20 && (head[20] & 0x02) != 0)
        return OwnStill::AnimatedWebp;
    if (is_heif(head, size))
        return OwnStill::Heif;
    return OwnStill::None;
}

std::optional<DecodedPicture> decode_own_still(const unsigned char *data, std::size_t size, const std::string &path,
                                               bool keepAlpha)
{
    // Only the first call in the process sets the ceiling, so one installed earlier with another
    // value stands.
    install_pixel_ceiling();
    // Looks at no more bytes than read_head would give, so a picture in memory and the same one in
    // a file are classed alike.
    switch (still_format_of(data, std::min(size, kStillHeadBytes))) {
    case OwnStill::Heif:
        return decode_heif(data, size, path, keepAlpha);
    case OwnStill::Gif:
        return decode_gif_first_frame(data, size, path, keepAlpha);
    case OwnStill::AnimatedWebp:
        return decode_webp_first_frame(data, size, path, keepAlpha);
    case OwnStill::None:
        break;
    }
    return std::nullopt;
}

// The whole file when its first bytes show one of the own stills.
std::optional<std::vector<unsigned char>> own_still_bytes(const std::string &path)
{
    const FileHandle file = open_regular_file(path);
    if (!file)
        return std::nullopt;
    // The head is judged before the rest is read, so a file of another format costs only these few
    // bytes.
    const std::vector<unsigned char> head = read_head(file.get());
    if (still_format_of(head.data(), head.size()) == OwnStill::None)
        return std::nullopt;
    return read_whole(file.get());
}

// Empty both when the file cannot be opened and when its format is not one of these; the caller
// cannot tell the two apart.
std::optional<DecodedPicture> decode_own_still_file(const std::string &path, bool keepAlpha)
{
    const std::optional<std::vector<unsigned char>> bytes = own_still_bytes(path);
    if (!bytes)
        return std::nullopt;
    return decode_own_still(bytes->data(), bytes->size(), path, keepAlpha);
}

// False also covers files that cannot be opened and formats not handled here, such as PNG, so it
// does not prove that a picture has no alpha.
bool own_still_declares_alpha(const std::string &path)
{
    const std::optional<std::vector<unsigned char>> bytes = own_still_bytes(path);
    if (!bytes)
        return false;
    const unsigned char *data = bytes->data();
    const std::size_t size = bytes->size();
    switch (still_format_of(data, std::min(size, kStillHeadBytes))) {
    case OwnStill::Heif:
        return heif_declares_alpha(data, size);
    case OwnStill::Gif:
        return gif_declares_alpha(data, size);
    case OwnStill::AnimatedWebp:
        return webp_anim_declares_alpha(data, size);
    case OwnStill::None:
        break;
    }
    return false;
}

// Judges by the first bytes alone, so a damaged or cut-off picture still passes. It accepts more
// than decode_own_still does: JPEG, PNG and WebP without animation as well.
bool starts_like_still_picture(const std::string &path)
{
    const FileHandle file = open_regular_file(path);
    if (!file)
        return false;
    const std::vector<unsigned char> head = read_head(file.get());
    const unsigned char *bytes = head.data();
    const std::size_t size = head.size();
    const bool jpeg = size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    return jpeg || has_at(bytes, size, 0, "\x89PNG\r\n\x1a\n") || is_webp(bytes, size)
           || still_format_of(bytes, size) != OwnStill::None;
}

std::string FramesNote::text() const { return fill_wording(wording, values); }

std::optional<FramesNote> frames_note(const std::string &path) noexcept
{
    // Reading a whole animation into memory can throw, and an exception leaving a noexcept
    // function would end the program.
    try {
        const FileHandle file = open_regular_file(path);
        if (!file)
            return std::nullopt;
        return note_of(file.get());
    } catch (...) {
        return std::nullopt; // the decoding says what is wrong with the file
    }
}

const char *animation_first_frame_wording()
{
    // The %1 stays in the returned text until FramesNote::text fills in the frame count.
    return QT_TRANSLATE_NOOP("PictureInput", "The picture is an animation of %1 frames: only its first frame was converted.");
}

const char *animated_png_default_image_wording()
{
    return QT_TRANSLATE_NOOP("PictureInput",
                             "The picture is an animated PNG of %1 frames: only its default image was converted.");
}

} // namespace vemora
