// SPDX-License-Identifier: GPL-3.0-or-later
// The mosaic SVG writer beside Qt's general XML writer, writing the same
// rectangles (a detail area's worth of 1 x 1 pixels with varied colours)
// into memory, so the numbers are the writers' own cost.
#include "output/mosaic_svg.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace vemora;

constexpr int kSide = 300; // W1's detail area: 90,000 rectangles

// A rectangle's position and its colour, each channel from 0 to 255; the size is fixed at 1 x 1 by
// the callers.
struct Rect {
    int x, y, red, green, blue;
};

template <typename AppendRect>
void for_each_rect(AppendRect &&append)
{
    // The offsets centre the area in the 5120 x 2880 document: (5120 - 300) / 2 = 2410 and (2880 -
    // 300) / 2 = 1290. The masks wrap the colours, so x = 40 gives 280 & 255 = 24, and their texts
    // vary from one to three digits.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            append(Rect{x + 2410, y + 1290, (x * 7) & 255, (y * 13) & 255, (x + y) & 255});
}

void BM_MosaicSvg(benchmark::State &state)
{
    // Kept outside the loop so that the string's memory can be reused from one iteration to the
    // next.
    std::string document;
    for (auto _ : state) {
        document.clear();
        MosaicSvg svg(5120, 2880, [&document](const char *data, std::size_t size) { document.append(data, size); });
        svg.add_group("shapes", "red");
        for_each_rect([&svg](const Rect &r) { svg.append_rect(r.x, r.y, 1, 1, r.red, r.green, r.blue); });
        svg.finish();
        benchmark::DoNotOptimize(document.data());
    }
    // The last document's size stands for all of them, since each iteration writes the same
    // rectangles.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_MosaicSvg)->Unit(benchmark::kMillisecond);

QString colour_text(const Rect &r)
{
    // Each arg() fills the lowest numbered place left, so the order of the calls sets the order of
    // the channels.
    return QStringLiteral("rgb(%1, %2, %3)").arg(r.red).arg(r.green).arg(r.blue);
}

void BM_QXmlStreamWriter(benchmark::State &state)
{
    QByteArray document;
    for (auto _ : state) {
        // Unlike the string above, a cleared QByteArray gives up its memory, so growing it again
        // is part of the measured time.
        document.clear();
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter xml(&buffer);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("svg"));
        xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
        xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
        xml.writeAttribute(QStringLiteral("width"), QString::number(5120));
        xml.writeAttribute(QStringLiteral("height"), QString::number(2880));
        xml.writeStartElement(QStringLiteral("g"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("shapes"));
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("red"));
        for_each_rect([&xml](const Rect &r) {
            // The attributes that follow belong to this element until the next one starts; it
            // needs no end call.
            xml.writeEmptyElement(QStringLiteral("rect"));
            xml.writeAttribute(QStringLiteral("x"), QString::number(r.x));
            xml.writeAttribute(QStringLiteral("y"), QString::number(r.y));
            xml.writeAttribute(QStringLiteral("width"), QString::number(1));
            xml.writeAttribute(QStringLiteral("height"), QString::number(1));
            xml.writeAttribute(QStringLiteral("fill"), colour_text(r));
        });
        // Also closes the g and svg elements still open.
        xml.writeEndDocument();
        benchmark::DoNotOptimize(document.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
    // Counts rectangles, 90,000 per iteration in both benchmarks, so this rate compares the
    // writers even where their documents differ in bytes.
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_QXmlStreamWriter)->Unit(benchmark::kMillisecond);

} // namespace
