// SPDX-License-Identifier: GPL-3.0-or-later
// The mosaic SVG document: its structure, the rect texts and the order of
// the detail-area pixels.
#include "colour/apply_net_to_img.h"
#include "output/mosaic_svg.h"
#include "net/net_generator.h"
#include "support/colour_run.h"
#include "support/recording_host.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>


using namespace vemora;

namespace {

// Builds mosaic documents in memory and reads them back as XML, so that the checks bear on what an
// XML reader would see. render collects the chunks that MosaicSvg hands to its callback, with one
// group opened before the rects and finish called after them; rects_of turns such a text back into
// a list of rects. The last test takes its document from a coloured net instead, which ties the
// order of the rects to the net's layers.
std::string render(int width, int height, const std::function<void(MosaicSvg &)> &fill)
{
    std::string out;
    MosaicSvg svg(width, height, [&out](const char *d, std::size_t n) { out.append(d, n); });
    svg.add_group("shapes", "red");
    fill(svg);
    svg.finish();
    return out;
}

// The attributes stay as text, so a number written in another form, such as 8.0 for 8, counts as a
// difference.
struct RectAttributes {
    std::string x, y, width, height, fill;
    bool operator==(const RectAttributes &o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height && fill == o.fill;
    }
};

std::ostream &operator<<(std::ostream &os, const RectAttributes &r)
{
    return os << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height << ' ' << r.fill;
}

// Parses the document as XML and returns its rects; fails the test on malformed XML.
std::vector<RectAttributes> rects_of(const std::string &document, std::string *rootSize = nullptr)
{
    QXmlStreamReader xml(QByteArray::fromStdString(document));
    std::vector<RectAttributes> rects;
    // atEnd also becomes true on a parse error, so the loop ends on a broken document too; the
    // hasError check after it tells the two apart.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        auto s = [&a](const char *name) { return a.value(QLatin1String(name)).toString().toStdString(); };
        if (xml.name() == QLatin1String("svg") && rootSize)
            *rootSize = s("width") + "x" + s("height");
        if (xml.name() == QLatin1String("g")) {
            EXPECT_EQ(s("id") + " " + s("fill"), "shapes red");
        }
        if (xml.name() == QLatin1String("rect"))
            rects.push_back({s("x"), s("y"), s("width"), s("height"), s("fill")});
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rects;
}

} // namespace

TEST(MosaicSvg, RootGroupAndRectTexts)
{
    std::string size;
    const std::string doc = render(640, 480, [](MosaicSvg &svg) {
        svg.append_rect(30, 40, 8, 8, 255, 128, 0);
        svg.append_rect(0, 0, 1, 1, 0, 0, 0);
    });
    const auto rects = rects_of(doc, &size);
    EXPECT_EQ(size, "640x480");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (RectAttributes{"30", "40", "8", "8", "rgb(255, 128, 0)"}));
    EXPECT_EQ(rects[1].fill, "rgb(0, 0, 0)");
    EXPECT_EQ(doc.find("viewBox"), std::string::npos);
}

TEST(MosaicSvg, LargeDocumentsArriveWholeAcrossChunks)
{
    std::size_t chunks = 0;
    std::string out;
    MosaicSvg svg(100, 100, [&](const char *d, std::size_t n) {
        ++chunks;
        out.append(d, n);
    });
    svg.add_group("shapes", "red");
    // The last rect has i = 59999: x = 59999 % 100 = 99, y = 59999 / 600 = 99 and red = 59999 %
    // 256 = 95.
    for (int i = 0; i < 60000; ++i)
        svg.append_rect(i % 100, i / 600, 1, 1, i % 256, 7, 255);
    svg.finish();
    // With a single chunk the test would say nothing about rects that run across a chunk's end.
    EXPECT_GT(chunks, 1u);
    const auto rects = rects_of(out);
    ASSERT_EQ(rects.size(), 60000u);
    EXPECT_EQ(rects[59999], (RectAttributes{"99", "99", "1", "1", "rgb(95, 7, 255)"}));
}

TEST(MosaicSvg, DetailPixelsFirstInRowMajorOrderThenBlocks)
{
    cv::Mat picture(30, 20, CV_8UC3);
    // Each pixel holds its own position in OpenCV's blue, green, red order, so the pixel at (10,
    // 20) must come out as rgb(9, 20, 10).
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(x), static_cast<uchar>(y), 9);
    // The size is given height first, the centre x first.
    Net net({30, 20});
    net.center = {11, 21};
    net.det_area_size = 2;
    net.first_layer_pixel_size = 2;
    net.layer_to_put = 1;
    vemora::testing::RecordingHost host;
    net.createNet(host);

    const auto rects = rects_of(vemora::testing::colour_net(picture, net, ColourMode::MaxColor).svg);
    // Four pixels of the 2 x 2 detail area, then one ring of four corners and one block a side,
    // all inside the picture.
    ASSERT_EQ(rects.size(), 4u + 8u);
    EXPECT_EQ(rects[0], (RectAttributes{"10", "20", "1", "1", "rgb(9, 20, 10)"}));
    EXPECT_EQ(rects[1], (RectAttributes{"11", "20", "1", "1", "rgb(9, 20, 11)"}));
    EXPECT_EQ(rects[2], (RectAttributes{"10", "21", "1", "1", "rgb(9, 21, 10)"}));
    EXPECT_EQ(rects[3], (RectAttributes{"11", "21", "1", "1", "rgb(9, 21, 11)"}));
    EXPECT_EQ(rects[4].x + "," + rects[4].y + " " + rects[4].width, "8,18 2"); // the top-left corner block
}
