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
    // By the next kSkipLookahead bits, the length of the AC code alone
    // where skip has an entry: where its value's bits begin.
    std::array<std::uint8_t, 1 << kSkipLookahead> codeLength {};
};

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
    CodeLengths &codeLength = table.codeLength;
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

// The coefficients libjpeg's 2 x 2 inverse DCT reads: rows and columns 0,
// 1, 3, 5 and 7 of the block (the even ones cancel out in each pair's mean).
constexpr int kReducedCoefficients = 25;

// Beyond this a dequantised coefficient is not one of an 8-bit picture's
// (those stay within about 1024 and half a quantiser), and libjpeg's own
// implementations, 16-bit vector code among them, need not agree on it.
constexpr std::int32_t kLargestCoefficient = 2048;

// By the position in the data's zigzag order, the slot among the 25 kept
// for the 2 x 2 inverse DCT, or kUnused. A run past the block's end lands
// on its last coefficient, as in libjpeg; an end of block's "position"
// (64 on) is unused.
constexpr int kUnused = kReducedCoefficients;
struct ReducedSlots {
    std::array<std::uint8_t, 128> slot {};

    ReducedSlots()
    {
        slot.fill(static_cast<std::uint8_t>(kUnused));
        static constexpr std::uint8_t kZigzag[64] = {
            0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
            41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
            30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
        for (std::size_t k = 0; k < 64 + 15; ++k) {
            const int natural = k < 64 ? kZigzag[k] : 63;
            if (slot_of(natural / 8) >= 0 && slot_of(natural % 8) >= 0)
                slot[k] = static_cast<std::uint8_t>(slot_of(natural / 8) * 5 + slot_of(natural % 8));
        }
    }

    // 0, 1, 3, 5, 7 as 0 to 4; -1 for the even ones past 0.
    static int slot_of(int index) { return index == 0 ? 0 : index % 2 == 1 ? (index + 1) / 2 : -1; }
};

// An AC coefficient's share in the first pass of the 2 x 2 inverse DCT:
// it is added, dequantised and weighted, to one of ten sums (see
// reduced_parts); values beyond limit are out of range.
struct SlotUse {
    // The quantiser times the pass's weight, modulo 2^32 (with a quantiser
    // so large that it wraps, any value but 0 is beyond the limit).
    std::uint32_t weight = 0;
    std::int32_t limit = 1 << 30;
    std::uint32_t sum = 10; // 10: none (kUnused)
};

// libjpeg's constants at 13 bits: sqrt(2) times sums of the odd cosines,
// the weights of rows (in the first pass) and columns (in the second) 1,
// 3, 5 and 7.
constexpr std::int32_t kOddWeights[4] = {29692, -10426, 6967, -5906};

// Row 0 goes to the even sums (times 4), each odd row to its column's odd sum.
SlotUse slot_use(int row, int column, std::int32_t quantiser)
{
    const int at = ReducedSlots::slot_of(column);
    SlotUse use;
    use.weight = static_cast<std::uint32_t>(std::int64_t {quantiser}
                                            * (row == 0 ? 4 : kOddWeights[ReducedSlots::slot_of(row) - 1]));
    use.limit = quantiser > 0 ? kLargestCoefficient / quantiser : kLargestCoefficient;
    use.sum = static_cast<std::uint32_t>(row == 0 ? at : 5 + at);
    return use;
}

struct Component {
    int across = 1, down = 1; // blocks in each unit of the scan
    int plane = 0;            // 0 luma, 1 Cb, 2 Cr
    // Each block gives 2 x 2 samples (chroma sampled once per 2 x 2 luma
    // blocks, which libjpeg reduces by a 2 x 2 inverse DCT) or one.
    bool twoByTwo = false;
    std::int32_t dcQuantiser = 1;
    // By slot, where the 2 x 2 inverse DCT's first pass takes each AC
    // coefficient (kUnused: nowhere).
    std::array<SlotUse, kReducedCoefficients + 1> uses {};
    HuffmanTable dc, ac;
};

// What reading the data needs to know, from the headers.
struct Layout {
    int width = 0, height = 0;
    int unitsAcross = 0, unitsDown = 0;
    int widest = 1, tallest = 1; // the largest sampling factors
    std::vector<Component> scan; // in the order the scan interleaves them
    int blocksPerUnit = 0;
    int reducedPerUnit = 0; // blocks each unit has of components reduced 2 x 2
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
        component.plane = source.component_index;
        // libjpeg scales a component's DCT up, where its sampling allows, instead of upsampling it.
        component.twoByTwo = interleaved && layout.widest == 2 * source.h_samp_factor
                             && layout.tallest == 2 * source.v_samp_factor;
        component.dcQuantiser = quantiser->quantval[0];
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                if (row + column > 0 && ReducedSlots::slot_of(row) >= 0 && ReducedSlots::slot_of(column) >= 0)
                    component.uses[static_cast<std::size_t>(ReducedSlots::slot_of(row) * 5 + ReducedSlots::slot_of(column))]
                        = slot_use(row, column, quantiser->quantval[row * 8 + column]);
        if (!build_table(*dc, component.dc) || !build_table(*ac, component.ac))
            return false;
        layout.blocksPerUnit += component.across * component.down;
        if (component.twoByTwo)
            layout.reducedPerUnit += component.across * component.down;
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

    // Fills the held bits up to 56 or more, never all 64: a skip of all the
    // held bits would shift the word by its width.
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
        while (held_ < 56) {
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

// libjpeg's 2 x 2 inverse DCT (jpeg_idct_2x2) of a block less its DC's
// share, from the first pass's sums for each column c of 0, 1, 3, 5, 7:
// sums[c] of row 0 (times 4, the DC left out), sums[5 + c] of the odd rows
// weighted. Sample i of the four (in rows) is then (dc * 2^17 + parts[i])
// >> 20 before the range limit, dc dequantised. Its shortcuts for columns
// and rows without AC terms give the same. With coefficients within
// kLargestCoefficient nothing here passes 2^31.
constexpr std::int32_t kNoAcPart = 1 << 19;

void reduced_parts(const std::uint32_t *sums, std::int32_t *parts)
{
    std::int32_t columns[2][5];
    for (std::size_t column = 0; column < 5; ++column) {
        const auto even = static_cast<std::int32_t>(sums[column]), odd = static_cast<std::int32_t>(sums[5 + column]);
        columns[0][column] = even + ((odd + (1 << 12)) >> 13);
        columns[1][column] = even + ((-odd + (1 << 12)) >> 13);
    }
    for (std::size_t row = 0; row < 2; ++row) {
        const std::int32_t *w = columns[row];
        const std::int32_t part
            = w[1] * kOddWeights[0] + w[2] * kOddWeights[1] + w[3] * kOddWeights[2] + w[4] * kOddWeights[3];
        const std::int32_t even = w[0] * (1 << 15) + kNoAcPart;
        parts[row * 2] = even + part;
        parts[row * 2 + 1] = even - part;
    }
}

// The AC codes are taken from a copy of the reader's held bits, handed
// back to the reader only when it runs low: updating the reader's own
// state, in memory, for every code made each code wait for the last one's
// store.
struct HeldBits {
    explicit HeldBits(BitReader &reader)
        : bits(reader)
        , window(reader.peek())
        , left(reader.held())
    {
    }

    // Enough bits for the longest code and its value.
    void keep_enough()
    {
        if (left >= kLongestCodeAndValue)
            return;
        hand_back();
        window = bits.peek();
        left = bits.held();
    }
    void take(unsigned count)
    {
        window <<= count;
        left -= static_cast<int>(count);
        taken += count;
    }
    void hand_back()
    {
        bits.skip(taken);
        taken = 0;
    }

    BitReader &bits;
    std::uint64_t window;
    int left;
    unsigned taken = 0;
};

// Reads units of blocks, keeping each block's DC difference.
class DataReader {
public:
    explicit DataReader(const Layout &layout)
        : layout_(layout)
    {
    }

    // Reads the next unit: each block's DC difference and, for blocks
    // reduced 2 x 2, four parts of their samples (reduced_parts). False
    // when a code is not in the tables, a coefficient used is out of range
    // or the unit reaches past the data's end.
    bool read_unit(BitReader &bits, std::int16_t *differences, std::int32_t *parts) const
    {
        for (const Component &component : layout_.scan)
            for (int block = component.across * component.down; block > 0; --block) {
                // The reader holds at least 32 bits: enough for the DC's code and value.
                HeldBits held(bits);
                if (!read_dc(held, component, *differences++))
                    return false;
                if (component.twoByTwo) {
                    if (!read_reduced_ac(held, component, parts))
                        return false;
                    parts += 4;
                } else if (!skip_ac(held, component)) {
                    return false;
                }
                held.hand_back();
            }
        return !bits.past_end();
    }

private:
    static bool read_dc(HeldBits &held, const Component &component, std::int16_t &difference)
    {
        std::uint64_t window = held.window;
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
        held.take(static_cast<unsigned>(length + size));
        return true;
    }

    static bool skip_ac(HeldBits &held, const Component &component)
    {
        // Only how many bits the AC coefficients take matters here.
        const HuffmanTable &ac = component.ac;
        for (int k = 1; k < 64;) {
            held.keep_enough();
            // A code stands for at most 16 coefficients: from here on the
            // first of two cannot reach the block's end.
            const auto peek = static_cast<std::size_t>(held.window >> (64 - kSkipLookahead));
            std::uint16_t entry = (k < 64 - 16 ? ac.skipTwo : ac.skip)[peek];
            int length = 0;
            if (entry == 0 && !slow_entry(ac, held.window, entry, length))
                return false;
            held.take(entry & 63u);
            k += entry >> 6;
        }
        return true;
    }

    // The skip entry of a code longer than the tables look at, and its
    // length; false for one not in the table or with a value too large.
    static bool slow_entry(const HuffmanTable &ac, std::uint64_t window, std::uint16_t &entry, int &length)
    {
        int symbol = 0;
        if (!decode(ac, window, length, symbol) || (symbol & 15) > 10)
            return false;
        entry = skip_entry(length, symbol);
        return true;
    }

    // The AC coefficients the 2 x 2 inverse DCT reads are decoded and
    // dequantised into its first pass's sums, the others skipped by their
    // lengths. Without branches on the codes (which ones a block has is as
    // good as random): every value goes to a sum, the eleventh for those
    // not used.
    bool read_reduced_ac(HeldBits &held, const Component &component, std::int32_t *parts) const
    {
        // Modulo 2^32: within range nothing wraps.
        std::uint32_t sums[11] = {};
        std::uint32_t any = 0, outOfRange = 0;
        const HuffmanTable &ac = component.ac;
        for (unsigned k = 1; k < 64;) {
            held.keep_enough();
            const auto peek = static_cast<std::size_t>(held.window >> (64 - kSkipLookahead));
            std::uint16_t entry = ac.skip[peek];
            int length = ac.codeLength[peek];
            if (entry == 0 && !slow_entry(ac, held.window, entry, length))
                return false;
            const unsigned total = entry & 63u, count = entry >> 6u;
            // The value's bits after the code (none for a run of zeros or
            // the block's end), extended to its sign.
            const unsigned size = total - static_cast<unsigned>(length);
            const auto raw = static_cast<std::int32_t>(((held.window << length) >> 1) >> (63 - size));
            const std::int32_t value = raw - (raw < ((1 << size) >> 1) ? (1 << size) - 1 : 0);
            // Its place after the run's zeros.
            const SlotUse &use = component.uses[slots_.slot[k + count - 1]];
            sums[use.sum] += static_cast<std::uint32_t>(value) * use.weight;
            any |= size;
            outOfRange |= static_cast<std::uint32_t>(value + use.limit) > 2 * static_cast<std::uint32_t>(use.limit);
            held.take(total);
            k += count;
        }
        if (outOfRange != 0)
            return false;
        if (any == 0)
            std::fill(parts, parts + 4, kNoAcPart); // no AC coefficient at all
        else
            reduced_parts(sums, parts);
        return true;
    }

    const Layout &layout_;
    const ReducedSlots slots_;
};

// By an inverse DCT's output plus 384, the sample libjpeg's range limit
// makes of it.
constexpr std::array<std::uint8_t, 1024> kClampedSamples = [] {
    std::array<std::uint8_t, 1024> samples {};
    for (int i = 0; i < 1024; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(i - 384, 0, 255));
    return samples;
}();

// The blocks' samples as libjpeg's reduced inverse DCTs give them: each
// block's mean (1 x 1), or 2 x 2 for chroma reduced so; one plane per
// component, filled unit by unit in the data's order. libjpeg's range limit
// clamps an inverse DCT's output to a sample within 384 levels of the range
// (and wraps it further out, where its vector code clamps instead): a block
// beyond that is not read here.
class BlockSamples {
public:
    explicit BlockSamples(const Layout &layout)
        : layout_(layout)
        , planes_(layout.scan.size())
        , components_(layout.scan.size())
    {
        for (std::size_t i = 0; i < layout.scan.size(); ++i) {
            const Component &c = layout.scan[i];
            const int scale = c.twoByTwo ? 2 : 1;
            cv::Mat &plane = planes_[static_cast<std::size_t>(c.plane)];
            plane.create(layout.unitsDown * c.down * scale, layout.unitsAcross * c.across * scale, CV_8U);
            components_[i] = {&plane, c.down * scale, c.across * scale, c.dcQuantiser, 0};
            for (int down = 0; down < c.down; ++down)
                for (int across = 0; across < c.across; ++across)
                    places_.push_back({i, static_cast<std::size_t>(down * scale) * plane.step[0]
                                              + static_cast<std::size_t>(across * scale),
                                       c.twoByTwo});
        }
    }

    // The next unit's blocks from their DC differences and parts; false for
    // a coefficient or a sample out of range.
    bool add(const std::int16_t *difference, const std::int32_t *parts)
    {
        const int x = x_, y = y_;
        if (++x_ == layout_.unitsAcross) {
            x_ = 0;
            ++y_;
        }
        std::array<std::uint8_t *, 3> unit {};
        for (std::size_t i = 0; i < components_.size(); ++i)
            unit[i] = components_[i].plane->ptr<std::uint8_t>(y * components_[i].rows) + x * components_[i].columns;
        // Beyond -384 and 639 libjpeg's implementations need not agree on a
        // sample; a DC within range gives none.
        std::int64_t outOfRange = 0;
        const auto sample = [&outOfRange](std::int64_t value) {
            outOfRange |= (value + 384) >> 10;
            return kClampedSamples[static_cast<std::size_t>(value + 384) & 1023];
        };
        for (const Place &place : places_) {
            ComponentState &c = components_[place.component];
            c.predicted += *difference++;
            const long long dc = c.predicted * c.quantiser;
            outOfRange |= static_cast<std::uint64_t>(dc + kLargestCoefficient) > 2 * kLargestCoefficient;
            std::uint8_t *at = unit[place.component] + place.offset;
            if (!place.reduced) {
                *at = sample(((dc + 4) >> 3) + 128);
                continue;
            }
            const std::size_t step = c.plane->step[0];
            // (Bounded: a DC beyond the range is refused, and its share must not overflow.)
            const std::int64_t share = std::clamp<std::int64_t>(dc, -2 * kLargestCoefficient, 2 * kLargestCoefficient) * (1 << 17);
            at[0] = sample(((share + parts[0]) >> 20) + 128);
            at[1] = sample(((share + parts[1]) >> 20) + 128);
            at[step] = sample(((share + parts[2]) >> 20) + 128);
            at[step + 1] = sample(((share + parts[3]) >> 20) + 128);
            parts += 4;
        }
        return outOfRange == 0;
    }

    std::vector<cv::Mat> &planes() { return planes_; }

private:
    struct ComponentState {
        cv::Mat *plane;
        int rows, columns; // a unit's samples
        std::int32_t quantiser;
        long long predicted;
    };
    // Where each block of a unit goes, in the data's order: its offset in
    // its plane from the unit's first sample.
    struct Place {
        std::size_t component;
        std::size_t offset;
        bool reduced;
    };

    const Layout &layout_;
    std::vector<cv::Mat> planes_;
    std::vector<ComponentState> components_;
    std::vector<Place> places_;
    int x_ = 0, y_ = 0; // the next unit's place
};

// What the reader from the middle found: where each unit it read began
// (in bits of the data from the middle, stuffed zeros not counted), and
// their blocks' DC differences and parts. Where it met a code no table
// has, it went on from the next bit: breaks lists the units read before
// each such fresh start. It stops where a unit fails past the data's end
// or too many fresh starts, or, cut, after as many units as the picture
// has (those read out of step among them).
struct Chain {
    std::vector<std::uint64_t> starts;
    std::vector<std::int16_t> differences;
    std::vector<std::int32_t> parts;
    std::vector<std::size_t> breaks;
    bool cut = false;
};

// The Huffman-coded data read by two threads, one from its start, one
// from its middle, into the blocks' samples (or by the first alone).
class TwoReaders {
public:
    TwoReaders(const Layout &layout, int file, std::size_t size, unsigned readers, std::size_t splitFrom)
        : file_(file)
        , size_(size)
        , reader_(layout)
        , samples_(layout)
        , units_(layout.units())
        , perUnit_(static_cast<std::size_t>(layout.blocksPerUnit))
        , partsPerUnit_(4 * static_cast<std::size_t>(layout.reducedPerUnit))
        , begin_(layout.dataStart)
        , middle_(layout.dataStart + (size - layout.dataStart) / 2)
        , first_(file, size, layout.dataStart, middle_)
        , split_(readers > 1 && size - middle_ >= splitFrom / 2)
    {
    }

    // The planes of samples, or nothing where the data does not decode
    // cleanly to the last unit.
    std::optional<std::vector<cv::Mat>> read()
    {
        std::atomic<int> next {0};
        fan_out(split_ ? 2 : 1, [&](unsigned) {
            for (int piece = next++; piece < 2; piece = next++) {
                if (piece == 1) {
                    if (split_)
                        read_from_middle();
                    continue;
                }
                while (clean_ && unit_ < units_ && first_.file_offset() < middle_)
                    read_first_unit();
            }
        });
        if (split_ && clean_ && first_.file_offset() >= middle_)
            meet_chain();
        while (clean_ && unit_ < units_)
            read_first_unit(); // on alone to the last unit
        if (!clean_)
            return std::nullopt;
        return std::move(samples_.planes());
    }

private:
    void read_first_unit()
    {
        clean_ = reader_.read_unit(first_, unit_differences_.data(), unit_parts_.data())
                 && samples_.add(unit_differences_.data(), unit_parts_.data());
        if (clean_)
            ++unit_;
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
        std::vector<std::int32_t> parts(partsPerUnit_);
        // About half the units lie in the second half of the data.
        chain_.starts.reserve(units_ / 2 + units_ / 8);
        chain_.differences.reserve(chain_.starts.capacity() * perUnit_);
        chain_.parts.reserve(chain_.starts.capacity() * partsPerUnit_);
        BitReader bits(file_, size_, from);
        for (;;) {
            if (chain_.starts.size() == units_) {
                chain_.cut = true;
                break;
            }
            const std::uint64_t start = bits.taken();
            if (reader_.read_unit(bits, unit.data(), parts.data())) {
                chain_.starts.push_back(start);
                chain_.differences.insert(chain_.differences.end(), unit.begin(), unit.end());
                chain_.parts.insert(chain_.parts.end(), parts.begin(), parts.end());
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

    // Where the chain falls short only because it was cut, the first reader
    // reads on alone; where it met a unit it could not read, that unit is
    // where the first would fail.
    void take_chain(std::size_t first)
    {
        const std::size_t needed = units_ - unit_;
        const auto fresh = std::upper_bound(chain_.breaks.begin(), chain_.breaks.end(), first);
        if (fresh != chain_.breaks.end() && *fresh < first + needed) {
            clean_ = false; // a code no table has, or a coefficient out of range
            return;
        }
        if (chain_.starts.size() - first < needed) {
            clean_ = chain_.cut; // else the data ends early
            return;
        }
        for (std::size_t i = first; clean_ && i < first + needed; ++i)
            clean_ = samples_.add(&chain_.differences[i * perUnit_], chain_.parts.data() + i * partsPerUnit_);
        unit_ = units_;
    }

    int file_;
    std::size_t size_;
    DataReader reader_;
    BlockSamples samples_;
    std::size_t units_, perUnit_, partsPerUnit_;
    std::size_t begin_, middle_, middleFrom_ = 0;
    // The reader from the start: where it is, the next unit, and whether
    // all it read decoded.
    BitReader first_;
    bool split_;
    std::vector<std::int16_t> unit_differences_ = std::vector<std::int16_t>(perUnit_);
    std::vector<std::int32_t> unit_parts_ = std::vector<std::int32_t>(partsPerUnit_);
    std::size_t unit_ = 0;
    bool clean_ = true;
    Chain chain_;
};

// libjpeg's YCbCr to RGB conversion (jdcolor.c), in 16-bit fixed point.
struct YccTables {
    std::array<int, 256> redFromCr {}, blueFromCb {};
    std::array<std::int32_t, 256> greenFromCb {}, greenFromCr {};

    YccTables()
    {
        constexpr std::int32_t kHalf = 1 << 15;
        for (int i = 0; i < 256; ++i) {
            const std::int32_t x = i - 128;
            const auto at = static_cast<std::size_t>(i);
            redFromCr[at] = (91881 * x + kHalf) >> 16;   // 1.402
            blueFromCb[at] = (116130 * x + kHalf) >> 16; // 1.772
            greenFromCr[at] = -46802 * x;                // 0.71414
            greenFromCb[at] = -22554 * x + kHalf;        // 0.34414
        }
    }
};

// A sample plus a colour term (within 227 levels of the range) as the
// sample it makes.
inline std::uint8_t clamp_sample(int value) { return kClampedSamples[static_cast<std::size_t>(value + 384)]; }

// The planes at the luma plane's size, cut to an eighth of the picture, in BGR.
cv::Mat to_bgr(const Layout &layout, std::vector<cv::Mat> planes)
{
    const cv::Rect eighth(0, 0, round_up_division(layout.width, 8), round_up_division(layout.height, 8));
    if (planes.size() == 1) {
        cv::Mat bgr;
        cv::cvtColor(planes[0](eighth), bgr, cv::COLOR_GRAY2BGR);
        return bgr;
    }
    // At an eighth libjpeg upsamples by repeating samples (its smoothing
    // is for larger scales).
    for (std::size_t i = 1; i < planes.size(); ++i)
        if (planes[i].size() != planes[0].size())
            cv::resize(cv::Mat(planes[i]), planes[i], planes[0].size(), 0, 0, cv::INTER_NEAREST);
    static const YccTables tables;
    cv::Mat bgr(eighth.size(), CV_8UC3);
    for (int y = 0; y < eighth.height; ++y) {
        const std::uint8_t *luma = planes[0].ptr<std::uint8_t>(y), *cb = planes[1].ptr<std::uint8_t>(y),
                           *cr = planes[2].ptr<std::uint8_t>(y);
        std::uint8_t *out = bgr.ptr<std::uint8_t>(y);
        for (int x = 0; x < eighth.width; ++x, out += 3) {
            const int grey = luma[x];
            out[0] = clamp_sample(grey + tables.blueFromCb[cb[x]]);
            out[1] = clamp_sample(grey + ((tables.greenFromCb[cb[x]] + tables.greenFromCr[cr[x]]) >> 16));
            out[2] = clamp_sample(grey + tables.redFromCr[cr[x]]);
        }
    }
    return bgr;
}

std::optional<cv::Mat> read_eighth(const std::string &path, unsigned readers, std::size_t splitFrom)
{
    const FileHandle file = open_regular_file(path);
    struct stat info {};
    if (!file || ::fstat(::fileno(file.get()), &info) != 0)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(info.st_size);
    Layout layout;
    if (!read_layout(file.get(), layout) || layout.dataStart >= size)
        return std::nullopt;
    std::optional<std::vector<cv::Mat>> planes = TwoReaders(layout, ::fileno(file.get()), size, readers, splitFrom).read();
    if (!planes)
        return std::nullopt;
    return to_bgr(layout, *std::move(planes));
}

} // namespace

std::optional<cv::Mat> decode_jpeg_eighth(const std::string &path, unsigned readers, std::size_t splitFrom) noexcept
{
    try {
        return read_eighth(path, readers, splitFrom);
    } catch (...) {
        return std::nullopt; // short of memory or threads: libjpeg's decode says what it can
    }
}

} // namespace vemora
