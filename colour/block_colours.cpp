// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/block_colours.h"

#include "util/fan_out.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace vemora {

namespace {

// The same for an 8-bit BGRA picture, the colour with its alpha.
void fill_block_with_alpha(cv::Mat &bgra, const RectPair &block, PackedColor c, std::uint8_t alpha)
{
    if (block.br.x <= block.tl.x || block.br.y <= block.tl.y)
        return;
    std::uint8_t *first = bgra.ptr<std::uint8_t>(block.tl.y) + 4 * block.tl.x;
    const std::uint8_t pixel[4] = {blue_of(c), green_of(c), red_of(c), alpha};
    for (std::uint8_t *px = first; px < first + 4 * (block.br.x - block.tl.x); px += 4)
        std::memcpy(px, pixel, 4);
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(block.br.x - block.tl.x);
    for (int y = block.tl.y + 1; y < block.br.y; ++y)
        std::memcpy(bgra.ptr<std::uint8_t>(y) + 4 * block.tl.x, first, rowBytes);
}

// A block of an 8-bit BGRA picture: its colour from the pixels that can be
// seen, its alpha the mean over all; one with none to be seen is fully
// transparent (and black, as a PNG viewer never shows).
BlockColour colour_with_alpha(const ColourModeRow &row, const cv::Mat &bgra, const RectPair &block, ColourList &list,
                              std::uint64_t seed, std::uint64_t blockNumber)
{
    const BlockAlpha alpha = block_alpha(bgra, block);
    if (alpha.visible == 0)
        return {0, 0, false};
    return {row.paint_visible(bgra, block, list, seed, blockNumber), alpha.mean, true};
}

void fill_block(cv::Mat &bgr, const RectPair &block, PackedColor c)
{
    if (block.br.x <= block.tl.x || block.br.y <= block.tl.y)
        return;
    // The first row pixel by pixel, every other row a copy of it.
    std::uint8_t *first = bgr.ptr<std::uint8_t>(block.tl.y) + 3 * block.tl.x;
    const std::uint8_t blue = blue_of(c), green = green_of(c), red = red_of(c);
    std::uint8_t *px = first;
    for (int x = block.tl.x; x < block.br.x; ++x, px += 3) {
        px[0] = blue;
        px[1] = green;
        px[2] = red;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(block.br.x - block.tl.x);
    for (int y = block.tl.y + 1; y < block.br.y; ++y)
        std::memcpy(bgr.ptr<std::uint8_t>(y) + 3 * block.tl.x, first, rowBytes);
}

std::vector<const RectPair *> blocks_in_order(const LayerTable &table)
{
    std::vector<const RectPair *> blocks;
    for (std::size_t k = 1; k < table.size(); ++k)
        for (const RectPair &block : table[k].rect_list)
            blocks.push_back(&block);
    return blocks;
}

// The order blocks are taken in: the order in which their last rows
// arrive from a decoder, table order among equals. Four-byte indices and
// an in-place sort keep a fine net's list small.
std::vector<std::uint32_t> taking_order(const std::vector<const RectPair *> &blocks)
{
    std::vector<std::uint32_t> order(blocks.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&blocks](std::uint32_t a, std::uint32_t b) {
        const int endA = blocks[a]->br.y, endB = blocks[b]->br.y;
        return endA != endB ? endA < endB : a < b;
    });
    return order;
}

// Copies the detail area's rows as the blocks below them come up, so that
// every row is copied before a block over it is painted, on any thread.
class DetailCopy {
public:
    DetailCopy(const cv::Mat &bgr, cv::Mat &colorOutput, cv::Rect detail)
        : bgr_(bgr)
        , colorOutput_(colorOutput)
        , detail_(detail)
        , copiedTo_(detail.y)
    {
    }

    void rows_before(int end)
    {
        end = std::min(end, detail_.y + detail_.height);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (detail_.empty() || end <= copiedTo_)
            return;
        const cv::Rect rows(detail_.x, copiedTo_, detail_.width, end - copiedTo_);
        bgr_(rows).copyTo(colorOutput_(rows));
        copiedTo_ = end;
    }

    // The first row of the detail area not yet copied, or INT_MAX once all are.
    int first_missing_row()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return detail_.empty() || copiedTo_ >= detail_.y + detail_.height ? INT_MAX : copiedTo_;
    }

private:
    const cv::Mat &bgr_;
    cv::Mat &colorOutput_;
    const cv::Rect detail_;
    std::mutex mutex_;
    int copiedTo_;
};

// Which rows of the colour output are final as chunks of blocks are
// painted, in any order on any thread: the rows above every block not yet
// painted and above every detail row not yet copied.
class FinalRows {
public:
    FinalRows(const std::vector<const RectPair *> &blocks, const std::vector<std::uint32_t> &order, std::size_t chunk,
              int rows)
        : chunk_(chunk)
        , done_((order.size() + chunk - 1) / chunk, false)
        , firstTop_(done_.size() + 1, rows)
    {
        // firstTop_[c]: the first row any block of chunk c or later paints.
        for (std::size_t c = done_.size(); c-- > 0;) {
            int top = firstTop_[c + 1];
            for (std::size_t k = c * chunk; k < std::min(order.size(), (c + 1) * chunk); ++k)
                top = std::min(top, blocks[order[k]]->tl.y);
            firstTop_[c] = top;
        }
    }

    // The rows final once the chunk starting at first is painted, or 0 when
    // that adds none.
    int chunk_painted(std::size_t first, DetailCopy &detail)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_[first / chunk_] = true;
        while (painted_ < done_.size() && done_[painted_])
            ++painted_;
        const int rows = std::min(firstTop_[painted_], detail.first_missing_row());
        if (rows <= reported_)
            return 0;
        return reported_ = rows;
    }

private:
    const std::size_t chunk_;
    std::mutex mutex_;
    std::vector<bool> done_;
    std::vector<int> firstTop_;
    std::size_t painted_ = 0; // chunks painted from the first on
    int reported_ = 0;
};

// One run of the colour stage: blocks are taken in chunks in taking order,
// by the calling thread while rows arrive and by every thread once the
// whole picture is there.
class ColourStage {
public:
    ColourStage(const cv::Mat &bgr, const LayerTable &table, cv::Mat &colorOutput, const ColouringSettings &how,
                const ColourSource &source)
        : bgr_(bgr)
        , colorOutput_(colorOutput)
        , how_(how)
        , source_(source)
        , blocks_(blocks_in_order(table))
        , order_(taking_order(blocks_))
        , colours_(blocks_.size())
        , detail_(bgr, colorOutput, source.detail)
        , finalRows_(blocks_, order_, kChunk, colorOutput.rows)
    {
    }

    std::vector<BlockColour> run()
    {
        ArrivingRows *const arriving = source_.arriving;
        fan_out(
            how_.threads,
            [this](unsigned worker) {
                if (worker == 0)
                    work(true); // the calling thread reports
                else
                    help();
            },
            [this, arriving] {
                next_ = blocks_.size(); // no thread takes a further chunk
                if (arriving)
                    arriving->abandon(); // nor waits for rows, and the decoder stops
            });
        // Rows of the detail area below the last block.
        if (!rows_ready(bgr_.rows, true))
            throw PictureAbandoned{};
        if (source_.rows_final)
            source_.rows_final(colorOutput_.rows);
        return std::move(colours_);
    }

private:
    // Small chunks keep both threads busy to the end, where the blocks are largest.
    static constexpr std::size_t kChunk = 16;

    void report()
    {
        if (how_.progress)
            how_.progress(std::min(next_.load(), blocks_.size()));
    }

    // Waits for the first rows rows of the picture and copies the detail
    // area's rows among them; false when they will never come.
    bool rows_ready(int rows, bool reports)
    {
        ArrivingRows *const arriving = source_.arriving;
        if (arriving && !arriving->wait_for(rows, reports ? std::function<void()>([this] { report(); }) : nullptr))
            return false;
        detail_.rows_before(rows);
        return true;
    }

    void work(bool reports)
    {
        ColourList list; // the thread's own, reused from block to block
        const ColourModeRow &row = colour_mode_row(how_.mode);
        const BlockPainter paint = row.paint;
        const bool alpha = bgr_.channels() == 4;
        for (std::size_t first = next_.fetch_add(kChunk); first < blocks_.size(); first = next_.fetch_add(kChunk)) {
            const std::size_t end = std::min(first + kChunk, blocks_.size());
            // In taking order the chunk's last block ends lowest.
            if (!rows_ready(std::min(blocks_[order_[end - 1]]->br.y, bgr_.rows), reports))
                throw PictureAbandoned{};
            for (std::size_t k = first; k < end; ++k) {
                const std::size_t i = order_[k];
                if (alpha) {
                    colours_[i] = colour_with_alpha(row, bgr_, *blocks_[i], list, how_.seed, i);
                    fill_block_with_alpha(colorOutput_, *blocks_[i], colours_[i].color, colours_[i].alpha);
                    continue;
                }
                colours_[i] = {paint(bgr_, *blocks_[i], list, how_.seed, i)};
                fill_block(colorOutput_, *blocks_[i], colours_[i].color);
            }
            if (source_.rows_final) {
                if (const int rows = finalRows_.chunk_painted(first, detail_); rows > 0)
                    source_.rows_final(rows);
            }
            if (reports)
                report();
        }
    }

    void help()
    {
        // The decoder has the other cores until the whole picture is there.
        ArrivingRows *const arriving = source_.arriving;
        if (arriving && !arriving->wait_for(arriving->total()))
            return;
        work(false);
    }

    const cv::Mat &bgr_;
    cv::Mat &colorOutput_;
    const ColouringSettings &how_;
    const ColourSource &source_;
    const std::vector<const RectPair *> blocks_;
    const std::vector<std::uint32_t> order_;
    std::vector<BlockColour> colours_;
    DetailCopy detail_;
    FinalRows finalRows_;
    std::atomic<std::size_t> next_{0};
};

} // namespace

std::vector<BlockColour> colour_blocks(const cv::Mat &bgr, const LayerTable &table, cv::Mat &colorOutput,
                                       const ColouringSettings &how, const ColourSource &source)
{
    return ColourStage(bgr, table, colorOutput, how, source).run();
}

} // namespace vemora
