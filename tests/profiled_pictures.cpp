// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiled_pictures.h"

#include <cstdio> // jpeglib.h needs FILE first
#include <jpeglib.h>

#include <exiv2/exiv2.hpp>
#include <lcms2.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace vemora::testing {

// A file that cannot be opened gives an empty result and no exception, so png_chunks then finds no
// chunks in it.
Bytes file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The channel count picks the colour space: 1 is grey, 4 is CMYK, and everything else is taken as
// blue, green, red. The rows are handed over as bytes, so the picture must be 8-bit.
void write_jpeg(const std::string &path, const cv::Mat &pixels, int density_unit, int x_density, int y_density)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which can already report
    // errors through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(pixels.cols);
    info.image_height = static_cast<JDIMENSION>(pixels.rows);
    info.input_components = pixels.channels();
    info.in_color_space = pixels.channels() == 1 ? JCS_GRAYSCALE : pixels.channels() == 4 ? JCS_CMYK : JCS_EXT_BGR;
    // The defaults depend on in_color_space, so that is set first. They also reset the density
    // fields, so the caller's densities have to come after this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    info.density_unit = static_cast<UINT8>(density_unit);
    info.X_density = static_cast<UINT16>(x_density);
    info.Y_density = static_cast<UINT16>(y_density);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is not const, though the compressor only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.ptr(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // This writes out the remaining data and the end marker, so the file must stay open until it
    // is done.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// Expects 8-bit pixels in three channels. An empty profile or an absent phys leaves its chunk out.
void write_png(const std::string &path, const cv::Mat &bgr, const Bytes &icc, std::optional<PngPhysIn> phys)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bgr.cols), static_cast<png_uint_32>(bgr.rows), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The profile and the resolution have to be set before png_write_info, which writes them ahead
    // of the pixels.
    if (!icc.empty())
        png_set_iCCP(png, info, "test", PNG_COMPRESSION_TYPE_BASE, icc.data(), static_cast<png_uint_32>(icc.size()));
    if (phys)
        png_set_pHYs(png, info, phys->x, phys->y, phys->unit);
    png_write_info(png, info);
    // The header declares RGB while the rows are blue first, so libpng swaps the bands as it
    // writes.
    png_set_bgr(png);
    for (int y = 0; y < bgr.rows; ++y)
        png_write_row(png, bgr.ptr(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Changes a picture that already exists. The metadata is read first because writeMetadata writes
// the whole set held in memory, and tags already in the file would otherwise be lost.
void write_tags(const std::string &path, const Tags &tags)
{
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    if (!tags.icc.empty()) {
        Exiv2::DataBuf profile(tags.icc.data(), static_cast<long>(tags.icc.size()));
        image->setIccProfile(profile);
    }
    for (const auto &[key, value] : tags.exif)
        image->exifData()[key] = value;
    if (!tags.xmp.empty()) {
        image->setXmpPacket(tags.xmp);
        // Makes Exiv2 write the packet's text as given, not a new one built from its parsed
        // properties.
        image->writeXmpFromPacket(true);
    }
    image->writeMetadata();
}

// Builds a bare little-endian TIFF structure, starting with "II" like the one in tiff_exif but
// with entries.
Bytes exif_block(const std::vector<std::pair<std::string, std::string>> &tags)
{
    Exiv2::ExifData exif;
    for (const auto &[key, value] : tags)
        exif[key] = value;
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return blob;
}

// Returns the first match. An absent key gives an empty string, so it looks the same as a tag with
// an empty value.
std::string ReadBack::exif_value(const std::string &key) const
{
    for (const auto &[k, v] : exif)
        if (k == key)
            return v;
    return {};
}

ReadBack read_tags(const std::string &path)
{
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    ReadBack back;
    // The profile's buffer belongs to the image, which is gone when this returns, so the bytes are
    // copied.
    if (image->iccProfileDefined())
        back.icc.assign(image->iccProfile()->pData_, image->iccProfile()->pData_ + image->iccProfile()->size_);
    for (const Exiv2::Exifdatum &datum : image->exifData())
        back.exif.emplace_back(datum.key(), datum.toString());
    back.xmp = image->xmpPacket();
    return back;
}

std::vector<Chunk> png_chunks(const std::string &path)
{
    const Bytes bytes = file_bytes(path);
    std::vector<Chunk> chunks;
    // The signature takes 8 bytes, and each chunk 12 besides its data: length, type and checksum,
    // 4 each. An IHDR with 13 bytes of data starts at 8, so the next chunk starts at 33. The
    // checksum is stepped over without being compared.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        // The length is big-endian. Widening each byte before the shift keeps a top byte of 128 or
        // more from overflowing an int.
        const std::size_t size = (std::size_t{bytes[at]} << 24) | (std::size_t{bytes[at + 1]} << 16)
                                 | (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        // A length that runs past the end of the file stops the walk, and the chunks found so far
        // are still returned.
        if (at + 12 + size > bytes.size())
            break;
        chunks.push_back({std::string(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8),
                          Bytes(bytes.begin() + static_cast<long>(at) + 8,
                                bytes.begin() + static_cast<long>(at + 8 + size))});
        at += 12 + size;
    }
    return chunks;
}

std::vector<std::string> chunk_types(const std::vector<Chunk> &chunks)
{
    std::vector<std::string> types;
    // Only neighbouring IDATs are merged: IHDR, IDAT, IDAT, IEND gives three names. Other repeated
    // types stay visible, and so does an IDAT that comes after some other chunk.
    for (const Chunk &chunk : chunks)
        if (types.empty() || types.back() != chunk.type || chunk.type != "IDAT")
            types.push_back(chunk.type);
    return types;
}

namespace {

// libpng does not allow an error handler to return, hence the jump back to the setjmp in
// read_with_libpng.
void png_error_seen(png_structp png, png_const_charp)
{
    *static_cast<bool *>(png_get_error_ptr(png)) = false;
    png_longjmp(png, 1);
}

// Unlike an error, a warning lets the reading go on, but it still clears the flag.
void png_warning_seen(png_structp png, png_const_charp) { *static_cast<bool *>(png_get_error_ptr(png)) = false; }

} // namespace

LibpngReadBack read_with_libpng(const std::string &path)
{
    LibpngReadBack back;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return back;
    bool clean = true;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &clean, png_error_seen, png_warning_seen);
    png_infop info = png_create_info_struct(png);
    // An error inside the block comes back here with 1 and skips it, so the clean-up below runs in
    // both cases.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // Reads through to the end of the file, so chunks after the pixels are known to the
        // getters as well.
        png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        // The getters hand out pointers into memory owned by info, so everything is copied before
        // png_destroy_read_struct.
        if (png_get_iCCP(png, info, &name, &compression, &profile, &length))
            back.icc.assign(profile, profile + length);
        png_uint_32 x = 0, y = 0;
        int unit = 0;
        if (png_get_pHYs(png, info, &x, &y, &unit))
            back.phys = PngPhysIn{x, y, unit};
        png_bytep exif = nullptr;
        png_uint_32 exifLength = 0;
        if (png_get_eXIf_1(png, info, &exifLength, &exif))
            back.exif.assign(exif, exif + exifLength);
        png_textp texts = nullptr;
        const int count = png_get_text(png, info, &texts, nullptr);
        // For an iTXt chunk libpng puts the length in itxt_length and leaves text_length at 0. If
        // several texts have this key, the last one wins.
        for (int i = 0; i < count; ++i)
            if (std::strcmp(texts[i].key, "XML:com.adobe.xmp") == 0)
                back.xmp.assign(texts[i].text, texts[i].itxt_length);
    }
    back.clean = clean;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return back;
}

cv::Mat lcms_to_srgb(const Bytes &icc, const cv::Mat &pixels)
{
    cmsHPROFILE from = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // The reversed CMYK format takes 255 as no ink and 0 as full ink.
    const cmsUInt32Number format =
        pixels.channels() == 1 ? TYPE_GRAY_8 : pixels.channels() == 4 ? TYPE_CMYK_8_REV : TYPE_BGR_8;
    cmsHTRANSFORM transform = cmsCreateTransform(from, format, srgb, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    if (!transform)
        throw std::runtime_error("Little CMS cannot convert from this profile");
    cv::Mat out(pixels.rows, pixels.cols, CV_8UC3);
    const cv::Mat in = pixels.isContinuous() ? pixels : pixels.clone();
    for (int y = 0; y < in.rows; ++y)
        cmsDoTransform(transform, in.ptr(y), out.ptr(y), static_cast<cmsUInt32Number>(in.cols));
    cmsDeleteTransform(transform);
    cmsCloseProfile(from);
    cmsCloseProfile(srgb);
    return out;
}

namespace {

// Takes over the profile and closes it, so the caller must not use the handle again. The first
// save has no buffer and only reports the size, the second fills the bytes.
Bytes saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// A made-up ink model, far from the plain formula OpenCV's decoder uses:
// each ink darkens its own channel and, by half as much, the next.
int ink_sampler(const cmsUInt16Number in[], cmsUInt16Number out[], void *cargo)
{
    // Scales the inks to 0 to 1. Full cyan alone gives red 0, green 1 and blue 0.5, and full black
    // gives 0 in every band.
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    const double rgb[3] = {(1 - c) * (1 - m / 2) * (1 - k), (1 - m) * (1 - y / 2) * (1 - k),
                           (1 - y) * (1 - c / 2) * (1 - k)};
    cmsCIELab lab;
    // The cargo is the toLab transform from cmyk_profile, whose double formats match the array and
    // the cmsCIELab used here.
    cmsDoTransform(cargo, rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

} // namespace

Bytes grey_profile()
{
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 1.8);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    // The profile holds its own copy of the curve, so the curve can be freed before saving.
    cmsFreeToneCurve(curve);
    return saved(profile);
}

Bytes display_p3_profile()
{
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // In order g, a, b, c, d for Little CMS's curve type 4: (a*x + b)^g from d upwards and c*x
    // below it. An input of 1 gives (1.055 / 1.055)^2.4, which is 1.
    const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    // One curve serves all three channels, so it is freed once.
    cmsToneCurve *curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return saved(profile);
}

Bytes cmyk_profile()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    // The placeholder starts out empty, so version, class, colour space and connection space are
    // all set by hand.
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1); // a table alone is a lut16, which version 4 would not take
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    // Nine steps for each of four inks make 6561 nodes of three values. No table is passed in,
    // because the sampler fills it.
    cmsStage *table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(table, ink_sampler, toLab, 0);
    // The pipeline owns the table from here on, and cmsPipelineFree releases both.
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, table);
    // This is the only table written, and it leads from inks to Lab. cmsWriteTag stores a copy, so
    // the pipeline can go before the profile is saved.
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    // The sampler needs this transform, so it can be deleted only after the table has been filled.
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return saved(profile);
}

} // namespace vemora::testing
