// SPDX-License-Identifier: GPL-3.0-or-later
#include "video_output.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

namespace vemora {

namespace {

// The longest side Debian 12's libx264 encodes (see the README's Videos).
constexpr int kX264LongestSide = 16384;

// The word describe() uses for a stream that is not a cover. A type not listed, unknown ones
// included, counts as video.
const char *kind_of(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_AUDIO: return "sound";
    case AVMEDIA_TYPE_SUBTITLE: return "subtitle";
    case AVMEDIA_TYPE_ATTACHMENT: return "attachment";
    case AVMEDIA_TYPE_DATA: return "data";
    default: return "video";
    }
}

// The array and its chapters come from FFmpeg's allocator because the output context owns them
// from here on and frees them with its own functions.
void copy_chapters(const AVFormatContext &from, AVFormatContext &to)
{
    if (from.nb_chapters == 0)
        return;
    to.chapters = static_cast<AVChapter **>(av_calloc(from.nb_chapters, sizeof(AVChapter *)));
    if (!to.chapters)
        throw std::bad_alloc();
    for (unsigned i = 0; i < from.nb_chapters; ++i) {
        const AVChapter &source = *from.chapters[i];
        auto *chapter = static_cast<AVChapter *>(av_mallocz(sizeof(AVChapter)));
        if (!chapter)
            throw std::bad_alloc();
        chapter->id = source.id;
        chapter->time_base = source.time_base;
        chapter->start = source.start;
        chapter->end = source.end;
        av_dict_copy(&chapter->metadata, source.metadata, 0);
        // The count rises only once the slot is filled, so when a later allocation throws, the
        // context frees just the chapters that exist.
        to.chapters[to.nb_chapters++] = chapter;
    }
}

// The picture kinds an MP4 or QuickTime cover may be.
bool is_mp4_cover(AVCodecID codec)
{
    return codec == AV_CODEC_ID_MJPEG || codec == AV_CODEC_ID_PNG || codec == AV_CODEC_ID_BMP;
}

// The ending for an attachment that has no file name of its own. Other codecs, a font for
// instance, get none, so the name stays bare.
const char *picture_suffix(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_MJPEG: return ".jpg";
    case AV_CODEC_ID_PNG: return ".png";
    case AV_CODEC_ID_BMP: return ".bmp";
    case AV_CODEC_ID_GIF: return ".gif";
    case AV_CODEC_ID_WEBP: return ".webp";
    case AV_CODEC_ID_TIFF: return ".tif";
    default: return "";
    }
}

// Goes by the codec alone; what is not a listed picture is given the general type for binary data.
const char *mime_type_of(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_MJPEG: return "image/jpeg";
    case AV_CODEC_ID_PNG: return "image/png";
    case AV_CODEC_ID_BMP: return "image/bmp";
    case AV_CODEC_ID_GIF: return "image/gif";
    case AV_CODEC_ID_WEBP: return "image/webp";
    case AV_CODEC_ID_TIFF: return "image/tiff";
    default: return "application/octet-stream";
    }
}

// A stream the warning names: its kind, number and codec, or an
// attachment's file name.
std::string describe(const AVStream &stream, unsigned index)
{
    const AVCodecParameters &codec = *stream.codecpar;
    // A cover is stored as a video stream, so only its disposition tells it from a real one.
    const bool cover = stream.disposition & AV_DISPOSITION_ATTACHED_PIC;
    const AVDictionaryEntry *name = av_dict_get(stream.metadata, "filename", nullptr, 0);
    const std::string what = cover ? "cover picture" : kind_of(codec.codec_type);
    // An empty file name counts as none, and the codec's name stands in: "sound stream 2 (aac)".
    const std::string detail = name && *name->value ? name->value : avcodec_get_name(codec.codec_id);
    return what + " stream " + std::to_string(index) + " (" + detail + ")";
}

// Side data includes the display matrix. The frames are encoded at their stored size, not turned
// upright, so a player needs that matrix to show them the right way up.
void copy_side_data(const AVStream &from, AVStream &to)
{
    for (int i = 0; i < from.nb_side_data; ++i) {
        const AVPacketSideData &data = from.side_data[i];
        if (std::uint8_t *copy = av_stream_new_side_data(&to, data.type, data.size))
            std::memcpy(copy, data.data, data.size);
    }
}

} // namespace

// The file of the output set behind FFmpeg's writes and seeks. A failure
// is kept and thrown again once FFmpeg has returned: nothing is thrown
// through its C frames.
struct VideoOutput::Io {
    explicit Io(OutputSet::File &target) : file(target) {}
    // avio_context_free() leaves the buffer alone, so it goes first. It is reached through the
    // context because FFmpeg may have replaced the one allocated at the start.
    ~Io()
    {
        if (context) {
            av_freep(&context->buffer);
            avio_context_free(&context);
        }
    }

    // Reports the whole size as written or fails. The EIO only makes FFmpeg stop; the exception
    // kept in failure carries the real reason, and fail() or finish() throws it again.
    static int write(void *opaque, std::uint8_t *data, int size)
    {
        Io &io = *static_cast<Io *>(opaque);
        try {
            io.file.write(reinterpret_cast<const char *>(data), static_cast<std::size_t>(size));
            return size;
        } catch (...) {
            io.failure = std::current_exception();
            return AVERROR(EIO);
        }
    }
    static std::int64_t seek(void *opaque, std::int64_t offset, int whence)
    {
        Io &io = *static_cast<Io *>(opaque);
        try {
            // AVSEEK_SIZE asks for the file's size and must not move the position. At byte 100 of
            // a 5000-byte file this goes to the end, returns 5000 and is back at 100.
            if (whence == AVSEEK_SIZE) {
                const std::int64_t here = io.file.seek(0, SEEK_CUR);
                const std::int64_t size = io.file.seek(0, SEEK_END);
                io.file.seek(here, SEEK_SET);
                return size;
            }
            // AVSEEK_FORCE is a flag FFmpeg may add to whence; without it the plain SEEK_ value is
            // left.
            return io.file.seek(offset, whence & ~AVSEEK_FORCE);
        } catch (...) {
            io.failure = std::current_exception();
            return AVERROR(EIO);
        }
    }

    OutputSet::File &file;
    // Null until the constructor has made it, which the destructor allows for.
    AVIOContext *context = nullptr;
    std::exception_ptr failure;
};

Problem encoder_refusal(const std::string &path, int width, int height, int error)
{
    // libx264 says no more than "Generic error in an external library" of
    // a size it will not encode, or of any other setting it refuses.
    if (error != AVERROR_EXTERNAL)
        return Problem{ProblemCode::VideoNotEncoded, {path, ff::error_text(error)}};
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    // The limit itself still counts as allowed: 16385 x 32 is too large, while 16384 x 16384 falls
    // through to the general refusal.
    if (std::max(width, height) > kX264LongestSide)
        return Problem{ProblemCode::VideoTooLarge, {path, size, std::to_string(kX264LongestSide)}};
    return Problem{ProblemCode::VideoSizeRefused, {path, size, ff::error_text(error)}};
}

// A row may name its muxer; otherwise FFmpeg picks one by the ending of a made-up name, "mkv"
// giving "mosaic.mkv". No file of that name is opened.
const AVOutputFormat *muxer_for(const ContainerRow &container)
{
    if (container.muxer)
        return av_guess_format(container.muxer, nullptr, nullptr);
    return av_guess_format(nullptr, (std::string("mosaic.") + container.extension).c_str(), nullptr);
}

// Builds the output in the order FFmpeg needs: container and its I/O, then the streams, then the
// opened encoder, whose parameters complete the video stream, and the header last. Afterwards
// encode() and copy() may be called in turn, and finish() once at the end. The input and the file
// are kept by reference and must outlive this object.
VideoOutput::VideoOutput(const VideoInput &input, OutputSet::File &file, const std::string &extension,
                         const VideoSettings &settings, const std::string &path, std::vector<std::string> &warnings)
    : input_(input)
    , path_(path)
    , io_(std::make_unique<Io>(file))
    , packet_(ff::make_packet())
{
    const ContainerRow &holds = container_row(extension);
    AVFormatContext *made = nullptr;
    // A format given, no file name: the file is written through io_ alone.
    int error = avformat_alloc_output_context2(&made, muxer_for(holds), nullptr, nullptr);
    if (error < 0)
        fail(error);
    container_.reset(made);
    constexpr int kBufferSize = 1 << 16;
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferSize));
    // The 1 opens the context for writing, and the null is the read callback, which an output does
    // without.
    io_->context = buffer ? avio_alloc_context(buffer, kBufferSize, 1, io_.get(), nullptr, &Io::write, &Io::seek)
                          : nullptr;
    if (!io_->context) {
        // The buffer belongs to the context only once that exists. Here it does not, so the buffer
        // is freed by hand; av_free() accepts null.
        av_free(buffer);
        throw std::bad_alloc();
    }
    container_->pb = io_->context;
    // Tells FFmpeg that pb is ours, so that it does not try to close it.
    container_->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVFormatContext &source = *input.container;
    av_dict_copy(&container_->metadata, source.metadata, 0);
    copy_chapters(source, *container_);

    const AVCodec *x264 = avcodec_find_encoder_by_name("libx264");
    if (!x264)
        throw_problem(ProblemCode::VideoNotEncoded, {path_, "this FFmpeg has no libx264 encoder"});
    // Maps each input stream to its output stream; -1 means its packets are not written, and
    // copies() relies on that.
    streamFor_.assign(source.nb_streams, -1);
    std::vector<std::string> dropped;
    // FFmpeg reads MP4 and QuickTime with one demuxer, whose list of names begins with "mov,".
    // Only covers from such a file are copied as streams.
    const bool quickTimeIn = std::strncmp(source.iformat->name, "mov,", 4) == 0;
    int attachments = 0;
    for (unsigned i = 0; i < source.nb_streams; ++i) {
        const AVStream &from = *source.streams[i];
        const AVMediaType type = from.codecpar->codec_type;
        const bool converted = static_cast<int>(i) == input.stream_index;
        // The stream being converted is not treated as a cover, even if it is marked as one.
        const bool cover = !converted && (from.disposition & AV_DISPOSITION_ATTACHED_PIC);
        if (cover || type == AVMEDIA_TYPE_ATTACHMENT) {
            // FFmpeg writes no cover into a QuickTime file.
            if (holds.holds_attachments)
                add_attachment(from, cover, ++attachments);
            else if (cover && holds.holds_mp4_covers && quickTimeIn && is_mp4_cover(from.codecpar->codec_id))
                streamFor_[i] = add_copy(from)->index;
            else
                dropped.push_back(describe(from, i));
            // For an attachment streamFor_ stays -1: its bytes travel in the stream's extra data
            // and go out with the header, so no packet has to follow.
            continue;
        }
        if (!converted) {
            // avformat_query_codec() gives 1 for yes, 0 for no and a negative value when it cannot
            // tell; only a clear yes keeps the stream. Further video streams are not even asked
            // about.
            const bool kept = (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_SUBTITLE)
                              && avformat_query_codec(container_->oformat, from.codecpar->codec_id,
                                                      FF_COMPLIANCE_NORMAL)
                                     == 1;
            if (!kept) {
                // Data streams are left out without a word in the warning.
                if (type != AVMEDIA_TYPE_DATA)
                    dropped.push_back(describe(from, i));
                continue;
            }
            streamFor_[i] = add_copy(from)->index;
            continue;
        }
        // Made in its turn within the loop, so the streams that are kept stay in the input's
        // order. Its codec parameters are filled in after the encoder has opened.
        videoStream_ = new_stream_like(from);
        streamFor_[i] = videoStream_->index;
    }
    if (!dropped.empty()) {
        std::string list;
        for (const std::string &stream : dropped)
            list += (list.empty() ? "" : ", ") + stream;
        warnings.push_back("dropped what a " + extension + " file cannot hold: " + list);
    }

    const AVStream &stream = *input.stream();
    const AVCodecContext &decoder = *input.decoder;
    encoder_.reset(avcodec_alloc_context3(x264));
    if (!encoder_)
        throw std::bad_alloc();
    AVCodecContext &encoder = *encoder_;
    encoder.width = decoder.width;
    encoder.height = decoder.height;
    // yuv420p halves the colour planes both ways and so needs even sides; yuv444p keeps them
    // whole. A video of 1921 x 1080 therefore gets yuv444p.
    const bool odd = encoder.width % 2 != 0 || encoder.height % 2 != 0;
    encoder.pix_fmt = odd ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
    if (odd)
        warnings.push_back("its size " + std::to_string(encoder.width) + " x " + std::to_string(encoder.height)
                           + " is odd, so the mosaic video is encoded as yuv444p, which some players do not show");
    // The same time base as the input stream, so a frame's pts can be handed over without
    // rescaling.
    encoder.time_base = stream.time_base;
    encoder.framerate = av_guess_frame_rate(input.container.get(), const_cast<AVStream *>(&stream), nullptr);
    encoder.sample_aspect_ratio = decoder.sample_aspect_ratio;
    // Everything not marked as full range, unspecified included, is tagged as limited range.
    encoder.color_range = decoder.color_range == AVCOL_RANGE_JPEG ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    encoder.color_primaries = decoder.color_primaries;
    encoder.color_trc = decoder.color_trc;
    encoder.colorspace = decoder.colorspace;
    encoder.chroma_sample_location = decoder.chroma_sample_location;
    // Such containers keep the codec's headers once, in front, instead of in the packets. The flag
    // must be set before the encoder opens.
    if (container_->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "preset", settings.preset.c_str(), 0);
    av_dict_set(&options, "crf", std::to_string(settings.crf).c_str(), 0);
    error = avcodec_open2(&encoder, x264, &options);
    // Freed before the error is looked at, so that the throw below does not leak what
    // avcodec_open2() left in it.
    av_dict_free(&options);
    if (error < 0)
        throw ProblemThrown{encoder_refusal(path_, encoder.width, encoder.height, error)};
    if ((error = avcodec_parameters_from_context(videoStream_->codecpar, &encoder)) < 0)
        fail(error);
    videoStream_->time_base = encoder.time_base;
    videoStream_->avg_frame_rate = stream.avg_frame_rate;
    videoStream_->sample_aspect_ratio = encoder.sample_aspect_ratio;
    // A null value removes the entry: the tag copied from the input names the encoder of the old
    // stream.
    av_dict_set(&videoStream_->metadata, "encoder", nullptr, 0);

    if ((error = avformat_write_header(container_.get(), nullptr)) < 0)
        fail(error);
}

// Defined here because destroying io_ needs the whole of Io, which only this file has.
VideoOutput::~VideoOutput() = default;

// The container owns the new stream; callers only borrow the pointer.
AVStream *VideoOutput::new_stream_with_metadata(const AVStream &from)
{
    AVStream *to = avformat_new_stream(container_.get(), nullptr);
    if (!to)
        throw std::bad_alloc();
    av_dict_copy(&to->metadata, from.metadata, 0);
    return to;
}

AVStream *VideoOutput::new_stream_like(const AVStream &from)
{
    AVStream *to = new_stream_with_metadata(from);
    to->disposition = from.disposition;
    copy_side_data(from, *to);
    return to;
}

AVStream *VideoOutput::add_copy(const AVStream &from)
{
    AVStream *to = new_stream_like(from);
    if (const int error = avcodec_parameters_copy(to->codecpar, from.codecpar); error < 0)
        fail(error);
    to->codecpar->codec_tag = 0; // the output container's own tag
    // Only a wish: writing the header may change it, which is why copy() rescales to whatever the
    // stream has by then.
    to->time_base = from.time_base;
    return to;
}

// The last argument counts covers and attachments together, this one included, and serves only to
// number the names made up below.
void VideoOutput::add_attachment(const AVStream &from, bool cover, int attachments)
{
    // A cover picture's bytes are its one packet; an attachment's, its
    // stream's extra data, which is where Matroska's writer takes them from.
    const std::uint8_t *data = cover ? from.attached_pic.data : from.codecpar->extradata;
    const int size = cover ? from.attached_pic.size : from.codecpar->extradata_size;
    AVStream *to = new_stream_with_metadata(from);
    AVCodecParameters &codec = *to->codecpar;
    codec.codec_type = AVMEDIA_TYPE_ATTACHMENT;
    codec.codec_id = from.codecpar->codec_id;
    if (size > 0) {
        const std::size_t bytes = static_cast<std::size_t>(size);
        // FFmpeg expects zeroed padding behind extra data, as its readers may run past the end.
        codec.extradata = static_cast<std::uint8_t *>(av_mallocz(bytes + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!codec.extradata)
            throw std::bad_alloc();
        std::memcpy(codec.extradata, data, bytes);
        codec.extradata_size = size;
    }
    // Matroska names every attachment and says what it holds.
    if (!av_dict_get(to->metadata, "filename", nullptr, 0)) {
        // The first gets no number: a PNG cover becomes "cover.png", and a JPEG cover after it
        // "cover-2.jpg".
        const std::string number = attachments > 1 ? "-" + std::to_string(attachments) : "";
        const std::string name = (cover ? "cover" : "attachment") + number + picture_suffix(codec.codec_id);
        av_dict_set(&to->metadata, "filename", name.c_str(), 0);
    }
    if (!av_dict_get(to->metadata, "mimetype", nullptr, 0))
        av_dict_set(&to->metadata, "mimetype", mime_type_of(codec.codec_id), 0);
}

// Format and size have to be set before the buffer is asked for, since they decide how large it
// is.
ff::Frame VideoOutput::make_frame() const
{
    ff::Frame frame = ff::make_frame();
    frame->format = encoder_->pix_fmt;
    frame->width = encoder_->width;
    frame->height = encoder_->height;
    // The mosaic is turned to YUV with the tags the stream is written with.
    frame->color_range = encoder_->color_range;
    frame->colorspace = encoder_->colorspace;
    frame->chroma_location = encoder_->chroma_sample_location;
    // Rows aligned to 64 bytes, as swscale, which fills the frame, expects.
    if (av_frame_get_buffer(frame.get(), 64) < 0)
        throw std::bad_alloc();
    return frame;
}

// Changes the frame's pts where needed: after 40, a second 40, a 38 or a missing pts all become
// 41. A first frame without one gets 0.
void VideoOutput::encode(AVFrame &frame)
{
    // x264 takes only rising timestamps; a decoder's repeated one moves on a tick.
    if (lastPts_ != AV_NOPTS_VALUE && (frame.pts == AV_NOPTS_VALUE || frame.pts <= lastPts_))
        frame.pts = lastPts_ + 1;
    if (frame.pts == AV_NOPTS_VALUE)
        frame.pts = 0;
    lastPts_ = frame.pts;
    // Leaves the choice of keyframes to x264; a type set here would be taken as an order.
    frame.pict_type = AV_PICTURE_TYPE_NONE;
    const int error = avcodec_send_frame(encoder_.get(), &frame);
    if (error < 0)
        throw_problem(ProblemCode::VideoNotEncoded, {path_, ff::error_text(error)});
    // Emptying the encoder after each frame keeps it ready to take the next one.
    drain_encoder();
}

void VideoOutput::drain_encoder()
{
    for (;;) {
        const int error = avcodec_receive_packet(encoder_.get(), packet_.get());
        // EAGAIN means it wants more frames first, AVERROR_EOF that it has given everything after
        // the flush in finish().
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return;
        if (error < 0)
            throw_problem(ProblemCode::VideoNotEncoded, {path_, ff::error_text(error)});
        av_packet_rescale_ts(packet_.get(), encoder_->time_base, videoStream_->time_base);
        packet_->stream_index = videoStream_->index;
        write(*packet_);
    }
}

// The converted stream has an output stream too, but its packets come from the encoder, so it is
// ruled out by its index. The size check also covers a stream that turned up only after the map
// was made.
bool VideoOutput::copies(int stream) const
{
    return stream >= 0 && static_cast<std::size_t>(stream) < streamFor_.size() && stream != input_.stream_index
           && streamFor_[static_cast<std::size_t>(stream)] >= 0;
}

// To be called only when copies() says yes, since nothing is checked here. The time bases are
// looked up by the input's index, so stream_index is replaced after the rescaling.
void VideoOutput::copy(AVPacket &packet)
{
    const int target = streamFor_[static_cast<std::size_t>(packet.stream_index)];
    av_packet_rescale_ts(&packet, input_.container->streams[packet.stream_index]->time_base,
                         container_->streams[target]->time_base);
    packet.stream_index = target;
    // The byte position in the input means nothing in the output; -1 stands for unknown.
    packet.pos = -1;
    write(packet);
}

// FFmpeg takes over the packet's data and leaves it blank, so packet_ can be filled again. It may
// hold packets back to interleave the streams by time.
void VideoOutput::write(AVPacket &packet)
{
    const int error = av_interleaved_write_frame(container_.get(), &packet);
    if (error < 0)
        fail(error);
}

void VideoOutput::finish()
{
    // A null frame tells the encoder that no more will come, so that drain_encoder() gets the
    // frames it still holds. The trailer must wait for those packets.
    int error = avcodec_send_frame(encoder_.get(), nullptr);
    if (error < 0 && error != AVERROR_EOF)
        throw_problem(ProblemCode::VideoNotEncoded, {path_, ff::error_text(error)});
    drain_encoder();
    if ((error = av_write_trailer(container_.get())) < 0)
        fail(error);
    // Pushes out what is still in the buffer. It returns nothing, so a write that fails here shows
    // only in io_->failure.
    avio_flush(io_->context);
    if (io_->failure)
        std::rethrow_exception(io_->failure);
}

// An exception kept by Io goes first, as the error code would then be no more than the EIO that
// stood in for it. Callers rely on this not returning.
void VideoOutput::fail(int error) const
{
    if (io_->failure)
        std::rethrow_exception(io_->failure);
    throw_problem(ProblemCode::VideoNotEncoded, {path_, ff::error_text(error)});
}

} // namespace vemora
