// SPDX-License-Identifier: GPL-3.0-or-later
// The colour stage shares its blocks among threads; the mosaic must not
// depend on how many there are.
#include "colour/apply_net_to_img.h"
#include "util/arriving_rows.h"
#include "colour/block_colours.h"
#include "net/net_generator.h"
#include "support/colour_run.h"
#include "support/picture_factory.h"
#include "support/recording_host.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>


using namespace vemora;


TEST(ColourThreads, SeededRunIsTheSameOnOneAndTwoThreads)
{
    const cv::Mat picture = vemora::testing::make_photo_like(320, 240, 3);
    Net net({240, 320});
    net.center = {150, 110};
    net.det_area_size = 20;
    net.first_layer_pixel_size = 2;
    net.pixel_size_incrementor = 1;
    vemora::testing::RecordingHost netHost;
    net.createNet(netHost);

    for (ColourMode mode : {ColourMode::MaxColor, ColourMode::Random, ColourMode::Average}) {
        const auto one = vemora::testing::colour_net(picture, net, mode, 11, 1);
        const auto two = vemora::testing::colour_net(picture, net, mode, 11, 2);
        EXPECT_EQ(cv::norm(one.raster, two.raster, cv::NORM_INF), 0.0) << text_of(mode);
        EXPECT_EQ(one.png, two.png) << text_of(mode);
        EXPECT_EQ(one.svg, two.svg) << text_of(mode);
        EXPECT_EQ(one.progress, two.progress) << text_of(mode);
        EXPECT_GT(one.svg.size(), 400u * 100u) << text_of(mode) << ": the net should have hundreds of blocks";
    }
}

namespace {

// A decoder stand-in: fills the picture's rows into a buffer that starts
// out as noise, a few rows at a time, and publishes each step once its
// rows are in. A block read before its rows arrived would see the noise.
class RowsArriving {
public:
    explicit RowsArriving(const cv::Mat &picture)
        : picture_(picture)
        , buffer_(picture.size(), picture.type())
        , rows_(picture.rows)
    {
        cv::randu(buffer_, 0, 256);
    }

    void start(int rowsPerStep, int stopAfter = -1)
    {
        thread_ = std::thread([this, rowsPerStep, stopAfter] {
            while (published() < picture_.rows) {
                if (published() == stopAfter) {
                    rows_.abandon();
                    return;
                }
                step(rowsPerStep);
                // Slower than the colour stage, as a decoder is, so that it waits for rows.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }

    // Fills in and publishes the next rowsPerStep rows, if any are left.
    // From one thread only: start()'s, or the colour stage's through RowsFeedingHost.
    void step(int rowsPerStep)
    {
        const int done = published();
        const int next = std::min(done + rowsPerStep, picture_.rows);
        if (next == done)
            return;
        picture_.rowRange(done, next).copyTo(buffer_.rowRange(done, next));
        published_ = next;
        rows_.publish(next);
    }

    int published() const { return published_; }

    ~RowsArriving()
    {
        if (thread_.joinable())
            thread_.join();
    }

    const cv::Mat &buffer() const { return buffer_; }
    ArrivingRows &rows() { return rows_; }

private:
    cv::Mat picture_;
    cv::Mat buffer_;
    ArrivingRows rows_;
    std::atomic<int> published_{0};
    std::thread thread_;
};

// Publishes the next rows each time the colour stage asks whether to stop,
// which it does on its calling thread after every chunk of blocks and while
// it waits for rows. The rows then arrive in step with that thread's own
// work, whatever the timing, and the other threads only join once the
// whole picture is there.
class RowsFeedingHost : public vemora::testing::RecordingHost {
public:
    RowsFeedingHost(RowsArriving &arriving, int rowsPerStep)
        : arriving_(arriving)
        , rowsPerStep_(rowsPerStep)
    {
    }

    bool cancel_requested() const override
    {
        arriving_.step(rowsPerStep_);
        return false;
    }

private:
    RowsArriving &arriving_;
    const int rowsPerStep_;
};

Net small_net(int cols, int rows)
{
    Net net({rows, cols});
    net.center = {cols / 2 - 13, rows / 2 + 7};
    net.det_area_size = 24;
    net.first_layer_pixel_size = 2;
    net.pixel_size_incrementor = 1;
    vemora::testing::RecordingHost host;
    net.createNet(host);
    return net;
}

} // namespace

TEST(ColourThreads, BlocksColouredAsTheirRowsArriveGiveTheSameMosaic)
{
    const cv::Mat picture = vemora::testing::make_photo_like(320, 240, 5);
    const Net net = small_net(picture.cols, picture.rows);
    for (ColourMode mode : {ColourMode::MaxColor, ColourMode::Random, ColourMode::Average}) {
        for (unsigned threads : {1u, 2u}) {
            const auto whole = vemora::testing::colour_net(picture, net, mode, 11, threads);
            RowsArriving arriving(picture);
            arriving.start(3);
            const auto streamed =
                vemora::testing::colour_net(arriving.buffer(), net, mode, 11, threads, &arriving.rows());
            EXPECT_EQ(cv::norm(whole.raster, streamed.raster, cv::NORM_INF), 0.0) << text_of(mode) << threads;
            EXPECT_EQ(whole.svg, streamed.svg) << text_of(mode) << threads;
            EXPECT_EQ(whole.progress, streamed.progress) << text_of(mode) << threads;
        }
    }
}

TEST(ColourThreads, RowsThatNeverComeEndTheColourStage)
{
    const cv::Mat picture = vemora::testing::make_photo_like(200, 150, 2);
    const Net net = small_net(picture.cols, picture.rows);

    RowsArriving brokenFile(picture);
    brokenFile.start(5, 60);
    EXPECT_THROW(vemora::testing::colour_net(brokenFile.buffer(), net, ColourMode::MaxColor, 1, 2,
                                             &brokenFile.rows()),
                 PictureAbandoned);

    // A cancel while waiting for rows that are slow to come is seen, and
    // the decoder is told to stop.
    struct Cancelled {};
    ArrivingRows stalled(picture.rows);
    cv::Mat output(picture.size(), CV_8UC3);
    int asked = 0;
    const auto cancelOnThirdAsk = [&asked](std::size_t) {
        if (++asked == 3)
            throw Cancelled{};
    };
    ColourSource source;
    source.arriving = &stalled;
    EXPECT_THROW(colour_blocks(picture, net.rect_layer_info, output, {ColourMode::Average, 1, 2, cancelOnThirdAsk},
                               source),
                 Cancelled);
    EXPECT_TRUE(stalled.abandoned());
}

TEST(ColourThreads, RowsReportedFinalNeverChangeAgain)
{
    const cv::Mat picture = vemora::testing::make_photo_like(320, 240, 6);
    const Net net = small_net(picture.cols, picture.rows);
    for (bool arrivingRows : {false, true}) {
        RowsArriving arriving(picture);
        RowsFeedingHost feedingHost(arriving, 8);
        vemora::testing::RecordingHost wholeHost;
        vemoraImageGenerator generator(arrivingRows ? arriving.buffer() : picture, net);
        generator.type_color_application = ColourMode::MaxColor;
        generator.colour_threads = 2;
        generator.arriving_rows = arrivingRows ? &arriving.rows() : nullptr;
        // What the colour output held when its rows were said to be final.
        std::mutex mutex;
        std::vector<std::pair<int, cv::Mat>> snapshots;
        std::size_t whileArriving = 0;
        generator.rows_final = [&](int rows) {
            const std::lock_guard<std::mutex> lock(mutex);
            snapshots.emplace_back(rows, generator.colour_output().rowRange(0, rows).clone());
            whileArriving += arriving.published() < picture.rows;
        };
        const cv::Mat output = generator.apply_color_to_net(arrivingRows ? feedingHost : wholeHost);
        ASSERT_FALSE(snapshots.empty()) << arrivingRows;
        EXPECT_EQ(snapshots.back().first, picture.rows) << arrivingRows;
        for (const auto &[rows, snapshot] : snapshots)
            EXPECT_EQ(cv::norm(snapshot, output.rowRange(0, rows), cv::NORM_INF), 0.0)
                << rows << " rows, arriving " << arrivingRows;
        // Until the last rows arrive only the calling thread colours, in
        // taking order, so how often it reports by then is fixed by the net.
        if (arrivingRows) {
            EXPECT_GT(whileArriving, 3u);
        }
    }
}
