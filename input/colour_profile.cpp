// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/colour_profile.h"

#include <lcms2.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace vemora {

namespace {

// Classifies ICC profiles, recognises and builds RGB ones, and converts 8-bit pixels to sRGB
// through Little CMS. Profile bytes enter through open_profile, whose handle closes itself. An
// SrgbTransform takes over such a handle and builds one transform at once; those for other pixel
// layouts are built by use on first demand and kept until destruction. picture_to_srgb chains the
// steps: it finds the space, rules out sRGB, then converts in place.
struct ProfileCloser {
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

Profile open_profile(const std::vector<unsigned char> &icc)
{
    // An empty vector stops here too. The upper bound keeps the cast to Little CMS's 32-bit size
    // from cutting off a longer length.
    if (icc.size() < 132 || icc.size() > std::numeric_limits<cmsUInt32Number>::max())
        return nullptr;
    return Profile(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
}

ProfileSpace space_of(cmsHPROFILE profile)
{
    switch (cmsGetColorSpace(profile)) {
    case cmsSigRgbData: return ProfileSpace::Rgb;
    case cmsSigGrayData: return ProfileSpace::Grey;
    case cmsSigCmykData: return ProfileSpace::Cmyk;
    // Lab, XYZ and the like end here, and from_profile gives no transform for them.
    default: return ProfileSpace::Other;
    }
}

// Colorants and white points of sRGB profiles in the wild differ in the
// fourth decimal (rounding, the chromatic adaptation used).
constexpr double kXyzTolerance = 0.003;
// Curves: at most this far from sRGB's, on a 0..1 scale.
constexpr float kCurveTolerance = 0.01f;

bool near(const cmsCIEXYZ *a, const cmsCIEXYZ *b, double tolerance)
{
    // A null side counts as a mismatch, so a profile lacking a colorant tag cannot pass as sRGB.
    return a && b && std::fabs(a->X - b->X) <= tolerance && std::fabs(a->Y - b->Y) <= tolerance
           && std::fabs(a->Z - b->Z) <= tolerance;
}

bool near(const cmsToneCurve *a, const cmsToneCurve *b)
{
    if (!a || !b)
        return false;
    // Compares 33 evenly spaced points, both ends included, by value rather than by the curves'
    // form: a table and a formula tracing the same curve match. At any point, 0.500 against 0.505
    // passes and 0.500 against 0.515 fails.
    for (int i = 0; i <= 32; ++i) {
        const float v = static_cast<float>(i) / 32;
        if (std::fabs(cmsEvalToneCurveFloat(a, v) - cmsEvalToneCurveFloat(b, v)) > kCurveTolerance)
            return false;
    }
    return true;
}

const cmsCIEXYZ *xyz_tag(cmsHPROFILE profile, cmsTagSignature tag)
{
    // The profile owns what the tag points to, so the pointer is good only while the profile stays
    // open; it is null when the tag is missing or unreadable.
    return static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, tag));
}

const cmsToneCurve *curve_tag(cmsHPROFILE profile, cmsTagSignature tag)
{
    return static_cast<const cmsToneCurve *>(cmsReadTag(profile, tag));
}

void *make_transform(cmsHPROFILE from, cmsUInt32Number in_format, cmsHPROFILE to, cmsUInt32Number out_format)
{
    // No one-pixel cache: the transform is shared by threads. In place, a
    // fourth channel stays as it was.
    return cmsCreateTransform(from, in_format, to, out_format, INTENT_RELATIVE_COLORIMETRIC,
                              cmsFLAGS_NOCACHE);
}

void run_rows(void *transform, const cv::Mat &in, cv::Mat &out)
{
    // Goes row by row because a cv::Mat may pad its rows; the count passed is pixels, not bytes.
    // in and out may be the same picture when both formats take equally many bytes a pixel.
    for (int y = 0; y < in.rows; ++y)
        cmsDoTransform(transform, in.ptr(y), out.ptr(y), static_cast<cmsUInt32Number>(in.cols));
}

} // namespace

ProfileSpace profile_space(const std::vector<unsigned char> &icc) noexcept
{
    const Profile profile = open_profile(icc);
    return profile ? space_of(profile.get()) : ProfileSpace::Unreadable;
}

bool is_srgb_profile(const std::vector<unsigned char> &icc) noexcept
{
    const Profile profile = open_profile(icc);
    // An RGB profile built on lookup tables alone has no colorants and curves to compare, so it
    // counts as not sRGB.
    if (!profile || space_of(profile.get()) != ProfileSpace::Rgb || !cmsIsMatrixShaper(profile.get()))
        return false;
    const Profile srgb(cmsCreate_sRGBProfile());
    if (!srgb)
        return false;
    for (cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag})
        if (!near(xyz_tag(profile.get(), tag), xyz_tag(srgb.get(), tag), kXyzTolerance))
            return false;
    // Version 4 profiles state D50 as their white, version 2 ones often D65.
    const cmsCIEXYZ *white = xyz_tag(profile.get(), cmsSigMediaWhitePointTag);
    // D50 has X 0.9642, which is 0.0137 from the 0.9505 here and well beyond the tolerance, so
    // each white needs its own test. A missing white point tag is accepted.
    const cmsCIEXYZ d65{0.9505, 1.0, 1.0890};
    if (white && !near(white, cmsD50_XYZ(), kXyzTolerance) && !near(white, &d65, kXyzTolerance))
        return false;
    for (cmsTagSignature tag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag})
        if (!near(curve_tag(profile.get(), tag), curve_tag(srgb.get(), tag)))
            return false;
    return true;
}

std::vector<unsigned char> make_rgb_profile(const Chromaticities &xy, bool linear)
{
    const cmsCIExyY white{xy.white_x, xy.white_y, 1.0};
    // Chromaticities carry no brightness, so Y is set to 1 throughout; Little CMS scales the
    // primaries to add up to the white.
    const cmsCIExyYTRIPLE primaries{{xy.red_x, xy.red_y, 1.0}, {xy.green_x, xy.green_y, 1.0}, {xy.blue_x, xy.blue_y, 1.0}};
    // IEC 61966-2-1's curve: Little CMS's parametric type 4.
    const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    // Type 1 is a plain power: with exponent 1 an input of 0.5 stays 0.5.
    const cmsFloat64Number straight[1] = {1.0};
    cmsToneCurve *curve = linear ? cmsBuildParametricToneCurve(nullptr, 1, straight)
                                 : cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    if (!curve)
        return {};
    cmsToneCurve *curves[3] = {curve, curve, curve};
    const Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    // The profile holds its own copies of the curve, which is one object given three times, so it
    // is freed once, and before the returns below.
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    // The first save, without a buffer, only asks for the size; the second one fills the bytes.
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0)
        return {};
    std::vector<unsigned char> bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
        return {};
    bytes.resize(size);
    return bytes;
}

std::unique_ptr<SrgbTransform> SrgbTransform::from_profile(const std::vector<unsigned char> &icc)
{
    Profile profile = open_profile(icc);
    if (!profile)
        return nullptr;
    std::unique_ptr<SrgbTransform> made(new SrgbTransform);
    made->space_ = space_of(profile.get());
    if (made->space_ == ProfileSpace::Other)
        return nullptr;
    // From here the object's destructor closes the profile, also when the check below fails. Both
    // profile_ and space_ must be set before use is called, since use reads profile_.
    made->profile_ = profile.release();
    // A profile Little CMS cannot turn into sRGB says so now, not at its first use.
    const bool usable = made->space_ == ProfileSpace::Cmyk ? made->use(made->cmyk_, TYPE_CMYK_8, TYPE_BGR_8) != nullptr
                                                           : made->use(made->bgr_, made->space_ == ProfileSpace::Grey
                                                                                       ? TYPE_GRAY_8 | EXTRA_SH(2)
                                                                                       : TYPE_BGR_8,
                                                                       TYPE_BGR_8) != nullptr;
    return usable ? std::move(made) : nullptr;
}

void *SrgbTransform::use(Lazy &lazy, unsigned in_format, unsigned out_format) const
{
    // Threads asking at once wait for a single build. The formats count only on that first call,
    // so each Lazy must be asked for with the same pair everywhere: from_profile and
    // to_srgb_in_place agree on bgr_'s. A failed build is not tried again and stays null. The sRGB
    // profile may close once the transform exists.
    std::call_once(lazy.made, [&] {
        const Profile srgb(cmsCreate_sRGBProfile());
        if (srgb)
            lazy.transform = make_transform(profile_, in_format, srgb.get(), out_format);
    });
    return lazy.transform;
}

SrgbTransform::~SrgbTransform()
{
    // Layouts that were never asked for still hold null and are skipped.
    for (const Lazy *lazy : {&bgr_, &bgra_, &cmyk_, &cmykInverted_})
        if (lazy->transform)
            cmsDeleteTransform(lazy->transform);
    if (profile_)
        cmsCloseProfile(profile_);
}

void SrgbTransform::to_srgb_in_place(cv::Mat &bgr) const
{
    // The grey value is the first of three or four bytes a pixel.
    const bool grey = space_ == ProfileSpace::Grey;
    void *transform = nullptr;
    if (space_ == ProfileSpace::Cmyk)
        return;
    // The extra bytes make input and output pixels equally long, which converting in place relies
    // on: for three channels, one grey byte plus two skipped. A grey pixel 90, 90, 90 is read as
    // the single value 90 and written back as three bytes.
    if (bgr.type() == CV_8UC3)
        transform = use(bgr_, grey ? TYPE_GRAY_8 | EXTRA_SH(2) : TYPE_BGR_8, TYPE_BGR_8);
    else if (bgr.type() == CV_8UC4)
        transform = use(bgra_, grey ? TYPE_GRAY_8 | EXTRA_SH(3) : TYPE_BGRA_8, TYPE_BGRA_8);
    if (transform)
        run_rows(transform, bgr, bgr);
}

cv::Mat SrgbTransform::cmyk_to_srgb(const cv::Mat &cmyk, bool inverted) const
{
    cv::Mat bgr(cmyk.rows, cmyk.cols, CV_8UC3);
    // Each ink direction has its own Lazy because a transform is tied to its input format. The
    // reversed format reads 255 as no ink, the plain one reads 0 as no ink.
    void *transform = space_ != ProfileSpace::Cmyk ? nullptr
                      : inverted                   ? use(cmykInverted_, TYPE_CMYK_8_REV, TYPE_BGR_8)
                                                   : use(cmyk_, TYPE_CMYK_8, TYPE_BGR_8);
    if (transform && cmyk.type() == CV_8UC4)
        run_rows(transform, cmyk, bgr);
    return bgr;
}

bool picture_to_srgb(cv::Mat &bgr, const std::vector<unsigned char> &icc)
{
    const ProfileSpace space = profile_space(icc);
    // Only an RGB profile gets the sRGB comparison; a grey one always goes on to be converted.
    if ((space != ProfileSpace::Rgb && space != ProfileSpace::Grey) || (space == ProfileSpace::Rgb && is_srgb_profile(icc)))
        return false;
    const std::unique_ptr<SrgbTransform> transform = SrgbTransform::from_profile(icc);
    if (!transform)
        return false;
    transform->to_srgb_in_place(bgr);
    return true;
}

} // namespace vemora
