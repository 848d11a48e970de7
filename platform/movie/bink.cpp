/*
 * Plays movie files through FFmpeg behind a Bink-style interface. BinkOpen sets up the demuxer,
 * decoder and sound and starts the movie's clock. For each frame BinkDoFrame reads ahead, decodes
 * one picture and converts it to BGRA, BinkCopyToBufferRect copies from the newest picture,
 * BinkNextFrame moves the frame number on, and BinkWait tells whether that frame is due yet. Two
 * picture buffers take turns, and pictureLock guards which one is newest; clockLock guards the
 * pause state that due times depend on.
 */
#include "platform/movie/bink.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "platform/movie/movie_internal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace bink {

namespace {

// Bounds each side so that a BGRA row, at most 65536 bytes, fits the int pitch in Convert.
constexpr uint32_t kMaxSide = 16384;
// Pictures a decoder may withhold in a row before the movie counts as ended.
constexpr int kMaxPacketsWithoutPicture = 30;
constexpr double kDefaultFramesPerSecond = 15.0;
constexpr double kMaxFramesPerSecond = 240.0;
// Only the local file is read, only through containers and decoders of movies:
// a movie file must not make the demuxer open other files or addresses.
constexpr const char* kFormats = "bink,matroska";
constexpr AVCodecID kDecoders[] = {AV_CODEC_ID_BINKVIDEO, AV_CODEC_ID_MPEG4};

// Both are shared by all movies and atomic, so they can be set while another thread reads them.
std::atomic<const BinkSoundSink*> gSoundSink{nullptr};
std::atomic<BinkClockSource> gClockSource{nullptr};

// Tries the average rate first, then the stream's base rate. 30000/1001 is taken as 29.97; a rate
// of 1000, outside 1 to 240, is passed over.
double FramesPerSecond(const AVStream* stream) {
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate}) {
        if (rate.num <= 0 || rate.den <= 0) continue;
        const double fps = av_q2d(rate);
        if (fps >= 1.0 && fps <= kMaxFramesPerSecond) return fps;
    }
    return kDefaultFramesPerSecond;
}

// The stream's count, else its duration at the frame rate, else "until the data ends".
uint32_t FrameCount(const AVFormatContext* format, const AVStream* stream, double fps) {
    // UINT32_MAX itself is excluded because it stands for an unknown count.
    if (stream->nb_frames > 0 && stream->nb_frames < UINT32_MAX)
        return static_cast<uint32_t>(stream->nb_frames);
    double seconds = 0.0;
    if (stream->duration > 0 && stream->time_base.den > 0)
        seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (format->duration > 0)
        seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    const double frames = seconds * fps;
    // Rounded to the nearest frame: 10 seconds at 29.97 are 299.7, so 300. The range is tested
    // first because converting a double that does not fit is undefined.
    if (frames >= 1.0 && frames < UINT32_MAX) return static_cast<uint32_t>(frames + 0.5);
    return UINT32_MAX;
}

// On failure the context may already be allocated; it stays in the movie, and BinkOpen's call to
// Release frees it.
bool OpenDecoder(BinkMovie& movie, const AVStream* stream, const AVCodec* codec) {
    if (std::find(std::begin(kDecoders), std::end(kDecoders), codec->id) == std::end(kDecoders))
        return false;
    movie.decoder = avcodec_alloc_context3(codec);
    if (!movie.decoder || avcodec_parameters_to_context(movie.decoder, stream->codecpar) < 0)
        return false;
    // Threading by frames would hold back pictures for each extra thread.
    movie.decoder->thread_count = 1;
    // BinkOpen checks only the size in the stream's parameters; this makes the decoder apply the
    // same limit to the size found in the data.
    movie.decoder->max_pixels = kMaxMoviePixels;
    return avcodec_open2(movie.decoder, codec, nullptr) == 0;
}

bool OpenFile(BinkMovie& movie, const char* path) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    const int opened = avformat_open_input(&movie.format, path, nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, which still has to
    // be freed.
    av_dict_free(&options);
    return opened == 0 && avformat_find_stream_info(movie.format, nullptr) >= 0;
}

// Also clears up after a BinkOpen that failed halfway: the FFmpeg calls here accept null. Sound
// and demuxer state go first, while the decoder and format contexts still exist.
void Release(BinkMovie* movie) {
    Sound_Close(*movie);
    Demux_Release(*movie);
    sws_freeContext(movie->scaler);
    av_frame_free(&movie->frame);
    av_packet_free(&movie->packet);
    avcodec_free_context(&movie->decoder);
    avformat_close_input(&movie->format);
    delete movie;
}

// Bytes the scaler may write past a picture's last row.
constexpr size_t kScalerSlack = 256;

// Whether the BGRA picture of the decoded frame was written into `pixels`.
bool Convert(BinkMovie& movie, uint32_t width, uint32_t height, uint8_t* pixels) {
    const AVFrame& frame = *movie.frame;
    if (frame.width <= 0 || frame.height <= 0) return false;
    // Reuses the scaler while size and format stay the same and replaces it otherwise, so the
    // returned pointer must be stored, even when null. The output size is fixed by the caller: a
    // frame of another size is scaled to fit the buffer.
    movie.scaler = sws_getCachedContext(movie.scaler, frame.width, frame.height,
                                        static_cast<AVPixelFormat>(frame.format), width, height,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!movie.scaler) return false;
    uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
    const int pitches[4] = {static_cast<int>(width * 4), 0, 0, 0};
    // sws_scale answers the rows it wrote; fewer than the full height counts as failure.
    return sws_scale(movie.scaler, frame.data, frame.linesize, 0, frame.height, planes, pitches) ==
           static_cast<int>(height);
}

// 1 picture, 0 none yet, -1 the data has ended.
int ReceivePicture(BinkMovie& movie) {
    const int received = avcodec_receive_frame(movie.decoder, movie.frame);
    if (received == 0) return 1;
    if (received == AVERROR_EOF) return -1;
    // The decoder asking for more input and a decoding error both end here, so DecodePicture goes
    // on with the next packet in either case.
    return 0;
}

// Feeds packets until the decoder hands out a picture: 1 a picture, 0 a frame
// that failed or is withheld, -1 the data has ended.
int DecodePicture(BinkMovie& movie) {
    for (int packets = 0; packets < kMaxPacketsWithoutPicture; ++packets) {
        // Asked before sending, so pictures the decoder already holds come out before it gets more
        // input.
        const int picture = ReceivePicture(movie);
        if (picture != 0) return picture;
        if (movie.flushed) return -1;
        AVPacket* packet = Demux_NextPicturePacket(movie);
        if (!packet) {
            movie.flushed = true;
            // A null packet starts draining: the next calls hand out the withheld pictures one by
            // one, then report the end.
            avcodec_send_packet(movie.decoder, nullptr);
            continue;
        }
        avcodec_send_packet(movie.decoder, packet);
        // Gives up only this reference to the data; the decoder holds its own if it still needs
        // it.
        av_packet_unref(packet);
    }
    return -1;
}

// Frame numbers start at 1, so frame 1 is due at the start; at 25 frames a second, frame 26 is due
// one second later, plus the time spent paused. The caller holds clockLock.
MovieClock::time_point DueTime(const BinkMovie& movie, uint32_t frameNum) {
    return movie.start + movie.frameTime * (frameNum - 1) + movie.pausedFor;
}

uint32_t CeilMilliseconds(MovieClock::duration time) {
    return static_cast<uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(time).count());
}

// Takes clockLock itself, so it must not be called with that lock held.
bool Paused(BinkMovie& movie) {
    std::lock_guard<std::mutex> hold(movie.clockLock);
    return movie.paused;
}

}  // namespace

// Time played, without pauses: it stands still at pausedAt during a pause. Started at 0, paused
// for 2 seconds and read at 10, it gives 8. Takes clockLock, so the caller must not hold it.
MovieClock::duration Clock_MovieTime(BinkMovie& movie) {
    std::lock_guard<std::mutex> hold(movie.clockLock);
    const MovieClock::time_point now = movie.paused ? movie.pausedAt : MovieClock::now();
    return now - movie.start - movie.pausedFor;
}

// Answers null on failure, with all that was set up released; the second parameter is ignored.
HBINK BinkOpen(const char* path, uint32_t) {
    if (!path) return nullptr;
    BinkMovie* movie = new (std::nothrow) BinkMovie;
    if (!movie) return nullptr;
    const AVCodec* codec = nullptr;
    if (!OpenFile(*movie, path) ||
        (movie->videoStream =
             av_find_best_stream(movie->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)) < 0) {
        Release(movie);
        return nullptr;
    }
    const AVStream* stream = movie->format->streams[movie->videoStream];
    const AVCodecParameters& params = *stream->codecpar;
    const uint64_t pixels = static_cast<uint64_t>(params.width) * params.height;
    // The order matters: the size is checked before the decoder opens and before the picture
    // buffers are allocated from it. Negative sides are caught first, as they make the unsigned
    // product meaningless.
    if (params.width <= 0 || params.height <= 0 || params.width > static_cast<int>(kMaxSide) ||
        params.height > static_cast<int>(kMaxSide) || pixels > kMaxMoviePixels ||
        !OpenDecoder(*movie, stream, codec) || !(movie->packet = av_packet_alloc()) ||
        !(movie->frame = av_frame_alloc())) {
        Release(movie);
        return nullptr;
    }
    // The scaler's vector stores may run past the last pixel: room to spare.
    for (std::vector<uint8_t>& picture : movie->pictures)
        picture.assign(pixels * 4 + kScalerSlack, 0);
    Sound_Open(*movie, gSoundSink);

    // Null when the decoder does not know its pixel format yet; the movie then counts as having no
    // alpha.
    const AVPixFmtDescriptor* pixelFormat =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(movie->decoder->pix_fmt));
    const double fps = FramesPerSecond(stream);
    movie->frameTime =
        std::chrono::duration_cast<MovieClock::duration>(std::chrono::duration<double>(1.0 / fps));
    // Set after the file, decoder and sound are opened, so that their cost does not make the first
    // frame late.
    movie->start = MovieClock::now();
    BINK* bink = new (std::nothrow)
        BINK{static_cast<uint32_t>(params.width),
             static_cast<uint32_t>(params.height),
             FrameCount(movie->format, stream, fps),
             1,
             pixelFormat && (pixelFormat->flags & AV_PIX_FMT_FLAG_ALPHA) ? BINKALPHA : 0u,
             movie};
    if (!bink) Release(movie);
    return bink;
}

// Answers 0 with a new picture ready, -1 without one; the earlier picture then stays the newest
// and can still be copied.
int32_t BinkDoFrame(HBINK bink) {
    BinkMovie& movie = *bink->movie;
    // The sound is in the sink before its time, however late the pictures run.
    Demux_ReadAhead(
        movie, std::max(movie.frameTime * bink->FrameNum, Clock_MovieTime(movie)) + kSoundLead);
    const int picture = DecodePicture(movie);
    Sound_Frame(movie);
    if (picture < 0) {
        // Corrects a count that was estimated or unknown: FrameNum now equals Frames, so
        // BinkNextFrame stops advancing.
        bink->Frames = bink->FrameNum;
        return -1;
    }
    if (picture == 0) return -1;
    // The buffer not being shown: 0 when newest is 1 or there is none yet, else 1. Convert can
    // therefore write without the lock, which is taken only to make the result the newest.
    const int target = movie.newest == 0 ? 1 : 0;
    const bool converted = Convert(movie, bink->Width, bink->Height, movie.pictures[target].data());
    av_frame_unref(movie.frame);
    if (!converted) return -1;
    std::lock_guard<std::mutex> hold(movie.pictureLock);
    movie.newest = target;
    return 0;
}

int32_t BinkCopyToBufferRect(HBINK bink, void* dest, uint32_t destPitch, uint32_t destHeight,
                             uint32_t destX, uint32_t destY, uint32_t srcX, uint32_t srcY,
                             uint32_t srcWidth, uint32_t srcHeight, uint32_t flags) {
    const uint32_t type = flags & BINKSURFACEMASK;
    const uint32_t bytes = Frame_BytesPerPixel(type);
    // These tests also keep the subtractions below from wrapping round.
    if (!dest || bytes == 0 || srcX >= bink->Width || srcY >= bink->Height || destY >= destHeight)
        return -1;
    // Only what lies inside the frame, the destination's rows and its pitch.
    uint64_t width = std::min<uint64_t>(srcWidth, bink->Width - srcX);
    const uint64_t destRowBytes = static_cast<uint64_t>(destX) * bytes;
    if (destRowBytes >= destPitch) return -1;
    // With destX 600, 4 bytes a pixel and a pitch of 2560, 2400 bytes are skipped and 40 pixels
    // still fit the row.
    width = std::min<uint64_t>(width, (destPitch - destRowBytes) / bytes);
    const uint32_t rows = std::min({srcHeight, bink->Height - srcY, destHeight - destY});
    BinkMovie& movie = *bink->movie;
    // Held for the whole copy: BinkDoFrame cannot switch the newest picture meanwhile, and so
    // cannot start writing into this one.
    std::lock_guard<std::mutex> hold(movie.pictureLock);
    if (movie.newest < 0) return -1;
    const uint32_t sourcePitch = bink->Width * 4;
    const uint8_t* source =
        movie.pictures[movie.newest].data() + static_cast<size_t>(srcY) * sourcePitch + srcX * 4;
    uint8_t* target =
        static_cast<uint8_t*>(dest) + static_cast<size_t>(destY) * destPitch + destRowBytes;
    return Frame_CopyRows(source, sourcePitch, static_cast<uint32_t>(width), rows, type, target,
                          destPitch)
               ? 0
               : -1;
}

// 1 while the current frame is not due yet, 0 once it is.
int32_t BinkWait(HBINK bink) { return BinkWaitMilliseconds(bink) > 0; }

uint32_t BinkWaitMilliseconds(HBINK bink) {
    BinkMovie& movie = *bink->movie;
    std::lock_guard<std::mutex> hold(movie.clockLock);
    // A paused movie answers one frame time on each call, so its frame does not fall due and the
    // caller asks again at that pace.
    const MovieClock::duration left =
        movie.paused ? movie.frameTime : DueTime(movie, bink->FrameNum) - MovieClock::now();
    if (left <= MovieClock::duration::zero()) return 0;
    // Rounded up, so that a wait of that long finds the frame due.
    return CeilMilliseconds(left);
}

// Leaves the clock alone: due times count from the start, so a caller running late finds the next
// frames due at once and catches up.
void BinkNextFrame(HBINK bink) {
    if (bink->FrameNum < bink->Frames) ++bink->FrameNum;
}

// Keeps the sound going without decoding pictures and answers how long to wait before the next
// call; 0 means the sound is off or has finished.
uint32_t BinkSoundWaitMilliseconds(HBINK bink) {
    BinkMovie& movie = *bink->movie;
    if (!movie.soundOn) return 0;
    Demux_DropPictures(movie);
    if (Paused(movie)) return CeilMilliseconds(movie.frameTime);
    const MovieClock::duration now = Clock_MovieTime(movie);
    Demux_ReadAhead(movie, now + kSoundLead);
    // Asked again well before what was read ahead has played.
    if (!movie.soundEnded) return kSoundLeadMilliseconds / 2;
    // The sound's full length plus the lead, less the time played. It bounds the wait, so a sink
    // that goes on reporting queued sound cannot hold the caller for good.
    const MovieClock::duration left = Sound_Decoded(movie) + kSoundLead - now;
    const uint32_t queued = Sound_QueuedMilliseconds(movie);
    if (queued == 0 || left <= MovieClock::duration::zero()) return 0;
    return std::min(queued, CeilMilliseconds(left));
}

// Answers the state now in force. A pause at 4 seconds resumed at 7 adds 3 to pausedFor, which
// moves later due times back by as much.
int32_t BinkPause(HBINK bink, int32_t pause) {
    BinkMovie& movie = *bink->movie;
    std::lock_guard<std::mutex> hold(movie.clockLock);
    const bool paused = pause != 0;
    // A second pause must not overwrite pausedAt, or the time since the first would count as
    // played.
    if (paused == movie.paused) return paused;
    const MovieClock::time_point now = MovieClock::now();
    if (paused)
        movie.pausedAt = now;
    else
        movie.pausedFor += now - movie.pausedAt;
    movie.paused = paused;
    // Runs with clockLock held, so it must not call Clock_MovieTime or Paused.
    Sound_Pause(movie, paused);
    return paused;
}

void BinkSetSoundSystem(const BinkSoundSink* sink) { gSoundSink = sink; }

// The source answers nanoseconds; null brings back the steady clock. Set it before BinkOpen, as a
// start time taken from one clock means nothing on the other.
void BinkSetClockForTest(BinkClockSource source) { gClockSource = source; }

MovieClock::time_point MovieClock::now() {
    // Loaded once into a local, so the pointer tested is the one called even if it is changed in
    // between.
    if (const BinkClockSource source = gClockSource.load())
        return time_point(std::chrono::duration_cast<duration>(std::chrono::nanoseconds(source())));
    return time_point(std::chrono::steady_clock::now().time_since_epoch());
}

int32_t BinkSetSoundOnOff(HBINK bink, int32_t on) {
    BinkMovie& movie = *bink->movie;
    // Sound can be turned on only for a movie with a sound decoder; the answer is the state that
    // results, not the one asked for.
    movie.soundOn = on != 0 && movie.soundDecoder != nullptr;
    return movie.soundOn;
}

// Accepts null. The handle and its movie are both gone afterwards, so no other call may still be
// using them.
void BinkClose(HBINK bink) {
    if (!bink) return;
    Release(bink->movie);
    delete bink;
}

}  // namespace bink
