// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
#include <libavutil/rational.h>
}

#include <cstdint>
#include <vector>

namespace vemora {

// The input's timestamps as the mosaic video gets them. Where a stream's
// timestamps start over (files joined end to end, a recording read while it
// grew), that stream's next part is placed after everything read before:
// all streams move on by the same shift, so they stay in step and the
// output is as long as all parts together. A file whose timestamps only
// rise keeps every timestamp as it is.
class StreamTimeline {
public:
    // time_bases: each input stream's; start: the file's start in
    // AV_TIME_BASE units, or AV_NOPTS_VALUE.
    StreamTimeline(std::vector<AVRational> time_bases, std::int64_t start);

    // A packet of a stream that is copied: its pts and dts move with the
    // part of the file it belongs to.
    void place_packet(AVPacket &packet);
    // A packet of the converted stream, whose frames are placed as they are
    // decoded, or of a stream that is not written: only its end counts.
    void note_packet(const AVPacket &packet);
    // A decoded frame of stream (pts and duration in its time base): the
    // pts it is encoded with. AV_NOPTS_VALUE stays as it is.
    std::int64_t place_frame(int stream, std::int64_t pts, std::int64_t duration);

    // Where each later part begins in the output, in seconds from the
    // file's start; empty when the timestamps never started over.
    std::vector<double> part_starts() const;
    // Where the latest packet or frame placed so far ends, in seconds on
    // the file's clock; 0 before any.
    double end() const;

private:
    struct Stream {
        AVRational time_base{1, AV_TIME_BASE};
        std::size_t part = 0;
        std::int64_t last = AV_NOPTS_VALUE;    // the latest time seen in this part, AV_TIME_BASE units
        std::int64_t placedEnd = INT64_MIN;    // where its latest packet or frame ends in the output
    };

    // The stream of that index; null for an index the file has not.
    Stream *stream_at(int index);
    // The shift in AV_TIME_BASE units for a time of the stream (its own
    // units), starting its next part when the time goes back.
    std::int64_t shift_for(Stream &stream, std::int64_t at);
    std::int64_t ticks(const Stream &stream, std::int64_t shift) const;
    void note_end(Stream &stream, std::int64_t at, std::int64_t duration, std::int64_t shift);

    std::vector<Stream> streams_;
    std::int64_t start_;
    std::vector<std::int64_t> shifts_{0};  // each part's, AV_TIME_BASE units
    std::vector<std::int64_t> partStarts_; // each later part's start in the output
    std::int64_t end_ = INT64_MIN;        // the latest end placed so far
};

} // namespace vemora
