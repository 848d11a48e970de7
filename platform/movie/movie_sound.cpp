/*
 * Decodes a movie's sound to interleaved 16-bit samples and hands them to the sink. Packets go
 * from Sound_Packet through ReceiveFrames to WriteFrame, which counts what it wrote in
 * soundFrames; how far to read ahead and where the sound ends are both worked out from that count.
 * soundOn decides whether packets are decoded, while a non-null sink decides whether the sink is
 * called, so clearing soundOn alone still leaves pause and close working.
 */
#include <algorithm>
#include <chrono>

#include "platform/movie/movie_internal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace bink {

namespace {

// Only the sound the game's movies carry.
constexpr AVCodecID kSoundDecoders[] = {AV_CODEC_ID_BINKAUDIO_RDFT, AV_CODEC_ID_BINKAUDIO_DCT,
                                        AV_CODEC_ID_PCM_S16LE};
constexpr int kMaxChannels = 2;
constexpr int kMinRate = 4000;
constexpr int kMaxRate = 48000;

// A failure past the first checks leaves what was already made in the movie, and Sound_Open frees
// it through ReleaseSound. The resampler keeps rate and channel layout and changes only the sample
// format, so the decoder's rate and channel count also hold for the output.
bool OpenSoundDecoder(BinkMovie& movie, const AVStream* stream, const AVCodec* codec) {
    const AVCodecParameters& params = *stream->codecpar;
    if (std::find(std::begin(kSoundDecoders), std::end(kSoundDecoders), codec->id) ==
            std::end(kSoundDecoders) ||
        params.ch_layout.nb_channels < 1 || params.ch_layout.nb_channels > kMaxChannels ||
        params.sample_rate < kMinRate || params.sample_rate > kMaxRate)
        return false;
    movie.soundDecoder = avcodec_alloc_context3(codec);
    return movie.soundDecoder &&
           avcodec_parameters_to_context(movie.soundDecoder, stream->codecpar) >= 0 &&
           avcodec_open2(movie.soundDecoder, codec, nullptr) == 0 &&
           (movie.soundFrame = av_frame_alloc()) != nullptr &&
           swr_alloc_set_opts2(&movie.resampler, &movie.soundDecoder->ch_layout, AV_SAMPLE_FMT_S16,
                               movie.soundDecoder->sample_rate, &movie.soundDecoder->ch_layout,
                               movie.soundDecoder->sample_fmt, movie.soundDecoder->sample_rate, 0,
                               nullptr) == 0 &&
           swr_init(movie.resampler) == 0;
}

// The FFmpeg calls accept null and reset the pointers, so this works after a half-finished open
// and when repeated.
void ReleaseSound(BinkMovie& movie) {
    swr_free(&movie.resampler);
    av_frame_free(&movie.soundFrame);
    avcodec_free_context(&movie.soundDecoder);
    movie.soundStream = -1;
    movie.soundOn = false;
}

// Sound frames in a span of movie time (negative before the start).
int64_t FramesIn(const BinkMovie& movie, MovieClock::duration time) {
    const int64_t nanoseconds = std::chrono::nanoseconds(time).count();
    // Cut to microseconds first to keep the product within 64 bits: 1.5 seconds at 22050 Hz is
    // 1500000 * 22050 / 1000000 = 33075 frames.
    return nanoseconds / 1000 * movie.soundRate / 1000000;
}

void WriteFrame(BinkMovie& movie) {
    const AVFrame& frame = *movie.soundFrame;
    // An upper bound that includes samples held in the resampler; only the count swr_convert
    // returns is real sound.
    const int out = swr_get_out_samples(movie.resampler, frame.nb_samples);
    if (out <= 0) return;
    movie.samples.resize(static_cast<size_t>(out) * movie.channels);
    uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(movie.samples.data())};
    const int converted =
        swr_convert(movie.resampler, planes, out, const_cast<const uint8_t**>(frame.extended_data),
                    frame.nb_samples);
    if (converted <= 0) return;
    // Taken before soundFrames grows, so it belongs to the first new sample. With 4410 frames
    // written at 22050 Hz and the clock at 100 ms, ahead is 4410 - 2205 = 2205; at 300 ms it is
    // -2205.
    const int64_t ahead =
        static_cast<int64_t>(movie.soundFrames) - FramesIn(movie, Clock_MovieTime(movie));
    movie.sink->write(movie.sink->user, movie.samples.data(), static_cast<uint32_t>(converted),
                      ahead);
    movie.soundFrames += static_cast<uint64_t>(converted);
}

// Hands the sink every frame the decoder holds.
void ReceiveFrames(BinkMovie& movie) {
    // One packet may give several frames, and a decoder left full would refuse the next packet.
    // Needing input, the end and an error all stop the loop alike.
    while (avcodec_receive_frame(movie.soundDecoder, movie.soundFrame) == 0) {
        WriteFrame(movie);
        av_frame_unref(movie.soundFrame);
    }
}

}  // namespace

void Sound_Open(BinkMovie& movie, const BinkSoundSink* sink) {
    if (!sink) return;
    const AVCodec* codec = nullptr;
    movie.soundStream =
        av_find_best_stream(movie.format, AVMEDIA_TYPE_AUDIO, -1, movie.videoStream, &codec, 0);
    if (movie.soundStream < 0 ||
        !OpenSoundDecoder(movie, movie.format->streams[movie.soundStream], codec)) {
        ReleaseSound(movie);
        return;
    }
    movie.channels = static_cast<uint32_t>(movie.soundDecoder->ch_layout.nb_channels);
    movie.soundRate = static_cast<uint32_t>(movie.soundDecoder->sample_rate);
    // A sink that refuses is not stored in movie.sink, so Sound_Close does not close what was
    // never opened.
    if (!sink->open(sink->user, movie.soundRate, movie.channels)) {
        ReleaseSound(movie);
        return;
    }
    movie.sink = sink;
    movie.soundOn = true;
}

void Sound_Packet(BinkMovie& movie, const AVPacket* packet) {
    // The demuxer also passes pictures' packets here when it does not queue them; the stream index
    // turns them away.
    if (!movie.soundOn || packet->stream_index != movie.soundStream) return;
    if (avcodec_send_packet(movie.soundDecoder, packet) < 0) return;
    ReceiveFrames(movie);
}

void Sound_End(BinkMovie& movie) {
    // A null packet tells the decoder that no more input comes, which releases the samples it
    // still holds.
    if (movie.soundOn && avcodec_send_packet(movie.soundDecoder, nullptr) == 0)
        ReceiveFrames(movie);
    // Set even when the sound is off or the decoder fails, so that Sound_Wanted stops asking for
    // more.
    movie.soundEnded = true;
}

bool Sound_Wanted(const BinkMovie& movie, MovieClock::duration until) {
    return movie.soundOn && !movie.soundEnded &&
           static_cast<int64_t>(movie.soundFrames) < FramesIn(movie, until);
}

MovieClock::duration Sound_Decoded(const BinkMovie& movie) {
    if (movie.soundRate == 0) return {};
    const uint64_t seconds = movie.soundFrames / movie.soundRate;
    // Only the part below one second is scaled, which keeps the product small: 33075 frames at
    // 22050 Hz are 1 second and 11025 * 1000000000 / 22050 = 500000000 ns.
    const uint64_t rest = movie.soundFrames % movie.soundRate * 1000000000 / movie.soundRate;
    return std::chrono::duration_cast<MovieClock::duration>(std::chrono::seconds(seconds) +
                                                            std::chrono::nanoseconds(rest));
}

uint32_t Sound_QueuedMilliseconds(const BinkMovie& movie) {
    if (!movie.sink || movie.soundRate == 0) return 0;
    const uint64_t frames = movie.sink->queued(movie.sink->user);
    // Rounded up: a wait of that long finds the frames played.
    return static_cast<uint32_t>((frames * 1000 + movie.soundRate - 1) / movie.soundRate);
}

void Sound_Frame(BinkMovie& movie) {
    if (movie.sink) movie.sink->write(movie.sink->user, nullptr, 0, 0);
}

void Sound_Pause(BinkMovie& movie, bool paused) {
    if (movie.sink) movie.sink->pause(movie.sink->user, paused);
}

void Sound_Close(BinkMovie& movie) {
    if (movie.sink) movie.sink->close(movie.sink->user);
    // Cleared so that a second close, or a late pause, does not reach the sink.
    movie.sink = nullptr;
    ReleaseSound(movie);
}

}  // namespace bink
