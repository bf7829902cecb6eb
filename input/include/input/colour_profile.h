// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <memory>
#include <mutex>
#include <vector>

namespace vemora {

// The colour space an ICC profile describes, as far as the outputs care.
enum class ProfileSpace { Unreadable, Rgb, Grey, Cmyk, Other };

ProfileSpace profile_space(const std::vector<unsigned char> &icc) noexcept;

// Whether an RGB profile is sRGB: its colorants and white point within a
// small tolerance of sRGB's and its curves sampled along sRGB's. sRGB
// profiles differ byte-wise from one maker to the next, so bytes say little.
bool is_srgb_profile(const std::vector<unsigned char> &icc) noexcept;

// An RGB profile of these primaries and white point (CIE xy) and the
// sRGB curve (or a straight line), as ICC bytes; what a HEIF's nclx
// colour description or a test's Display P3 picture is written as.
struct Chromaticities {
    double white_x, white_y, red_x, red_y, green_x, green_y, blue_x, blue_y;
};
std::vector<unsigned char> make_rgb_profile(const Chromaticities &xy, bool linear = false);

// A Little CMS transform from a picture's profile to sRGB (relative
// colorimetric), for 8-bit BGR or BGRA pixels; alpha is left alone.
// Built once per picture, then used on any thread.
class SrgbTransform {
public:
    // Nothing when the profile is unreadable or of a space Little CMS
    // cannot turn into sRGB.
    static std::unique_ptr<SrgbTransform> from_profile(const std::vector<unsigned char> &icc);
    ~SrgbTransform();
    SrgbTransform(const SrgbTransform &) = delete;
    SrgbTransform &operator=(const SrgbTransform &) = delete;

    ProfileSpace space() const { return space_; }

    // Converts an 8-bit BGR or BGRA picture in place from the profile to
    // sRGB. For a grey profile the blue channel is read as the grey value
    // (a decoder's grey picture has three equal channels). This is the
    // conversion every picture shown or written without a profile goes
    // through: the screen copy, the SVG's fills and its embedded pictures.
    void to_srgb_in_place(cv::Mat &bgr) const;
    // The same for 8-bit CMYK samples (four channels, inverted as Adobe
    // writes them when inverted is set) into a new BGR picture.
    cv::Mat cmyk_to_srgb(const cv::Mat &cmyk, bool inverted) const;

private:
    SrgbTransform() = default;
    // A Little CMS transform (cmsHTRANSFORM) for one pixel layout, made on
    // its first use (a few milliseconds each): a picture needs one or two.
    struct Lazy {
        std::once_flag made;
        void *transform = nullptr;
    };
    void *use(Lazy &lazy, unsigned in_format, unsigned out_format) const;

    void *profile_ = nullptr; // cmsHPROFILE
    mutable Lazy bgr_, bgra_, cmyk_, cmykInverted_;
    ProfileSpace space_ = ProfileSpace::Unreadable;
};

// Converts a decoded 8-bit BGR or BGRA picture (a screen copy, an SVG's
// embedded picture) in place to sRGB when its profile is an RGB one other
// than sRGB or a grey one; false when it leaves the pixels as they are (no
// profile, sRGB, a profile Little CMS cannot read). A CMYK picture is
// left alone: its decoded pixels are no longer CMYK.
bool picture_to_srgb(cv::Mat &bgr, const std::vector<unsigned char> &icc);

} // namespace vemora
