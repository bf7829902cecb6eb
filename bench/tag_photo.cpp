// SPDX-License-Identifier: GPL-3.0-or-later
// Copies a picture and gives the copy what a camera's photo carries beside
// its pixels, written by Exiv2 (the pixels stay byte for byte):
//   vemora-tag-photo INPUT PROFILE.icc OUTPUT
// an ICC profile, EXIF (make, model, artist, copyright, date, 300 dpi, a
// GPS position) and an XMP packet with the creator and a title.
#include <exiv2/exiv2.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: vemora-tag-photo INPUT PROFILE.icc OUTPUT\n");
        return 2;
    }
    try {
        std::filesystem::copy_file(argv[1], argv[3], std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(argv[2], std::ios::binary);
        const std::vector<unsigned char> icc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Exiv2::XmpParser::initialize();
        auto image = Exiv2::ImageFactory::open(argv[3]);
        image->readMetadata();
        Exiv2::DataBuf profile(icc.data(), static_cast<long>(icc.size()));
        image->setIccProfile(profile);
        Exiv2::ExifData &exif = image->exifData();
        exif["Exif.Image.Make"] = "Vemora Bench";
        exif["Exif.Image.Model"] = "Camera 24";
        exif["Exif.Image.Artist"] = "Ann Artist";
        exif["Exif.Image.Copyright"] = "(c) Ann Artist";
        exif["Exif.Image.Orientation"] = std::uint16_t(1);
        exif["Exif.Image.XResolution"] = Exiv2::Rational(300, 1);
        exif["Exif.Image.YResolution"] = Exiv2::Rational(300, 1);
        exif["Exif.Image.ResolutionUnit"] = std::uint16_t(2);
        exif["Exif.Photo.DateTimeOriginal"] = "2026:06:01 12:00:00";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        exif["Exif.GPSInfo.GPSLatitude"] = "52/1 31/1 0/1";
        exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
        exif["Exif.GPSInfo.GPSLongitude"] = "13/1 24/1 0/1";
        Exiv2::XmpData &xmp = image->xmpData();
        xmp["Xmp.dc.creator"] = "Ann Artist";
        xmp["Xmp.dc.title"] = "lang=\"x-default\" Bench photo";
        image->writeMetadata();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vemora-tag-photo: %s\n", e.what());
        return 1;
    }
    return 0;
}
