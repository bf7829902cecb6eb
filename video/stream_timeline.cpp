// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream_timeline.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>

namespace vemora {

namespace {

// AV_TIME_BASE_Q is a C compound literal.
constexpr AVRational kMicroseconds{1, AV_TIME_BASE};

// Going back by less is left to the muxer and the encoder, as in any file.
constexpr std::int64_t kBackwards = AV_TIME_BASE / 1000;
// A part that begins this close to the file's start begins where the file
// does: its first packet may be a stream that starts a little later.
constexpr std::int64_t kNearStart = AV_TIME_BASE;

// Timestamps of a hostile file may be anywhere in 64 bits.
std::int64_t plus(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN + 1; // INT64_MIN is AV_NOPTS_VALUE
    return sum;
}

} // namespace

StreamTimeline::StreamTimeline(std::vector<AVRational> time_bases, std::int64_t start)
    : start_(start)
{
    streams_.resize(time_bases.size());
    for (std::size_t i = 0; i < time_bases.size(); ++i)
        if (time_bases[i].num > 0 && time_bases[i].den > 0)
            streams_[i].time_base = time_bases[i];
}

StreamTimeline::Stream *StreamTimeline::stream_at(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < streams_.size() ? &streams_[static_cast<std::size_t>(index)]
                                                                           : nullptr;
}

std::int64_t StreamTimeline::shift_for(Stream &stream, std::int64_t at)
{
    const std::int64_t atUs = av_rescale_q(at, stream.time_base, kMicroseconds);
    if (stream.last != AV_NOPTS_VALUE && atUs < plus(stream.last, -kBackwards)) {
        ++stream.part;
        if (stream.part == shifts_.size()) {
            const bool nearStart = start_ != AV_NOPTS_VALUE && plus(atUs, -start_) < kNearStart;
            const std::int64_t origin = nearStart ? std::min(atUs, start_) : atUs;
            shifts_.push_back(plus(end_, -std::max(origin, -INT64_MAX)));
            partStarts_.push_back(end_);
        }
        // A stream whose new part begins before the one that set the shift:
        // every stream moves on a little further, so that this one rises too.
        shifts_[stream.part] = std::max(shifts_[stream.part], plus(stream.placedEnd, -std::max(atUs, -INT64_MAX)));
    }
    stream.last = atUs;
    return shifts_[stream.part];
}

std::int64_t StreamTimeline::ticks(const Stream &stream, std::int64_t shift) const
{
    return av_rescale_q_rnd(shift, kMicroseconds, stream.time_base,
                            static_cast<AVRounding>(AV_ROUND_UP | AV_ROUND_PASS_MINMAX));
}

void StreamTimeline::note_end(Stream &stream, std::int64_t at, std::int64_t duration, std::int64_t shift)
{
    const std::int64_t end
        = plus(av_rescale_q(plus(at, std::max<std::int64_t>(duration, 0)), stream.time_base, kMicroseconds), shift);
    stream.placedEnd = std::max(stream.placedEnd, end);
    end_ = std::max(end_, end);
}

void StreamTimeline::place_packet(AVPacket &packet)
{
    Stream *const stream = stream_at(packet.stream_index);
    if (!stream)
        return;
    const std::int64_t at = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    if (at == AV_NOPTS_VALUE)
        return;
    const std::int64_t shift = shift_for(*stream, at);
    note_end(*stream, packet.pts != AV_NOPTS_VALUE ? std::max(packet.pts, at) : at, packet.duration, shift);
    if (shift == 0)
        return;
    const std::int64_t moved = ticks(*stream, shift);
    packet.dts = packet.dts != AV_NOPTS_VALUE ? plus(packet.dts, moved) : packet.dts;
    packet.pts = packet.pts != AV_NOPTS_VALUE ? plus(packet.pts, moved) : packet.pts;
}

void StreamTimeline::note_packet(const AVPacket &packet)
{
    Stream *const stream = stream_at(packet.stream_index);
    if (!stream)
        return;
    const std::int64_t at = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    // Its frames have not reached a later part yet: as a packet of the part
    // they are in, it ends no later than that part does.
    if (at != AV_NOPTS_VALUE)
        note_end(*stream, at, packet.duration, shifts_[stream->part]);
}

std::int64_t StreamTimeline::place_frame(int index, std::int64_t pts, std::int64_t duration)
{
    Stream *const stream = stream_at(index);
    if (pts == AV_NOPTS_VALUE || !stream)
        return pts;
    const std::int64_t shift = shift_for(*stream, pts);
    note_end(*stream, pts, duration, shift);
    return shift == 0 ? pts : plus(pts, ticks(*stream, shift));
}

std::vector<double> StreamTimeline::part_starts() const
{
    std::vector<double> seconds;
    const std::int64_t from = start_ != AV_NOPTS_VALUE ? start_ : 0;
    for (const std::int64_t start : partStarts_)
        seconds.push_back((static_cast<double>(start) - static_cast<double>(from)) / AV_TIME_BASE);
    return seconds;
}

double StreamTimeline::end() const { return end_ == INT64_MIN ? 0.0 : static_cast<double>(end_) / AV_TIME_BASE; }

} // namespace vemora
