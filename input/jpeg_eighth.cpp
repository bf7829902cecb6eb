// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_eighth.h"

#include "file_handle.h"
#include "jpeg_library.h"

#include "input/pixel_ceiling.h"
#include "util/fan_out.h"

#include <opencv2/imgproc.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vemora {

namespace {

// Codes up to this long are looked up in one step, longer ones bit by bit
// (they are rare: the common symbols have the short codes).
constexpr int kLookahead = 9;
// AC codes up to this long are skipped in one step with the bits of the
// value that follows them; most AC codes are short.
constexpr int kSkipLookahead = 11;
// An AC code (at most 16 bits) and its value (at most 10).
constexpr int kLongestCodeAndValue = 26;
// Below this much data the second thread would cost more than it saves.
constexpr std::size_t kSplitFrom = 256 * 1024;
// A second reader that keeps meeting codes not in the tables is reading
// something else than a JPEG's data; it gives up, and the first reads all.
constexpr int kMostFreshStarts = 1000;

// A Huffman table in the canonical form of the JPEG standard.
struct HuffmanTable {
    // By the next kLookahead bits: the length of the code they start with
    // (0 when it is longer) and its symbol.
    std::array<std::uint8_t, 1 << kLookahead> length {}, symbol {};
    // Longer codes: the largest of each length (-1 when there is none), and
    // what turns a code of that length into its symbol's index in values.
    std::array<std::int32_t, 17> maxCode {};
    std::array<std::int32_t, 17> toIndex {};
    std::array<std::uint8_t, 256> values {};
    int count = 0;
    // For AC tables, by the next kSkipLookahead bits: how many bits the
    // code and its value take (the low 6 bits) and how many coefficients
    // they stand for (the rest; 64 for the end of the block); 0 when the
    // code is longer.
    std::array<std::uint16_t, 1 << kSkipLookahead> skip {};
    // As skip, but for two codes and their values at once where both codes
    // lie within the kSkipLookahead bits and the first does not end the
    // block (elsewhere as skip). For use while the first cannot reach the
    // block's end: fewer steps, each of which waits for the one before
    // (an eighth's read: about a tenth less processor time on noise, a fifth
    // on a photo).
    std::array<std::uint16_t, 1 << kSkipLookahead> skipTwo {};
};

// By the next kSkipLookahead bits, the length of the AC code alone where
// skip has an entry: needed only while the tables are built.
using CodeLengths = std::array<std::uint8_t, 1 << kSkipLookahead>;

std::uint16_t skip_entry(int length, int symbol)
{
    const int run = symbol >> 4, size = symbol & 15;
    const int coefficients = size == 0 ? (run == 15 ? 16 : 64) : run + 1;
    return static_cast<std::uint16_t>((coefficients << 6) | (length + size));
}

// Fills skipTwo from skip. The bits after the first code and its value are
// looked up with zeros after them: where the second code lies within the
// bits looked at, the zeros fall past it and its entry is its own.
void fill_skip_two(HuffmanTable &table, const CodeLengths &codeLength)
{
    constexpr unsigned kLast = (1u << kSkipLookahead) - 1;
    for (unsigned bits = 0; bits <= kLast; ++bits) {
        const std::uint16_t first = table.skip[bits];
        table.skipTwo[bits] = first;
        const unsigned taken = first & 63u;
        if (first == 0 || (first >> 6) == 64 || taken >= kSkipLookahead)
            continue;
        const unsigned rest = (bits << taken) & kLast;
        const std::uint16_t second = table.skip[rest];
        if (second == 0 || taken + codeLength[rest] > kSkipLookahead)
            continue;
        table.skipTwo[bits]
            = static_cast<std::uint16_t>((((first >> 6) + (second >> 6)) << 6) | (taken + (second & 63u)));
    }
}

// Fills table from the lengths and symbols of a DHT segment; false for a
// table libjpeg too would refuse (more codes than their lengths hold).
bool build_table(const JHUFF_TBL &source, HuffmanTable &table)
{
    int count = 0;
    for (int length = 1; length <= 16; ++length)
        count += source.bits[length];
    if (count > 256)
        return false;
    table.count = count;
    std::copy(source.huffval, source.huffval + count, table.values.begin());
    std::int32_t code = 0;
    int index = 0;
    CodeLengths codeLength {};
    for (int length = 1; length <= 16; ++length) {
        const int codes = source.bits[length];
        // No code may be all ones.
        if (code + codes >= (1 << length) && codes > 0)
            return false;
        table.toIndex[static_cast<std::size_t>(length)] = index - code;
        for (int i = 0; i < codes; ++i, ++index, ++code) {
            const std::uint8_t symbol = table.values[static_cast<std::size_t>(index)];
            for (int shift = kLookahead - length, fill = code << std::max(shift, 0);
                 shift >= 0 && fill < (code + 1) << shift; ++fill) {
                table.length[static_cast<std::size_t>(fill)] = static_cast<std::uint8_t>(length);
                table.symbol[static_cast<std::size_t>(fill)] = symbol;
            }
            // Sizes above 10 are not AC values of 8-bit samples: left to the slow path, which refuses them.
            for (int shift = kSkipLookahead - length, fill = code << std::max(shift, 0);
                 shift >= 0 && (symbol & 15) <= 10 && fill < (code + 1) << shift; ++fill) {
                table.skip[static_cast<std::size_t>(fill)] = skip_entry(length, symbol);
                codeLength[static_cast<std::size_t>(fill)] = static_cast<std::uint8_t>(length);
            }
        }
        table.maxCode[static_cast<std::size_t>(length)] = codes > 0 ? code - 1 : -1;
        code <<= 1;
    }
    fill_skip_two(table, codeLength);
    return true;
}

// The symbol whose code starts window; false for a code not in the table.
inline bool decode(const HuffmanTable &table, std::uint64_t window, int &length, int &symbol)
{
    const std::size_t peek = static_cast<std::size_t>(window >> (64 - kLookahead));
    if (table.length[peek] != 0) {
        length = table.length[peek];
        symbol = table.symbol[peek];
        return true;
    }
    for (length = kLookahead + 1; length <= 16; ++length) {
        const auto code = static_cast<std::int32_t>(window >> (64 - length));
        if (code <= table.maxCode[static_cast<std::size_t>(length)]) {
            const std::int32_t index = code + table.toIndex[static_cast<std::size_t>(length)];
            if (index < 0 || index >= table.count)
                return false;
            symbol = table.values[static_cast<std::size_t>(index)];
            return true;
        }
    }
    return false;
}

struct Component {
    int across = 1, down = 1; // blocks in each unit of the scan
    int quantiser = 1;        // of the DC coefficient
    int plane = 0;            // 0 luma, 1 Cb, 2 Cr
    HuffmanTable dc, ac;
};

// What reading the data needs to know, from the headers.
struct Layout {
    int width = 0, height = 0;
    int unitsAcross = 0, unitsDown = 0;
    int widest = 1, tallest = 1; // the largest sampling factors
    std::vector<Component> scan; // in the order the scan interleaves them
    int blocksPerUnit = 0;
    std::size_t dataStart = 0;

    std::size_t units() const { return static_cast<std::size_t>(unitsAcross) * static_cast<std::size_t>(unitsDown); }
};

int round_up_division(long long a, long long b) { return static_cast<int>((a + b - 1) / b); }

bool sampling_read_here(const jpeg_decompress_struct &info)
{
    if (info.num_components == 1)
        return true;
    const jpeg_component_info *c = info.comp_info;
    return c[0].h_samp_factor <= 2 && c[0].v_samp_factor <= 2 && c[1].h_samp_factor == 1
           && c[1].v_samp_factor == 1 && c[2].h_samp_factor == 1 && c[2].v_samp_factor == 1;
}

bool fill_layout(const jpeg_decompress_struct &info, Layout &layout)
{
    if (info.progressive_mode || info.arith_code || info.data_precision != 8 || info.restart_interval != 0
        || !plain_upright_picture(info) || info.comps_in_scan != info.num_components || !sampling_read_here(info))
        return false;
    if (static_cast<std::int64_t>(info.image_width) * info.image_height > pixel_ceiling())
        return false;
    layout.width = static_cast<int>(info.image_width);
    layout.height = static_cast<int>(info.image_height);
    layout.widest = info.max_h_samp_factor;
    layout.tallest = info.max_v_samp_factor;
    const bool interleaved = info.comps_in_scan > 1;
    unsigned planesSeen = 0;
    for (int i = 0; i < info.comps_in_scan; ++i) {
        const jpeg_component_info &source = *info.cur_comp_info[i];
        const JHUFF_TBL *dc = source.dc_tbl_no >= 0 && source.dc_tbl_no < NUM_HUFF_TBLS
                                  ? info.dc_huff_tbl_ptrs[source.dc_tbl_no] : nullptr;
        const JHUFF_TBL *ac = source.ac_tbl_no >= 0 && source.ac_tbl_no < NUM_HUFF_TBLS
                                  ? info.ac_huff_tbl_ptrs[source.ac_tbl_no] : nullptr;
        const JQUANT_TBL *quantiser = source.quant_tbl_no >= 0 && source.quant_tbl_no < NUM_QUANT_TBLS
                                          ? info.quant_tbl_ptrs[source.quant_tbl_no] : nullptr;
        if (!dc || !ac || !quantiser || source.component_index < 0 || source.component_index >= info.num_components
            || (planesSeen & (1u << source.component_index)) != 0)
            return false;
        planesSeen |= 1u << source.component_index;
        Component component;
        component.across = interleaved ? source.h_samp_factor : 1;
        component.down = interleaved ? source.v_samp_factor : 1;
        component.quantiser = quantiser->quantval[0];
        component.plane = source.component_index;
        if (!build_table(*dc, component.dc) || !build_table(*ac, component.ac))
            return false;
        layout.blocksPerUnit += component.across * component.down;
        layout.scan.push_back(component);
    }
    if (interleaved) {
        layout.unitsAcross = round_up_division(layout.width, 8LL * layout.widest);
        layout.unitsDown = round_up_division(layout.height, 8LL * layout.tallest);
    } else {
        // One component alone: a unit is one of its blocks.
        const jpeg_component_info &only = *info.cur_comp_info[0];
        layout.unitsAcross = round_up_division(static_cast<long long>(layout.width) * only.h_samp_factor,
                                               8LL * layout.widest);
        layout.unitsDown = round_up_division(static_cast<long long>(layout.height) * only.v_samp_factor,
                                             8LL * layout.tallest);
    }
    return layout.width > 0 && layout.height > 0;
}

// The headers up to the scan, read by libjpeg (which checks them as for
// any decode).
bool read_layout(std::FILE *file, Layout &layout)
{
    jpeg_decompress_struct info {};
    ErrorManager errors; // warnings dropped: only a clean file is read here
    use_error_manager(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && fill_layout(info, layout);
    const long at = std::ftell(file);
    read = read && at >= 0 && static_cast<std::size_t>(at) >= info.src->bytes_in_buffer;
    if (read)
        layout.dataStart = static_cast<std::size_t>(at) - info.src->bytes_in_buffer;
    jpeg_destroy_decompress(&info);
    return read;
}

// Reads the Huffman-coded data bit by bit from the file, a piece at a time
// into a buffer of its own (a copy of a large file would cost more than
// the reading, and a mapping would crash on a file cut short meanwhile):
// the zero stuffed after each 0xFF is passed over as the bytes are taken
// in. Past the data's end (the first marker, or the file's end) it reads
// zeros.
class BitReader {
public:
    BitReader(int file, std::size_t size, std::size_t from, std::size_t countStuffedBefore = 0)
        : file_(file)
        , size_(size)
        , bufferAt_(from)
        , countBefore_(countStuffedBefore)
        , buffer_(kPiece + 8)
    {
        next_ = filled_ = buffer_.data();
        limit_ = mark_ = buffer_.data();
        load_piece();
        refill();
    }

    // It points into its own buffer.
    BitReader(const BitReader &) = delete;
    BitReader &operator=(const BitReader &) = delete;

    // The next 32 bits or more, in the high bits.
    std::uint64_t peek() const { return bits_; }
    // How many of them: at least 32.
    int held() const { return held_; }

    void skip(unsigned count)
    {
        bits_ <<= count;
        held_ -= static_cast<int>(count);
        taken_ += count;
        if (held_ < 32)
            refill();
    }

    // Bits taken since the start, the stuffed zeros not counted.
    std::uint64_t taken() const { return taken_; }
    // Whether some of the zeros read past the data's end were taken.
    bool past_end() const { return held_ < padding_; }
    // The file's bytes taken in so far end here.
    std::size_t file_offset() const { return bufferAt_ + static_cast<std::size_t>(next_ - buffer_.data()); }
    // Stuffed zeros taken in before countStuffedBefore.
    std::uint64_t stuffed_before() const { return stuffedBefore_; }

private:
    static constexpr std::size_t kPiece = 256 * 1024;

    // The unread bytes to the buffer's front, then the file's next piece.
    void load_piece()
    {
        const auto kept = static_cast<std::size_t>(filled_ - next_);
        std::memmove(buffer_.data(), next_, kept);
        bufferAt_ += static_cast<std::size_t>(next_ - buffer_.data());
        next_ = buffer_.data();
        filled_ = next_ + kept;
        while (static_cast<std::size_t>(filled_ - buffer_.data()) < kPiece && !fileDone_) {
            const std::size_t at = bufferAt_ + static_cast<std::size_t>(filled_ - buffer_.data());
            const std::size_t want = std::min(kPiece - static_cast<std::size_t>(filled_ - buffer_.data()), size_ - at);
            const ssize_t got = want > 0 ? ::pread(file_, filled_, want, static_cast<off_t>(at)) : 0;
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                fileDone_ = true; // the end, or a file cut short meanwhile: the data ends
                break;
            }
            filled_ += got;
        }
        // An 0xFF last in the buffer waits for the next piece, which tells
        // whether a zero is stuffed after it.
        limit_ = filled_;
        if (!fileDone_ && limit_ > next_ && limit_[-1] == 0xFF)
            --limit_;
        if (fileDone_)
            ended_ = true;
        find_mark();
    }

    void find_mark()
    {
        const void *mark = std::memchr(next_, 0xFF, static_cast<std::size_t>(limit_ - next_));
        mark_ = mark ? static_cast<const std::uint8_t *>(mark) : limit_;
        if (mark_ < limit_ && (mark_ + 1 >= filled_ || mark_[1] != 0x00)) {
            limit_ = mark_; // a marker: the data ends here
            ended_ = true;
        }
    }

    // Fills the held bits up to at least 56.
    void refill()
    {
        if (next_ + 8 <= mark_) {
            // No 0xFF among the next eight bytes: take whole bytes at once.
            std::uint64_t word = 0;
            std::memcpy(&word, next_, sizeof word);
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            word = __builtin_bswap64(word);
#else
            word = 0;
            for (int i = 0; i < 8; ++i)
                word = (word << 8) | next_[i];
#endif
            bits_ |= word >> held_;
            next_ += (63 - held_) >> 3;
            held_ |= 56;
            return;
        }
        while (held_ <= 56) {
            if (next_ >= limit_ && !ended_)
                load_piece();
            std::uint64_t byte = 0;
            if (next_ < limit_) {
                byte = *next_;
                if (byte == 0xFF && file_offset() < countBefore_)
                    ++stuffedBefore_;
                next_ += byte == 0xFF ? 2 : 1; // over the stuffed zero
                if (next_ > mark_)
                    find_mark();
            } else {
                padding_ += 8;
            }
            bits_ |= byte << (56 - held_);
            held_ += 8;
        }
    }

    int file_;
    std::size_t size_;
    std::size_t bufferAt_;       // the file offset of the buffer's first byte
    std::size_t countBefore_;
    std::vector<std::uint8_t> buffer_;
    std::uint8_t *next_;         // the next byte to take in
    std::uint8_t *filled_;       // the end of the bytes read into the buffer
    const std::uint8_t *limit_;  // the end of the data's bytes there
    const std::uint8_t *mark_;   // the next 0xFF from next_ on, or limit_
    bool fileDone_ = false;
    bool ended_ = false;         // no data after limit_
    std::uint64_t bits_ = 0;     // held bits, from the high end; zeros below them
    int held_ = 0;
    int padding_ = 0;            // zeros past the end among the held bits, at their low end
    std::uint64_t taken_ = 0;
    std::uint64_t stuffedBefore_ = 0;
};

// Reads units of blocks, keeping each block's DC difference.
class DataReader {
public:
    explicit DataReader(const Layout &layout)
        : layout_(layout)
    {
    }

    // Reads the next unit; false when a code is not in the tables or the
    // unit reaches past the data's end.
    bool read_unit(BitReader &bits, std::int16_t *differences) const
    {
        for (const Component &component : layout_.scan)
            for (int block = component.across * component.down; block > 0; --block)
                if (!read_block(bits, component, *differences++))
                    return false;
        return !bits.past_end();
    }

private:
    bool read_block(BitReader &bits, const Component &component, std::int16_t &difference) const
    {
        std::uint64_t window = bits.peek();
        int length = 0, size = 0;
        if (!decode(component.dc, window, length, size) || size > 11)
            return false;
        window <<= length;
        int value = 0;
        if (size > 0) {
            value = static_cast<int>(window >> (64 - size));
            if (value < (1 << (size - 1)))
                value -= (1 << size) - 1;
        }
        difference = static_cast<std::int16_t>(value);
        bits.skip(static_cast<unsigned>(length + size));
        // The AC coefficients: only how many bits they take matters here.
        // They are taken from a copy of the held bits, handed back to the
        // reader only when it runs low: updating the reader's own state, in
        // memory, for every code made each code wait for the last one's
        // store (an eighth's read: about 4 % less processor time).
        const HuffmanTable &ac = component.ac;
        window = bits.peek();
        int left = bits.held();
        unsigned taken = 0;
        for (int k = 1; k < 64;) {
            if (left < kLongestCodeAndValue) {
                bits.skip(taken);
                taken = 0;
                window = bits.peek();
                left = bits.held();
            }
            // A code stands for at most 16 coefficients: from here on the
            // first of two cannot reach the block's end.
            const auto peek = static_cast<std::size_t>(window >> (64 - kSkipLookahead));
            std::uint16_t entry = (k < 64 - 16 ? ac.skipTwo : ac.skip)[peek];
            if (entry == 0) {
                int symbol = 0;
                if (!decode(ac, window, length, symbol) || (symbol & 15) > 10)
                    return false;
                entry = skip_entry(length, symbol);
            }
            const unsigned bitsTaken = entry & 63u;
            window <<= bitsTaken;
            left -= static_cast<int>(bitsTaken);
            taken += bitsTaken;
            k += entry >> 6;
        }
        bits.skip(taken);
        return true;
    }

    const Layout &layout_;
};

// Each block's mean as libjpeg's 1 x 1 inverse DCT gives it, one plane per
// component, filled unit by unit in the data's order.
class BlockMeans {
public:
    explicit BlockMeans(const Layout &layout)
        : layout_(layout)
        , planes_(layout.scan.size())
        , predicted_(layout.scan.size(), 0)
    {
        for (const Component &c : layout.scan)
            planes_[static_cast<std::size_t>(c.plane)].create(layout.unitsDown * c.down, layout.unitsAcross * c.across,
                                                               CV_8U);
    }

    // The next unit's blocks from their DC differences.
    void add(const std::int16_t *difference)
    {
        const int x = x_, y = y_;
        if (++x_ == layout_.unitsAcross) {
            x_ = 0;
            ++y_;
        }
        for (std::size_t i = 0; i < layout_.scan.size(); ++i) {
            const Component &c = layout_.scan[i];
            cv::Mat &plane = planes_[static_cast<std::size_t>(c.plane)];
            for (int down = 0; down < c.down; ++down) {
                std::uint8_t *row = plane.ptr<std::uint8_t>(y * c.down + down) + x * c.across;
                for (int across = 0; across < c.across; ++across) {
                    predicted_[i] += *difference++;
                    const long long mean = ((predicted_[i] * c.quantiser + 4) >> 3) + 128;
                    row[across] = static_cast<std::uint8_t>(std::clamp(mean, 0LL, 255LL));
                }
            }
        }
    }

    std::vector<cv::Mat> &planes() { return planes_; }

private:
    const Layout &layout_;
    std::vector<cv::Mat> planes_;
    std::vector<long long> predicted_;
    int x_ = 0, y_ = 0; // the next unit's place
};

// What the reader from the middle found: where each unit it read began
// (in bits of the data from the middle, stuffed zeros not counted), and
// their blocks' DC differences. Where it met a code no table has, it went
// on from the next bit: breaks lists the units read before each such
// fresh start.
struct Chain {
    std::vector<std::uint64_t> starts;
    std::vector<std::int16_t> differences;
    std::vector<std::size_t> breaks;
};

// The Huffman-coded data read by two threads, one from its start, one
// from its middle, into the blocks' means (or by the first alone).
class TwoReaders {
public:
    TwoReaders(const Layout &layout, int file, std::size_t size, unsigned readers)
        : file_(file)
        , size_(size)
        , reader_(layout)
        , means_(layout)
        , units_(layout.units())
        , perUnit_(static_cast<std::size_t>(layout.blocksPerUnit))
        , begin_(layout.dataStart)
        , middle_(layout.dataStart + (size - layout.dataStart) / 2)
        , first_(file, size, layout.dataStart, middle_)
        , readers_(readers)
    {
    }

    // The planes of means, or nothing where the data does not decode
    // cleanly to the last unit.
    std::optional<std::vector<cv::Mat>> read()
    {
        const bool split = readers_ > 1 && size_ - middle_ >= kSplitFrom / 2;
        std::atomic<int> next {0};
        fan_out(split ? 2 : 1, [&](unsigned) {
            for (int piece = next++; piece < 2; piece = next++) {
                if (piece == 1) {
                    if (split)
                        read_from_middle();
                    continue;
                }
                while (clean_ && unit_ < units_ && first_.file_offset() < middle_)
                    read_first_unit();
            }
        });
        if (split && clean_ && first_.file_offset() >= middle_)
            meet_chain();
        while (clean_ && unit_ < units_)
            read_first_unit(); // on alone to the last unit
        if (!clean_)
            return std::nullopt;
        return std::move(means_.planes());
    }

private:
    void read_first_unit()
    {
        clean_ = reader_.read_unit(first_, unit_differences_.data());
        if (clean_) {
            means_.add(unit_differences_.data());
            ++unit_;
        }
    }

    void read_from_middle()
    {
        std::size_t from = middle_;
        // Never on a zero stuffed after an 0xFF.
        std::uint8_t before = 0;
        while (from < size_ && ::pread(file_, &before, 1, static_cast<off_t>(from - 1)) == 1 && before == 0xFF)
            ++from;
        middleFrom_ = from;
        std::vector<std::int16_t> unit(perUnit_);
        // About half the units lie in the second half of the data.
        chain_.starts.reserve(units_ / 2 + units_ / 8);
        chain_.differences.reserve(chain_.starts.capacity() * perUnit_);
        BitReader bits(file_, size_, from);
        while (chain_.starts.size() < units_) {
            const std::uint64_t start = bits.taken();
            if (reader_.read_unit(bits, unit.data())) {
                chain_.starts.push_back(start);
                chain_.differences.insert(chain_.differences.end(), unit.begin(), unit.end());
                continue;
            }
            if (bits.past_end() || chain_.breaks.size() >= static_cast<std::size_t>(kMostFreshStarts))
                break; // past the data's end, or no JPEG data
            // Out of step and into a code no table has: afresh one bit on.
            chain_.breaks.push_back(chain_.starts.size());
            bits.skip(1);
        }
    }

    // Where the data from the middle begins, in the first reader's bits.
    std::uint64_t middle_bit() const
    {
        return (static_cast<std::uint64_t>(middleFrom_ - begin_) - first_.stuffed_before()) * 8;
    }

    // On from the middle until a unit starts where one of the chain's did:
    // from there on both read the same, and the chain holds the rest
    // unless a fresh start lies within it.
    void meet_chain()
    {
        if (chain_.starts.empty())
            return;
        const std::uint64_t middle = middle_bit();
        while (clean_ && unit_ < units_ && first_.taken() <= middle + chain_.starts.back()) {
            if (first_.taken() >= middle) {
                const std::uint64_t at = first_.taken() - middle;
                const auto found = std::lower_bound(chain_.starts.begin(), chain_.starts.end(), at);
                if (*found == at) {
                    take_chain(static_cast<std::size_t>(found - chain_.starts.begin()));
                    return;
                }
            }
            read_first_unit();
        }
    }

    void take_chain(std::size_t first)
    {
        const std::size_t needed = units_ - unit_;
        const auto fresh = std::upper_bound(chain_.breaks.begin(), chain_.breaks.end(), first);
        if (chain_.starts.size() - first < needed || (fresh != chain_.breaks.end() && *fresh < first + needed)) {
            clean_ = false; // the data ends early or holds a code no table has
            return;
        }
        for (std::size_t i = first; i < first + needed; ++i)
            means_.add(&chain_.differences[i * perUnit_]);
        unit_ = units_;
    }

    int file_;
    std::size_t size_;
    DataReader reader_;
    BlockMeans means_;
    std::size_t units_, perUnit_;
    std::size_t begin_, middle_, middleFrom_ = 0;
    // The reader from the start: where it is, the next unit, and whether
    // all it read decoded.
    BitReader first_;
    unsigned readers_;
    std::vector<std::int16_t> unit_differences_ = std::vector<std::int16_t>(perUnit_);
    std::size_t unit_ = 0;
    bool clean_ = true;
    Chain chain_;
};

// The planes at the luma plane's size, cut to an eighth of the picture, in BGR.
cv::Mat to_bgr(const Layout &layout, std::vector<cv::Mat> planes)
{
    const cv::Rect eighth(0, 0, round_up_division(layout.width, 8), round_up_division(layout.height, 8));
    if (planes.size() == 1) {
        cv::Mat bgr;
        cv::cvtColor(planes[0](eighth), bgr, cv::COLOR_GRAY2BGR);
        return bgr;
    }
    for (std::size_t i = 1; i < planes.size(); ++i)
        if (planes[i].size() != planes[0].size())
            cv::resize(cv::Mat(planes[i]), planes[i], planes[0].size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat ycrcb, bgr;
    cv::merge(std::vector<cv::Mat>{planes[0](eighth), planes[2](eighth), planes[1](eighth)}, ycrcb);
    cv::cvtColor(ycrcb, bgr, cv::COLOR_YCrCb2BGR);
    return bgr;
}

std::optional<cv::Mat> read_eighth(const std::string &path, unsigned readers)
{
    const FileHandle file = open_regular_file(path);
    struct stat info {};
    if (!file || ::fstat(::fileno(file.get()), &info) != 0)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(info.st_size);
    Layout layout;
    if (!read_layout(file.get(), layout) || layout.dataStart >= size)
        return std::nullopt;
    std::optional<std::vector<cv::Mat>> planes = TwoReaders(layout, ::fileno(file.get()), size, readers).read();
    if (!planes)
        return std::nullopt;
    return to_bgr(layout, *std::move(planes));
}

} // namespace

std::optional<cv::Mat> decode_jpeg_eighth(const std::string &path, unsigned readers) noexcept
{
    try {
        return read_eighth(path, readers);
    } catch (...) {
        return std::nullopt; // short of memory or threads: libjpeg's decode says what it can
    }
}

} // namespace vemora
