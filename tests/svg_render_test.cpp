// SPDX-License-Identifier: GPL-3.0-or-later
// The mosaic SVG as a renderer draws it: no seams between the detail
// area's pixels at a scale other than 1:1, and the detail area as one
// embedded picture drawing what its rects draw.
#include "cli/batch_options.h"
#include "colour/apply_net_to_img.h"
#include "output/mosaic_svg.h"
#include "net/net_generator.h"
#include "support/picture_factory.h"
#include "support/recording_host.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

using namespace vemora;

namespace {

// A photo-like picture with a 100 x 100 detail area at (50, 40).
struct Mosaic {
    cv::Mat picture;
    Net net;
    std::vector<BlockColour> colours;
};

// The steps depend on each other: the net's fields are set before createNet lays out its rects,
// and the generator colours only a finished net.
Mosaic coloured_mosaic()
{
    Mosaic m{vemora::testing::make_photo_like(220, 180, 5), Net({180, 220}), {}};
    // The centre is given as x, y and the area is 100 wide, so it starts at (100 - 50, 90 - 50) =
    // (50, 40). The document test below spells out that place as text, so a change here must be
    // made there too.
    m.net.center = {100, 90};
    m.net.det_area_size = 100;
    m.net.first_layer_pixel_size = 4;
    vemora::testing::RecordingHost host;
    m.net.createNet(host);
    vemoraImageGenerator generator(m.picture, m.net);
    // A fixed seed, set before the colouring that uses it, keeps the mosaic the same from run to
    // run.
    generator.random_seed = 3;
    generator.apply_color_to_net(host);
    m.colours = generator.block_colours();
    return m;
}

// The writer hands the document over in pieces, each a pointer and a length, so the pieces are
// appended by length until the call returns.
std::string svg_of(const Mosaic &m, SvgDetail detail)
{
    std::string out;
    vemora::testing::RecordingHost host;
    write_mosaic_svg(m.picture, m.net.rect_layer_info, m.colours,
                     [&out](const char *d, std::size_t n) { out.append(d, n); }, host, detail);
    return out;
}

cv::Rect detail_of(const Mosaic &m)
{
    // The first rect of the first layer is the detail area. Its bottom right corner is exclusive:
    // (50, 40) to (150, 140) gives 100 x 100.
    const RectPair &d = m.net.rect_layer_info[0].rect_list.front();
    return {d.tl.x, d.tl.y, d.br.x - d.tl.x, d.br.y - d.tl.y};
}

// What librsvg draws of the document at that zoom, as 8-bit BGRA.
cv::Mat rendered(const std::string &svg, double zoom)
{
    // The directory and both files go when this object leaves scope, so the PNG has to be read
    // into memory before the return.
    QTemporaryDir dir;
    const std::string in = dir.filePath("m.svg").toStdString(), out = dir.filePath("m.png").toStdString();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(in, std::ios::binary) << svg;
    const std::string command = std::string("'") + VEMORA_RSVG_CONVERT + "' -z " + std::to_string(zoom) + " '" + in
                                + "' -o '" + out + "'";
    // system() gives a wait status rather than the exit code itself, hence the check for a normal
    // exit before the code is taken out.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    // Unchanged reading keeps the alpha channel, which the default mode would drop and the seam
    // test measures.
    return cv::imread(out, cv::IMREAD_UNCHANGED);
}

// The elements of the group, by name, and their attributes; fails the test on malformed XML.
struct Element {
    std::string name;
    QXmlStreamAttributes attributes;
    std::string attribute(const char *n) const { return attributes.value(QLatin1String(n)).toString().toStdString(); }
};

std::vector<Element> elements_of(const std::string &svg)
{
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    std::vector<Element> elements;
    // atEnd() is also true after a parse error, so the loop ends on malformed input and the error
    // has to be asked for afterwards.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            elements.push_back({xml.name().toString().toStdString(), xml.attributes()});
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return elements;
}

} // namespace

// A seam shows as lost alpha: two neighbours that each cover half of an output pixel, blended one
// after the other, leave 0.5 + 0.5 * 0.5 = 0.75 instead of 1.
TEST(SvgRendering, NoSeamsInTheDetailAreaAtAReducedScale)
{
    const Mosaic m = coloured_mosaic();
    const cv::Rect detail = detail_of(m);
    for (const SvgDetail how : {SvgDetail::Rects, SvgDetail::Image}) {
        const char *name = how == SvgDetail::Rects ? "rects" : "image";
        // At this zoom pixel edges fall between output pixels. The area starts at 18.5, 14.8 and
        // is 37 wide, so the rectangle measured below is 35 x 35 from (19, 15), clear of the
        // partly covered border.
        const double zoom = 0.37;
        const cv::Mat drawn = rendered(svg_of(m, how), zoom);
        ASSERT_EQ(drawn.type(), CV_8UC4) << name;
        // The pixels wholly inside the detail area once scaled.
        const cv::Rect inside(static_cast<int>(detail.x * zoom) + 1, static_cast<int>(detail.y * zoom) + 1,
                              static_cast<int>(detail.width * zoom) - 2, static_cast<int>(detail.height * zoom) - 2);
        cv::Mat alpha;
        cv::extractChannel(drawn(inside), alpha, 3);
        EXPECT_GE(cv::mean(alpha)[0] / 255.0, 0.99) << name;
    }
}

TEST(SvgRendering, DetailAsOnePictureDrawsWhatItsRectsDraw)
{
    const Mosaic m = coloured_mosaic();
    const std::string rects = svg_of(m, SvgDetail::Rects), image = svg_of(m, SvgDetail::Image);
    const cv::Mat byRects = rendered(rects, 1.0), byImage = rendered(image, 1.0);
    ASSERT_EQ(byRects.size(), byImage.size());
    cv::Mat difference;
    cv::absdiff(byRects, byImage, difference);
    double largest = 0;
    // minMaxLoc takes a single channel, so the reshape lays all channels side by side and the
    // largest difference covers alpha as well as colour.
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    EXPECT_LE(largest, 1.0);
    // Both against the picture itself in the detail area.
    const cv::Rect detail = detail_of(m);
    cv::Mat bgr;
    // absdiff needs equal channel counts, and the picture has no alpha.
    cv::cvtColor(byImage(detail), bgr, cv::COLOR_BGRA2BGR);
    cv::absdiff(bgr, m.picture(detail), difference);
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    EXPECT_LE(largest, 1.0);
    EXPECT_LT(image.size() * 3, rects.size());
}

TEST(SvgDocument, DetailAsOnePictureInPlaceOfItsRects)
{
    const Mosaic m = coloured_mosaic();
    const cv::Rect detail = detail_of(m);
    struct Case {
        SvgDetail how;
        std::size_t pixelRects; // 1 x 1 rects in the group
        std::size_t images;
    };
    const std::size_t pixels = static_cast<std::size_t>(detail.area());
    for (const Case c : {Case{SvgDetail::Rects, pixels, 0}, Case{SvgDetail::Image, 0, 1}}) {
        const char *name = c.how == SvgDetail::Rects ? "rects" : "image";
        std::size_t pixelRects = 0, blockRects = 0, images = 0;
        for (const Element &e : elements_of(svg_of(m, c.how))) {
            if (e.name == "g") {
                EXPECT_EQ(e.attribute("shape-rendering"), "crispEdges") << name;
            }
            // Size alone tells the two kinds apart, so the counts hold only while no block of the
            // net is itself 1 x 1.
            if (e.name == "rect")
                ++(e.attribute("width") == "1" && e.attribute("height") == "1" ? pixelRects : blockRects);
            if (e.name != "image")
                continue;
            ++images;
            EXPECT_EQ(e.attribute("x") + "," + e.attribute("y") + " " + e.attribute("width") + "x" + e.attribute("height"),
                      "50,40 100x100");
            EXPECT_EQ(e.attribute("image-rendering"), "pixelated");
            // The reader resolves namespaces, so the link is looked up by its namespace address
            // and not by a prefix.
            const QString href = e.attributes.value(QLatin1String("http://www.w3.org/1999/xlink"), QLatin1String("href")).toString();
            const QString prefix = QStringLiteral("data:image/png;base64,");
            ASSERT_TRUE(href.startsWith(prefix)) << href.left(40).toStdString();
            const QByteArray png = QByteArray::fromBase64(href.mid(prefix.size()).toLatin1());
            const cv::Mat decoded = cv::imdecode(std::vector<unsigned char>(png.begin(), png.end()), cv::IMREAD_UNCHANGED);
            ASSERT_EQ(decoded.size(), detail.size());
            // The infinity norm is the largest single difference, so zero means that each channel
            // of each pixel survived exactly.
            EXPECT_EQ(cv::norm(decoded, m.picture(detail), cv::NORM_INF), 0.0) << "the embedded pixels";
        }
        EXPECT_EQ(pixelRects, c.pixelRects) << name;
        EXPECT_EQ(images, c.images) << name;
        // The colours belong to the blocks outside the detail area, so this count is the same
        // whichever way the detail is written.
        EXPECT_EQ(blockRects, m.colours.size()) << name;
    }
}

TEST(SvgDocument, CrispEdgesIsTheOnlyChangeToADefaultDocument)
{
    // Everything else of the default document stays as it was written
    // before the group drew crisp edges.
    std::string out;
    // The calls follow the document's order: add_group opens the group, append_rect takes x, y,
    // width, height and then red, green, blue, and finish closes both group and document.
    MosaicSvg svg(3, 2, [&out](const char *d, std::size_t n) { out.append(d, n); });
    svg.add_group("shapes", "red");
    svg.append_rect(1, 0, 2, 2, 255, 128, 0);
    svg.finish();
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"3\" height=\"2\">\n"
                   "<g id=\"shapes\" fill=\"red\" shape-rendering=\"crispEdges\">\n"
                   "<rect x=\"1\" y=\"0\" width=\"2\" height=\"2\" fill=\"rgb(255, 128, 0)\"/>\n"
                   "</g>\n"
                   "</svg>\n");
}

TEST(SvgDetailOption, ReadByTheBatchProgram)
{
    struct Case {
        std::vector<std::string> arguments;
        std::optional<SvgDetail> detail; // nothing: a usage error
    };
    // The cases cover the default, the value as a separate argument or after an equals sign, and a
    // capital letter being accepted.
    const Case cases[] = {
        {{}, SvgDetail::Rects},
        {{"--svg-detail", "rects"}, SvgDetail::Rects},
        {{"--svg-detail", "image"}, SvgDetail::Image},
        {{"--svg-detail=Image"}, SvgDetail::Image},
        {{"--svg-detail", "png"}, std::nullopt},
    };
    for (const Case &c : cases) {
        std::vector<std::string> argv{"vemora-convert"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        argv.push_back("photo.jpg");
        const BatchParse parse = parse_batch_options(argv);
        const std::string name = c.arguments.empty() ? "(none)" : c.arguments.back();
        if (!c.detail) {
            EXPECT_NE(parse.action, BatchParse::Action::Convert) << name;
            // The message quotes the rejected value, so another bad value in the table would need
            // its own expected text.
            EXPECT_EQ(parse.text, "--svg-detail expects rects or image, not \"png\".") << name;
            // Skips the checks below, which dereference the optional that is empty here.
            continue;
        }
        ASSERT_EQ(parse.action, BatchParse::Action::Convert) << name << ": " << parse.text;
        EXPECT_EQ(parse.options.request.svg_detail, *c.detail) << name;
    }
    EXPECT_NE(parse_batch_options({"vemora-convert", "--help"}).text.find("--svg-detail <HOW>"), std::string::npos);
}
