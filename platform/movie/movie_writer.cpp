/*
 * Encodes painted pictures and optional sound into a movie file. MovieFile_WriteWithSound opens
 * the encoders and the file, writes the header, sends all pictures and then all sound, and
 * finishes with the trailer. Both tracks share the Writer's one frame and one packet, which works
 * because Encode writes out the packets it receives before the next frame is filled. Each encoder
 * has to be drained with a null frame before the trailer, or the packets it still holds would be
 * lost.
 */
#include "platform/movie/movie_writer.h"

#include <cmath>
#include <numbers>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kToneRate = static_cast<int>(kMovieSoundRate);
// Samples per frame when the encoder sets no frame size of its own, as PCM encoders do.
constexpr int kToneFrameSamples = 1024;

// The Writer frees codec itself; stream belongs to the format context and goes with it.
struct Track {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
};

// Owns all that a write needs, so the early returns in MovieFile_WriteWithSound can leave at any
// stage; members not made yet are null.
struct Writer {
    AVFormatContext* format = nullptr;
    Track video;
    Track audio;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;

    ~Writer() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video.codec);
        avcodec_free_context(&audio.codec);
        // The file is closed first, while the format context that holds its handle still exists.
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

// The order matters: the global header flag has to be set before avcodec_open2, which then puts
// the codec's headers in extradata, and the parameters are copied after it so that the stream
// receives them.
bool AddTrack(Writer& writer, Track& track, AVCodecID id,
              void (*setUp)(AVCodecContext*, const MovieSpec&), const MovieSpec& spec) {
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (!encoder || !(track.codec = avcodec_alloc_context3(encoder))) return false;
    setUp(track.codec, spec);
    if (writer.format->oformat->flags & AVFMT_GLOBALHEADER)
        track.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(track.codec, encoder, nullptr) < 0) return false;
    track.stream = avformat_new_stream(writer.format, nullptr);
    if (!track.stream) return false;
    track.stream->time_base = track.codec->time_base;
    return avcodec_parameters_from_context(track.stream->codecpar, track.codec) >= 0;
}

void SetUpVideo(AVCodecContext* codec, const MovieSpec& spec) {
    codec->width = static_cast<int>(spec.width);
    codec->height = static_cast<int>(spec.height);
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so a picture's index serves as its pts.
    codec->time_base = AVRational{1, static_cast<int>(spec.framesPerSecond)};
    codec->framerate = AVRational{static_cast<int>(spec.framesPerSecond), 1};
    codec->gop_size = 12;
    codec->thread_count = 1;
    // Same bytes on every run.
    codec->flags |= AV_CODEC_FLAG_BITEXACT;
}

void SetUpAudio(AVCodecContext* codec, const MovieSpec&) {
    codec->sample_fmt = AV_SAMPLE_FMT_S16;
    codec->sample_rate = kToneRate;
    // One tick is one sample, so WriteSound can use the sample position as pts.
    codec->time_base = AVRational{1, kToneRate};
    av_channel_layout_default(&codec->ch_layout, 1);
}

// Sends one frame (null: the end) and writes every packet the encoder gives.
bool Encode(Writer& writer, Track& track, const AVFrame* frame) {
    if (avcodec_send_frame(track.codec, frame) < 0) return false;
    for (;;) {
        const int received = avcodec_receive_packet(track.codec, writer.packet);
        // EAGAIN means the encoder wants another frame, AVERROR_EOF that it is drained after the
        // null frame; both are success.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0) return false;
        // A picture lasts one frame, so that the file's duration counts its last one.
        if (track.codec->codec_type == AVMEDIA_TYPE_VIDEO) writer.packet->duration = 1;
        // Writing the header may have changed the stream's time base. With a stream in
        // milliseconds, picture 3 at 25 frames a second goes from 3 to 120.
        av_packet_rescale_ts(writer.packet, track.codec->time_base, track.stream->time_base);
        writer.packet->stream_index = track.stream->index;
        // Takes over the packet's reference and leaves it blank, so no unref is needed before the
        // next receive.
        if (av_interleaved_write_frame(writer.format, writer.packet) < 0) return false;
    }
}

bool WritePicture(Writer& writer, const MovieSpec& spec, uint32_t index,
                  const std::vector<uint32_t>& pixels) {
    AVFrame* frame = writer.frame;
    // The encoder may still hold the last picture's buffer, so it is let go and a new one
    // allocated instead of being painted over. The unref also resets the fields, which is why
    // format and size are set each time.
    av_frame_unref(frame);
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = static_cast<int>(spec.width);
    frame->height = static_cast<int>(spec.height);
    if (av_frame_get_buffer(frame, 0) < 0) return false;
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(pixels.data())};
    const int pitches[1] = {static_cast<int>(spec.width * 4)};
    sws_scale(writer.scaler, planes, pitches, 0, frame->height, frame->data, frame->linesize);
    frame->pts = index;
    return Encode(writer, writer.video, frame);
}

void PaintTone(uint64_t first, uint32_t count, const MovieSpec& spec, int16_t* samples, void*) {
    for (uint32_t i = 0; i < count; ++i) {
        // Time counts from the start of the sound, not of this call, so the wave runs on unbroken
        // across frames. At 441 Hz a cycle takes 22050 / 441 = 50 samples.
        const double t = static_cast<double>(first + i) / kToneRate;
        samples[i] =
            static_cast<int16_t>(8000.0 * std::sin(2.0 * std::numbers::pi * spec.toneHz * t));
    }
}

bool WriteSound(Writer& writer, const MovieSpec& spec, MovieSoundPainter paint, void* user) {
    // 50 pictures at 25 a second give 50 * 22050 / 25 = 44100 samples; a fraction of a sample is
    // dropped.
    const int64_t total = static_cast<int64_t>(spec.frames) * kToneRate / spec.framesPerSecond;
    const int frameSamples =
        writer.audio.codec->frame_size > 0 ? writer.audio.codec->frame_size : kToneFrameSamples;
    for (int64_t first = 0; first < total; first += frameSamples) {
        AVFrame* frame = writer.frame;
        av_frame_unref(frame);
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = kToneRate;
        // The last frame may be short: 44100 samples make 43 frames of 1024 and one of 68.
        frame->nb_samples = static_cast<int>(std::min<int64_t>(frameSamples, total - first));
        av_channel_layout_default(&frame->ch_layout, 1);
        if (av_frame_get_buffer(frame, 0) < 0) return false;
        paint(static_cast<uint64_t>(first), static_cast<uint32_t>(frame->nb_samples), spec,
              reinterpret_cast<int16_t*>(frame->data[0]), user);
        frame->pts = first;
        if (!Encode(writer, writer.audio, frame)) return false;
    }
    return Encode(writer, writer.audio, nullptr);
}

}  // namespace

bool MovieFile_Write(const char* path, const MovieSpec& spec, MoviePainter paint, void* user) {
    // PaintTone ignores user, which here serves the picture painter alone.
    return MovieFile_WriteWithSound(path, spec, paint, spec.toneHz ? PaintTone : nullptr, user);
}

bool MovieFile_WriteWithSound(const char* path, const MovieSpec& spec, MoviePainter paint,
                              MovieSoundPainter sound, void* user) {
    // YUV420P halves the colour planes both ways, hence the even sides; a frame rate of 0 would
    // divide by zero in WriteSound.
    if (!path || spec.width == 0 || spec.height == 0 || spec.width % 2 || spec.height % 2 ||
        spec.framesPerSecond == 0)
        return false;
    Writer writer;
    if (avformat_alloc_output_context2(&writer.format, nullptr, "matroska", path) < 0 ||
        !AddTrack(writer, writer.video, AV_CODEC_ID_MPEG4, SetUpVideo, spec) ||
        (sound && !AddTrack(writer, writer.audio, AV_CODEC_ID_PCM_S16LE, SetUpAudio, spec)))
        return false;
    // Keeps random and changing data, such as library versions, out of the file, so that the same
    // input gives the same bytes.
    writer.format->flags |= AVFMT_FLAG_BITEXACT;
    writer.frame = av_frame_alloc();
    writer.packet = av_packet_alloc();
    // A 0xAARRGGBB pixel lies in little-endian memory as B, G, R, A, which is the BGRA the scaler
    // reads.
    writer.scaler =
        sws_getContext(static_cast<int>(spec.width), static_cast<int>(spec.height), AV_PIX_FMT_BGRA,
                       static_cast<int>(spec.width), static_cast<int>(spec.height),
                       AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The header comes after both tracks are added, since it describes every stream.
    if (!writer.frame || !writer.packet || !writer.scaler ||
        avio_open(&writer.format->pb, path, AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(writer.format, nullptr) < 0)
        return false;
    // One buffer serves all pictures, so a painter that skips pixels finds the previous frame's
    // there.
    std::vector<uint32_t> pixels(static_cast<size_t>(spec.width) * spec.height);
    for (uint32_t index = 0; index < spec.frames; ++index) {
        paint(index, spec, pixels.data(), user);
        if (!WritePicture(writer, spec, index, pixels)) return false;
    }
    if (!Encode(writer, writer.video, nullptr) || (sound && !WriteSound(writer, spec, sound, user)))
        return false;
    // Also writes out packets still held back for interleaving, so its result counts as part of
    // the write.
    return av_write_trailer(writer.format) == 0;
}
