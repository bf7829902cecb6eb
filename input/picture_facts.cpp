// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/picture_facts.h"

#include "picture_facts_native.h"

#include <exiv2/exiv2.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

// Marks a text for translation; the front translates it.
#define QT_TRANSLATE_NOOP(scope, x) x

namespace vemora {

namespace {

// Collects what a picture file says beyond its pixels: colour profile, EXIF, XMP, orientation and
// print resolution. read_picture_facts picks a route from the file's first bytes: HEIF goes to
// read_heif_facts alone, other files go through Exiv2, and JPEG and PNG are also asked for their
// container's own density. EXIF from Exiv2 passes through encoded_upright, which hands the
// orientation to the caller and writes a block that says upright; rewritten_exif does the same for
// a bare EXIF block. Both entry points run set_up_exiv2 before they parse anything.
enum class Container { Unknown, Jpeg, Png, Heif, Other };

// A file that cannot be opened yields no bytes and so counts as Unknown, like one shorter than
// four bytes.
Container container_of(const std::string &path)
{
    unsigned char head[12] = {};
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char *>(head), sizeof head);
    if (file.gcount() < 4)
        return Container::Unknown;
    if (head[0] == 0xFF && head[1] == 0xD8)
        return Container::Jpeg;
    if (std::memcmp(head, "\x89PNG", 4) == 0)
        return Container::Png;
    // The type follows a four-byte box size, hence the offset; a file of 8 to 11 bytes is Other
    // even if it has the mark.
    if (file.gcount() == 12 && std::memcmp(head + 4, "ftyp", 4) == 0)
        return Container::Heif;
    return Container::Other;
}

void set_up_exiv2()
{
    // Callers arriving during the set-up wait for it to finish; if it throws, the next call tries
    // again.
    static std::once_flag done;
    std::call_once(done, [] {
        // The XMP toolkit must be set up before two threads parse at once.
        Exiv2::XmpParser::initialize();
        // A damaged block is our warning to give, not a line on stderr.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

// Tags that describe the file the EXIF came from, not the picture: a
// TIFF's strips and samples, the profile and XMP it holds as tags (both
// travel in chunks of their own), and pointers to sub-pictures.
const char *const kLayoutTags[] = {
    "Exif.Image.NewSubfileType", "Exif.Image.SubfileType", "Exif.Image.ImageWidth", "Exif.Image.ImageLength",
    "Exif.Image.BitsPerSample", "Exif.Image.Compression", "Exif.Image.PhotometricInterpretation",
    "Exif.Image.FillOrder", "Exif.Image.StripOffsets", "Exif.Image.SamplesPerPixel", "Exif.Image.RowsPerStrip",
    "Exif.Image.StripByteCounts", "Exif.Image.PlanarConfiguration", "Exif.Image.Predictor",
    "Exif.Image.TileWidth", "Exif.Image.TileLength", "Exif.Image.TileOffsets", "Exif.Image.TileByteCounts",
    "Exif.Image.SubIFDs", "Exif.Image.ExtraSamples", "Exif.Image.SampleFormat", "Exif.Image.InterColorProfile",
    "Exif.Image.XMLPacket", "Exif.Image.JPEGTables", "Exif.Image.YCbCrSubSampling", "Exif.Image.YCbCrPositioning",
    "Exif.Image.ReferenceBlackWhite", "Exif.Image.YCbCrCoefficients", "Exif.Image.PageNumber", "Exif.Image.Orientation",
};

// Takes the EXIF by value, so the erasures below leave the caller's data whole. Without an
// orientation tag, orientation keeps the value it came with.
std::vector<unsigned char> encoded_upright(Exiv2::ExifData exif, Exiv2::ByteOrder order, int &orientation)
{
    const auto stored = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (stored != exif.end() && stored->count() > 0) {
        const long value = stored->toLong();
        // A stored 6 is passed on as 6; a 0 or a 9 is outside EXIF's range and becomes 1, upright.
        orientation = value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    Exiv2::ExifThumb(exif).erase();
    for (const char *key : kLayoutTags) {
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        if (found != exif.end())
            exif.erase(found);
    }
    // EXIF that held only layout tags or a thumbnail gives an empty result, not a block with a
    // lone orientation tag; the orientation has already been handed out above.
    if (exif.empty())
        return {};
    // The pixels are written upright.
    exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(1);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order == Exiv2::invalidByteOrder ? Exiv2::bigEndian : order, exif);
    return blob;
}

// Gives only positive values: 72/1 is 72.0, while 0/1 and 72/0 give nothing, which also keeps the
// division from meeting a zero.
std::optional<double> rational_of(const Exiv2::ExifData &exif, const char *key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end() || found->count() == 0)
        return std::nullopt;
    const Exiv2::Rational value = found->toRational();
    if (value.first <= 0 || value.second <= 0)
        return std::nullopt;
    return static_cast<double>(value.first) / value.second;
}

// EXIF's resolution; its unit is the inch unless it says otherwise.
std::optional<PrintResolution> exif_resolution(const Exiv2::ExifData &exif)
{
    const std::optional<double> x = rational_of(exif, "Exif.Image.XResolution");
    const std::optional<double> y = rational_of(exif, "Exif.Image.YResolution");
    if (!x || !y)
        return std::nullopt;
    long unit = 2;
    const auto stated = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
    if (stated != exif.end() && stated->count() > 0)
        unit = stated->toLong();
    // At 300 per inch, 300 / 0.0254 is about 11811 per metre; 118 per centimetre is 11800. Unit 1
    // gives only an aspect, so the flag is false, and an unknown unit discards both numbers.
    switch (unit) {
    case 2: return PrintResolution{*x / 0.0254, *y / 0.0254, true};
    case 3: return PrintResolution{*x * 100, *y * 100, true};
    case 1: return PrintResolution{*x, *y, false};
    default: return std::nullopt;
    }
}

// EXIF's resolution with a unit wins; then the container's own; then an
// aspect from either. An aspect of 1:1 says nothing.
std::optional<PrintResolution> chosen_resolution(std::optional<PrintResolution> exif,
                                                 std::optional<PrintResolution> own)
{
    const auto withUnit = [](const std::optional<PrintResolution> &r) { return r && r->per_metre; };
    // A PNG's 11811 per metre beats a unitless EXIF 1 x 1, but with no unit on either side EXIF
    // goes first.
    const std::optional<PrintResolution> chosen = withUnit(exif) ? exif : withUnit(own) ? own : exif ? exif : own;
    // Only unitless pairs are dropped for being equal: 300 x 300 per inch is a real size and
    // stays.
    if (chosen && !chosen->per_metre && chosen->x == chosen->y)
        return std::nullopt;
    return chosen;
}

// Fills facts step by step and lets Exiv2's exceptions through, so a throw can leave them half
// filled; the caller clears up.
void read_with_exiv2(const std::string &path, PictureFacts &facts, std::optional<PrintResolution> &exifResolution)
{
    set_up_exiv2();
    // Passing io to open hands over its ownership, so it must not be used afterwards.
    Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(path));
    auto image = Exiv2::ImageFactory::open(io);
    if (!image.get())
        return;
    image->readMetadata();
    if (image->iccProfileDefined()) {
        const Exiv2::DataBuf *icc = image->iccProfile();
        // Copied, because the image owns the profile's buffer and goes away on return.
        facts.icc.assign(icc->pData_, icc->pData_ + icc->size_);
    }
    exifResolution = exif_resolution(image->exifData());
    if (!image->exifData().empty())
        facts.exif = encoded_upright(image->exifData(), image->byteOrder(), facts.orientation);
    // A packet the XMP toolkit cannot parse is left out, with a word.
    if (!image->xmpPacket().empty() && image->xmpData().empty())
        facts.warnings.emplace_back(metadata_unreadable_wording());
    else
        facts.xmp = image->xmpPacket();
}

} // namespace

std::vector<unsigned char> rewritten_exif(const unsigned char *tiff, std::size_t size, int &orientation)
{
    // Nothing here catches what Exiv2 throws: that is left to the caller.
    set_up_exiv2();
    Exiv2::ExifData exif;
    const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(exif, tiff, static_cast<std::uint32_t>(size));
    return encoded_upright(exif, order, orientation);
}

PictureFacts read_picture_facts(const std::string &path) noexcept
{
    PictureFacts facts;
    try {
        std::error_code error;
        // With an error code, a missing file is a plain false, not an exception. Directories and
        // pipes stop here too, before an open that could block on a pipe.
        if (!std::filesystem::is_regular_file(path, error))
            return facts;
        const Container container = container_of(path);
        if (container == Container::Unknown)
            return facts;
        if (container == Container::Heif) {
            read_heif_facts(path, facts);
            return facts;
        }
        std::optional<PrintResolution> exifResolution;
        try {
            read_with_exiv2(path, facts, exifResolution);
        } catch (const std::exception &) {
            // The blocks go, since they may be incomplete, but an orientation or EXIF resolution
            // read before the throw is kept and still used.
            facts.icc.clear();
            facts.exif.clear();
            facts.xmp.clear();
            facts.warnings.emplace_back(metadata_unreadable_wording());
        }
        // Asked even when Exiv2 failed, so a JPEG or PNG with damaged metadata can still have a
        // resolution.
        std::optional<PrintResolution> own;
        if (container == Container::Jpeg)
            own = jfif_density(path);
        else if (container == Container::Png)
            own = png_phys(path);
        facts.resolution = chosen_resolution(exifResolution, own);
    } catch (...) { // out of memory: the picture converts without its facts
        // Nothing may leave a noexcept function, and half-filled facts are not returned: the
        // caller gets the defaults.
        facts = PictureFacts{};
    }
    return facts;
}

// The macro yields its text unchanged, so this and the wordings below return untranslated literals
// that live as long as the program and are never freed.
const char *metadata_unreadable_wording()
{
    return QT_TRANSLATE_NOOP("PictureInput", "The picture's metadata could not be read: it was left out.");
}

const char *grey_profile_converted_wording()
{
    // The adjacent literals join into one text, so the space ending the first piece is needed.
    return QT_TRANSLATE_NOOP("PictureInput",
                             "The picture's colour profile is for grey pictures: its colours were converted to sRGB "
                             "and the colour output carries no profile.");
}

const char *cmyk_profile_converted_wording()
{
    return QT_TRANSLATE_NOOP("PictureInput",
                             "The picture's colour profile is for CMYK pictures: its colours were converted to sRGB "
                             "and the colour output carries no profile.");
}

} // namespace vemora
