// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ff_handles.h"
#include "video_input.h"

#include "conversion/conversion.h"
#include "conversion/output_kinds.h"
#include "output/output_set.h"

#include <string>
#include <vector>

namespace vemora {

// The mosaic video as it is written into its file of an output set: the
// converted stream encoded with libx264, every sound stream and what else
// the container holds copied packet by packet, with the input's metadata,
// chapters and display matrix; cover pictures and attachments become
// Matroska attachments, and an MP4's cover stays its cover. The streams
// keep the timestamps they are given.
class VideoOutput {
public:
    // Sets up the streams and writes the container's header; throws
    // ProblemThrown. Things the user should know (a dropped stream, an odd
    // size) are added to warnings.
    VideoOutput(const VideoInput &input, OutputSet::File &file, const std::string &extension,
                const VideoSettings &settings, const std::string &path, std::vector<std::string> &warnings);
    ~VideoOutput();
    VideoOutput(const VideoOutput &) = delete;
    VideoOutput &operator=(const VideoOutput &) = delete;

    // A frame for the encoder, in its size and pixel format, to fill.
    ff::Frame make_frame() const;
    // Encodes a filled frame whose pts is in the input stream's time base.
    void encode(AVFrame &frame);
    // Whether packets of this input stream are copied.
    bool copies(int stream) const;
    // Writes a packet of an input stream that is copied (copies).
    void copy(AVPacket &packet);
    // Flushes the encoder and writes the container's index.
    void finish();

private:
    struct Io;
    // A stream with the input stream's metadata.
    AVStream *new_stream_with_metadata(const AVStream &from);
    // A stream with the input stream's metadata, disposition and side data.
    AVStream *new_stream_like(const AVStream &from);
    // A stream whose packets are copied as they are.
    AVStream *add_copy(const AVStream &from);
    // A Matroska attachment holding an input's attachment or cover picture
    // (the attachments-th so far).
    void add_attachment(const AVStream &from, bool cover, int attachments);
    void drain_encoder();
    void write(AVPacket &packet);
    [[noreturn]] void fail(int error) const;

    struct ContainerDeleter {
        void operator()(AVFormatContext *context) const { avformat_free_context(context); }
    };

    const VideoInput &input_;
    std::string path_;
    std::unique_ptr<Io> io_; // outlives the container, which writes through it
    std::unique_ptr<AVFormatContext, ContainerDeleter> container_;
    ff::Codec encoder_;
    AVStream *videoStream_ = nullptr;
    std::vector<int> streamFor_; // the output stream of each input stream; -1 when dropped
    ff::Packet packet_;
    std::int64_t lastPts_ = AV_NOPTS_VALUE;
};

// Why libx264 would not open for frames of width x height, from the
// error avcodec_open2 gave: the size and the longest side it takes where
// the size is past that, the size where it refused another one.
Problem encoder_refusal(const std::string &path, int width, int height, int error);

// The muxer a container of the table is written with: its row's, else
// FFmpeg's guess from the extension; null when this FFmpeg has none.
const AVOutputFormat *muxer_for(const ContainerRow &container);

} // namespace vemora
