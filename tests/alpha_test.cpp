// SPDX-License-Identifier: GPL-3.0-or-later
// Transparent pictures through a whole conversion: the colour output keeps
// alpha, each block takes its colour from the pixels that can be seen and
// its alpha from all of them, and the SVG says how opaque each rect is.
#include "conversion/conversion.h"
#include "net/net_generator.h"
#include "support/recording_host.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <zlib.h>

#include <fstream>
#include <functional>
#include <set>

using namespace vemora;
using vemora::testing::RecordingHost;

namespace {

// Builds pictures with known alpha, converts them in a temporary folder, and compares the PNG and
// SVG read back with values worked out from the source pixels. The fixture's convert fixes the
// net's parameters and the seed, so runs differ in file, colour mode and output folder. The block
// test rebuilds the net from the outcome and walks it in step with the SVG's rects; the other
// tests look at how file formats declare alpha and at fully opaque pictures.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Garbage colours everywhere; alpha 255 in the left third, 128 in the
// middle, 0 in the right, and a bottom band of alphas 0, 1, 128 and 255
// mixed pixel by pixel.
cv::Mat transparent_picture()
{
    cv::Mat bgra(40, 60, CV_8UC4);
    // The fixed seed makes each call return the same picture.
    cv::RNG rng(11);
    rng.fill(bgra, cv::RNG::UNIFORM, 0, 256);
    const std::uint8_t mixed[] = {0, 1, 128, 255};
    // Seven per column steps the index by 3 modulo 4, so four neighbours in the band hold all four
    // alphas: row 30 starts 128, 1, 0, 255.
    for (int y = 0; y < bgra.rows; ++y)
        for (int x = 0; x < bgra.cols; ++x)
            bgra.at<cv::Vec4b>(y, x)[3] = y >= 30 ? mixed[(x * 7 + y * 3) % 4] : x < 20 ? 255 : x < 40 ? 128 : 0;
    return bgra;
}

// fill-opacity as the SVG must write it, or empty for an opaque rect.
std::string opacity_text(int alpha)
{
    // Matches what rects_of reads for a rect without the attribute: an empty string.
    if (alpha == 255)
        return "";
    char text[8];
    // Alpha 128 gives 0.502 and alpha 1 gives 0.004, so even the faintest visible pixel is not
    // written as zero.
    std::snprintf(text, sizeof text, "%.3f", alpha / 255.0);
    return text;
}

// One rect of the SVG, its colour and opacity kept as text so that the comparison covers the exact
// spelling.
struct Rect {
    int x, y, width, height;
    std::string fill, opacity;
};

// Collects the rects in document order, which the block test relies on when it pairs them with the
// net's blocks.
std::vector<Rect> rects_of(const std::string &svg)
{
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    std::vector<Rect> rects;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("rect"))
            continue;
        const auto a = xml.attributes();
        auto s = [&a](const char *name) { return a.value(QLatin1String(name)).toString().toStdString(); };
        // std::stoi throws when a number is missing, so an incomplete rect fails the test instead
        // of passing as 0.
        rects.push_back({std::stoi(s("x")), std::stoi(s("y")), std::stoi(s("width")), std::stoi(s("height")),
                         s("fill"), s("fill-opacity")});
    }
    // The loop also ends at malformed XML; without this check a broken file would look like one
    // with fewer rects.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rects;
}

// OpenCV stores blue first, so the indices run backwards: {0, 0, 255, 255} gives "rgb(255, 0, 0)".
std::string fill_of(const cv::Vec4b &bgra)
{
    return "rgb(" + std::to_string(bgra[2]) + ", " + std::to_string(bgra[1]) + ", " + std::to_string(bgra[0]) + ")";
}

// Gives each test its own temporary folder, removed with the fixture.
class Transparency : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
    }

    // Converts the file; the outputs' paths by kind.
    ConversionOutcome convert(const std::string &path, ColourMode mode, const std::string &out)
    {
        // Makes one level only, so the parent of out must exist already.
        std::filesystem::create_directory(out);
        ConversionRequest r;
        r.image_path = path;
        r.output_dir = out;
        // Centre 20 and size 10 put the detail area at 15 to 24 both ways, the range that the file
        // format test reads. Changing either number means changing that test's loops.
        r.net.center = {20, 20};
        r.net.det_area_size = 10;
        r.net.first_row = 3;
        r.net.increment = 2;
        r.net.growth_type = GrowthType::Linear;
        r.color_mode = mode;
        // Random mode must draw the same way in each run, or the RGB and RGBA outputs of the
        // opaque test could not be compared.
        r.seed = 5;
        RecordingHost host;
        return convert_picture(r, host);
    }

    QTemporaryDir dir;
    std::string root;
};

} // namespace

// Works out from the source pixels what each block should hold. The counter next runs on from the
// detail area through the blocks, which checks the order of the SVG's rects as well as their
// number.
TEST_F(Transparency, BlockRulesOnTheColourPngAndTheSvg)
{
    const cv::Mat picture = transparent_picture();
    const std::string path = root + "/logo.png";
    ASSERT_TRUE(cv::imwrite(path, picture));
    for (const ColourMode mode : {ColourMode::MaxColor, ColourMode::Average, ColourMode::Random}) {
        const std::string name(text_of(mode));
        const ConversionOutcome outcome = convert(path, mode, root + "/" + name);
        ASSERT_TRUE(outcome.ok()) << name << ": " << outcome.error_text();
        const std::string png = read_file(output_path_of(outcome.outputs, OutputKind::Colour));
        // The colour type is byte 25 of a PNG: 8 bytes of signature, 8 of chunk length and type, 8
        // of width and height and 1 of bit depth come before it. 6 means RGBA, 2 RGB.
        ASSERT_GT(png.size(), 26u) << name;
        EXPECT_EQ(png[25], 6) << name << ": the colour output is RGBA";
        // Without IMREAD_UNCHANGED the picture would be read as three channels and its alpha lost.
        const cv::Mat colour = cv::imread(output_path_of(outcome.outputs, OutputKind::Colour), cv::IMREAD_UNCHANGED);
        ASSERT_EQ(colour.type(), CV_8UC4) << name;
        const std::vector<Rect> rects = rects_of(read_file(output_path_of(outcome.outputs, OutputKind::Svg)));

        // The layout comes from the parameters in the outcome, so the test looks at the net the
        // conversion reports and not at a second guess from the request.
        Net net(ImageSize{picture.rows, picture.cols});
        configure_net(net, outcome.net);
        RecordingHost host;
        net.createNet(host);
        std::size_t next = 0;
        // The detail area: every pixel as it is, alpha and all.
        const RectPair &d = net.rect_layer_info[0].rect_list.front();
        for (int y = d.tl.y; y < d.br.y; ++y) {
            for (int x = d.tl.x; x < d.br.x; ++x, ++next) {
                const cv::Vec4b px = picture.at<cv::Vec4b>(y, x);
                EXPECT_EQ(colour.at<cv::Vec4b>(y, x), px) << name << " detail " << x << "," << y;
                // Fatal, because the lines below index rects with next.
                ASSERT_LT(next, rects.size()) << name;
                // Folds both coordinates into one number; this stays unambiguous while y is below
                // 1000, and the picture is 40 rows high.
                EXPECT_EQ(rects[next].x * 1000 + rects[next].y, x * 1000 + y) << name;
                EXPECT_EQ(rects[next].fill, fill_of(px)) << name << " detail " << x << "," << y;
                EXPECT_EQ(rects[next].opacity, opacity_text(px[3])) << name << " detail " << x << "," << y;
            }
        }
        // Count the blocks with no visible pixel and those with some hidden ones, to prove at the
        // end that the picture really exercised both cases.
        std::size_t hidden = 0, partly = 0;
        for (std::size_t k = 1; k < net.rect_layer_info.size(); ++k) {
            for (const RectPair &b : net.rect_layer_info[k].rect_list) {
                const std::string where = name + " block " + std::to_string(b.tl.x) + "," + std::to_string(b.tl.y);
                std::vector<cv::Vec4b> visible; // in the order met, row by row
                std::uint64_t alphaSum = 0, sum[3] = {0, 0, 0};
                for (int y = b.tl.y; y < b.br.y; ++y)
                    for (int x = b.tl.x; x < b.br.x; ++x) {
                        const cv::Vec4b px = picture.at<cv::Vec4b>(y, x);
                        alphaSum += px[3];
                        if (px[3] == 0)
                            continue;
                        visible.push_back(px);
                        for (int c = 0; c < 3; ++c)
                            sum[c] += px[c];
                    }
                const std::uint64_t pixels = static_cast<std::uint64_t>(b.br.x - b.tl.x) * (b.br.y - b.tl.y);
                // The top left pixel stands for the block; the check below makes sure that the
                // others equal it.
                const cv::Vec4b painted = colour.at<cv::Vec4b>(b.tl.y, b.tl.x);
                cv::Mat whole = colour(cv::Rect(b.tl.x, b.tl.y, b.br.x - b.tl.x, b.br.y - b.tl.y));
                // countNonZero takes a single channel, so reshape(1) lays the four channels side
                // by side: a 5 x 5 block becomes 5 rows of 20 values.
                EXPECT_EQ(cv::countNonZero(whole.reshape(1) != cv::Mat(whole.size(), CV_8UC4, painted).reshape(1)), 0)
                    << where << ": one colour over the block";
                // Leaving before next moves on is what states that a hidden block has no rect; a
                // stray one would shift all later comparisons.
                if (visible.empty()) {
                    ++hidden;
                    EXPECT_EQ(painted[3], 0) << where;
                    continue; // and no rect
                }
                partly += visible.size() < pixels;
                // Hidden pixels count in the divisor: alphas 0, 1, 128 and 255 add up to 384, and
                // over 4 pixels that makes 96.
                EXPECT_EQ(painted[3], alphaSum / pixels) << where << ": the mean alpha over every pixel, truncated";
                // Here the divisor is the number of visible pixels. Blues of 10 and 21 beside one
                // hidden pixel give 31 / 2, truncated to 15.
                if (mode == ColourMode::Average) {
                    EXPECT_EQ(painted, cv::Vec4b(static_cast<uchar>(sum[0] / visible.size()),
                                                 static_cast<uchar>(sum[1] / visible.size()),
                                                 static_cast<uchar>(sum[2] / visible.size()), painted[3]))
                        << where << ": the mean of the visible pixels";
                } else {
                    // Every colour of this picture is met once: the most
                    // frequent is the first seen; a draw is one of them.
                    std::set<std::uint32_t> colours;
                    // Packs the three colour bytes into one integer and leaves alpha out, since
                    // the painted alpha is a mean that no source pixel need have.
                    for (const cv::Vec4b &px : visible)
                        colours.insert(px[0] | px[1] << 8 | px[2] << 16);
                    EXPECT_EQ(colours.count(painted[0] | painted[1] << 8 | painted[2] << 16), 1u)
                        << where << ": a colour of a visible pixel";
                    // As many colours as visible pixels means that none repeats, so the first one
                    // met must win. Where one does repeat, only the membership check above
                    // applies.
                    if (mode == ColourMode::MaxColor && colours.size() == visible.size()) {
                        EXPECT_EQ(cv::Vec3b(painted[0], painted[1], painted[2]),
                                  cv::Vec3b(visible[0][0], visible[0][1], visible[0][2]))
                            << where;
                    }
                }
                ASSERT_LT(next, rects.size()) << where;
                const Rect &r = rects[next++];
                // Place and size are joined into one text, so a mismatch prints the whole geometry
                // of both rects.
                EXPECT_EQ(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x"
                              + std::to_string(r.height),
                          std::to_string(b.tl.x) + "," + std::to_string(b.tl.y) + " " + std::to_string(b.br.x - b.tl.x)
                              + "x" + std::to_string(b.br.y - b.tl.y))
                    << where;
                EXPECT_EQ(r.fill, fill_of(painted)) << where;
                EXPECT_EQ(r.opacity, opacity_text(painted[3])) << where;
            }
        }
        // The ASSERT_LT checks catch a missing rect; this equality also catches surplus ones at
        // the end.
        EXPECT_EQ(next, rects.size()) << name << ": no rect for a block none of whose pixels can be seen";
        EXPECT_GT(hidden, 0u) << name;
        EXPECT_GT(partly, 0u) << name;
    }
}

namespace {

// Appends the highest byte first, as PNG wants its integers: 40 becomes 00 00 00 28 in
// hexadecimal.
void put_u32(std::string &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data, hence the joined
// body. type must have four characters.
void add_chunk(std::string &png, const char *type, const std::string &data)
{
    put_u32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    put_u32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(body.data()), static_cast<uInt>(body.size()))));
}

// An 8-bit palette PNG whose tRNS makes entry 1 invisible and entry 2 half
// transparent; pixel (x, y) takes entry (x + y) % 3.
std::string palette_png_with_trns(int width, int height)
{
    std::string png("\x89PNG\r\n\x1a\n", 8), header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    // This string holds zero bytes, which would end it early without the explicit length; the same
    // goes for the palette and transparency strings below. Those two must stay in step with
    // entries in the next test.
    header += std::string("\x08\x03\x00\x00\x00", 5);
    add_chunk(png, "IHDR", header);
    add_chunk(png, "PLTE", std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff", 9));
    add_chunk(png, "tRNS", std::string("\xff\x00\x80", 3));
    std::string rows;
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with a filter byte; 0 leaves the row's bytes as they are.
        rows.push_back(0);
        for (int x = 0; x < width; ++x)
            rows.push_back(static_cast<char>((x + y) % 3));
    }
    // compressBound gives the worst case for the buffer; compress then overwrites size with the
    // length really used, and the resize cuts off the rest.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string deflated(size, '\0');
    compress(reinterpret_cast<Bytef *>(&deflated[0]), &size, reinterpret_cast<const Bytef *>(rows.data()),
             static_cast<uLong>(rows.size()));
    deflated.resize(size);
    add_chunk(png, "IDAT", deflated);
    add_chunk(png, "IEND", "");
    return png;
}

} // namespace

// Runs one picture per way of storing alpha, plus one without, and compares the detail area alone,
// because pixels pass through it unchanged instead of being merged into blocks.
TEST_F(Transparency, EveryFileThatDeclaresAlphaGivesAnRgbaOutput)
{
    // 40 x 40 pictures whose detail area (15..24 both ways) must come out
    // as expected() says: alpha where the file declares it, opaque else.
    const cv::Vec4b entries[] = {{0, 0, 255, 255}, {0, 255, 0, 0}, {255, 0, 0, 128}};
    cv::Mat bgra(40, 40, CV_8UC4);
    // The alphas cycle through 0, 127 and 254, so the picture has hidden and partly transparent
    // pixels but no opaque one. The colours stay within a byte: 39 * 6 is 234.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            bgra.at<cv::Vec4b>(y, x) = cv::Vec4b(static_cast<uchar>(x * 6), static_cast<uchar>(y * 6), 77,
                                                 static_cast<uchar>((x + y) % 3 * 127));
    cv::Mat deep;
    // Times 256 moves each value into the high byte: 77 becomes 19712, and 19812 with the 100
    // added below, whose high byte is still 77. The largest alpha reaches 65124 and still fits 16
    // bits.
    bgra.convertTo(deep, CV_16UC4, 256.0);
    deep += cv::Scalar(100, 100, 100, 100); // low bytes the 8-bit picture must not show
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    // write makes the input file at the path given, expected returns the BGRA pixel wanted at a
    // picture position, and colourType is the value wanted in byte 25 of the output PNG.
    struct Case {
        const char *name;
        std::function<void(const std::string &)> write;
        std::function<cv::Vec4b(int x, int y)> expected;
        int colourType;
    };
    const auto asWritten = [&bgra](int x, int y) { return bgra.at<cv::Vec4b>(y, x); };
    // The lambdas hold references to the pictures above, which must outlive this table. OpenCV
    // takes a WebP quality above 100 as lossless; a lossy file would not give the exact colours
    // back.
    const Case cases[] = {
        {"palette.png", [](const std::string &p) { std::ofstream(p, std::ios::binary) << palette_png_with_trns(40, 40); },
         [&entries](int x, int y) { return entries[(x + y) % 3]; }, 6},
        {"rgba8.png", [&bgra](const std::string &p) { cv::imwrite(p, bgra); }, asWritten, 6},
        {"rgba16.png", [&deep](const std::string &p) { cv::imwrite(p, deep); }, asWritten, 6},
        {"lossless.webp", [&bgra](const std::string &p) { cv::imwrite(p, bgra, {cv::IMWRITE_WEBP_QUALITY, 101}); },
         asWritten, 6},
        {"rgb.png", [&bgr](const std::string &p) { cv::imwrite(p, bgr); },
         [&bgra](int x, int y) {
             cv::Vec4b px = bgra.at<cv::Vec4b>(y, x);
             px[3] = 255;
             return px;
         },
         2},
    };
    for (const Case &c : cases) {
        const std::string path = root + "/" + c.name;
        c.write(path);
        const ConversionOutcome outcome = convert(path, ColourMode::MaxColor, root + "/out-" + c.name);
        ASSERT_TRUE(outcome.ok()) << c.name << ": " << outcome.error_text();
        const std::string png = read_file(output_path_of(outcome.outputs, OutputKind::Colour));
        ASSERT_GT(png.size(), 26u) << c.name;
        EXPECT_EQ(png[25], c.colourType) << c.name;
        cv::Mat colour = cv::imread(output_path_of(outcome.outputs, OutputKind::Colour), cv::IMREAD_UNCHANGED);
        // Adds an alpha of 255, so that the RGB output goes through the same four-channel
        // comparison.
        if (colour.channels() == 3)
            cv::cvtColor(colour, colour, cv::COLOR_BGR2BGRA);
        // An invisible pixel's colour is whatever the file kept (lossless
        // WebP keeps none): only its alpha counts.
        for (int y = 15; y < 25; ++y)
            for (int x = 15; x < 25; ++x) {
                const cv::Vec4b want = c.expected(x, y), got = colour.at<cv::Vec4b>(y, x);
                // For a hidden pixel both sides have their colour set to zero, which leaves the
                // output's alpha to be compared with 0.
                EXPECT_EQ(want[3] == 0 ? cv::Vec4b(0, 0, 0, got[3]) : got, want[3] == 0 ? cv::Vec4b(0, 0, 0, 0) : want)
                    << c.name << " " << x << "," << y;
            }
    }
}

TEST_F(Transparency, AnOpaquePictureGivesWhatItGaveWithoutAnAlphaChannel)
{
    // The same colours without an alpha channel and with one that is all
    // opaque: the first stays RGB, the second becomes RGBA, and the two
    // show the same mosaic, their SVGs byte for byte.
    cv::Mat bgra = transparent_picture();
    cv::Mat bgr;
    // Dropping the alpha and adding it again sets it to 255 throughout and leaves the colours
    // equal in both pictures.
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
    ASSERT_TRUE(cv::imwrite(root + "/rgb.png", bgr));
    ASSERT_TRUE(cv::imwrite(root + "/rgba.png", bgra));
    for (const ColourMode mode : {ColourMode::MaxColor, ColourMode::Average, ColourMode::Random}) {
        const std::string name(text_of(mode));
        const ConversionOutcome rgb = convert(root + "/rgb.png", mode, root + "/rgb" + name);
        const ConversionOutcome rgba = convert(root + "/rgba.png", mode, root + "/rgba" + name);
        ASSERT_TRUE(rgb.ok() && rgba.ok()) << name;
        const std::string rgbPng = read_file(output_path_of(rgb.outputs, OutputKind::Colour));
        const std::string rgbaPng = read_file(output_path_of(rgba.outputs, OutputKind::Colour));
        EXPECT_EQ(rgbPng[25], 2) << name;
        EXPECT_EQ(rgbaPng[25], 6) << name;
        const cv::Mat fromRgb = cv::imread(output_path_of(rgb.outputs, OutputKind::Colour), cv::IMREAD_UNCHANGED);
        cv::Mat fromRgba = cv::imread(output_path_of(rgba.outputs, OutputKind::Colour), cv::IMREAD_UNCHANGED);
        // Guards the channel index 3 below, which a three-channel picture does not have.
        ASSERT_EQ(fromRgba.type(), CV_8UC4) << name;
        cv::Mat alpha;
        cv::extractChannel(fromRgba, alpha, 3);
        EXPECT_EQ(cv::countNonZero(alpha != 255), 0) << name;
        cv::cvtColor(fromRgba, fromRgba, cv::COLOR_BGRA2BGR);
        // NORM_INF is the largest difference of any channel value, so 0 means identical pixels.
        EXPECT_EQ(cv::norm(fromRgb, fromRgba, cv::NORM_INF), 0.0) << name;
        const std::string svg = read_file(output_path_of(rgb.outputs, OutputKind::Svg));
        EXPECT_EQ(svg, read_file(output_path_of(rgba.outputs, OutputKind::Svg))) << name;
        // Comparing the two SVGs would not notice an opacity written in both, so its absence is
        // checked apart.
        EXPECT_EQ(svg.find("fill-opacity"), std::string::npos) << name;
    }
}
