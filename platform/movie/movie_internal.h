#pragma once

// What an open movie holds: the demuxer and decoder, the two converted frame
// buffers and the frame clock.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/movie/bink.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwsContext;
struct SwrContext;

namespace bink {

// The frames' clock: the monotonic clock, or a test's (BinkSetClockForTest).
struct MovieClock {
    using duration = std::chrono::steady_clock::duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<MovieClock, duration>;
    static constexpr bool is_steady = true;
    static time_point now();
};

// Pictures' packets read ahead of their decoding, at most this many.
inline constexpr size_t kMaxQueuedPackets = 128;

struct BinkMovie {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int videoStream = -1;
    bool fileEnded = false;     // the last packet has been read
    bool flushed = false;       // the picture decoder was told the data ended
    bool picturesDone = false;  // the pictures' packets are dropped from now on

    // The pictures' packets read while the sound is decoded ahead: a ring of
    // packets made as first needed and kept for the movie.
    AVPacket* queue[kMaxQueuedPackets] = {};
    size_t queueFirst = 0;
    size_t queueCount = 0;

    // The sound: decoded as its packets are read, converted to 16 bits.
    const BinkSoundSink* sink = nullptr;
    AVCodecContext* soundDecoder = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* soundFrame = nullptr;
    std::vector<int16_t> samples;
    int soundStream = -1;
    uint32_t channels = 0;
    uint32_t soundRate = 0;
    uint64_t soundFrames = 0;  // handed to the sink, counted from the movie's start
    bool soundEnded = false;   // the decoder has given its last samples
    std::atomic<bool> soundOn{false};

    // Pictures as 32-bit BGRA rows of Width pixels; the decoding thread fills
    // the one that is not the newest and then publishes it under the lock.
    std::vector<uint8_t> pictures[2];
    std::mutex pictureLock;
    int newest = -1;

    // Frame n is due at start + (n - 1) * frameTime + the time spent paused.
    std::mutex clockLock;
    MovieClock::time_point start;
    MovieClock::duration frameTime{};
    MovieClock::duration pausedFor{};
    MovieClock::time_point pausedAt;
    bool paused = false;
};

inline constexpr MovieClock::duration kSoundLead =
    std::chrono::milliseconds(kSoundLeadMilliseconds);

// The movie's time now: since its start, less the time spent paused.
MovieClock::duration Clock_MovieTime(BinkMovie& movie);

// Reads packets while the sound is wanted up to `until` (movie time) and the
// queue has room: sound is decoded, pictures' packets queued.
void Demux_ReadAhead(BinkMovie& movie, MovieClock::duration until);
// The next picture packet, read on to it when none is queued; null once the
// data has ended. The caller unrefs it.
AVPacket* Demux_NextPicturePacket(BinkMovie& movie);
// After the last picture: the queue is emptied and later pictures' packets dropped.
void Demux_DropPictures(BinkMovie& movie);
void Demux_Release(BinkMovie& movie);

// The movie's sound stream through the sink, when both exist; silent otherwise.
void Sound_Open(BinkMovie& movie, const BinkSoundSink* sink);
void Sound_Packet(BinkMovie& movie, const AVPacket* packet);
// The data has ended: the decoder gives what it holds.
void Sound_End(BinkMovie& movie);
// Whether sound is still to be decoded to reach `until` (movie time).
bool Sound_Wanted(const BinkMovie& movie, MovieClock::duration until);
// Movie time at which the sound decoded so far ends.
MovieClock::duration Sound_Decoded(const BinkMovie& movie);
// Milliseconds of written sound the sink has not played yet.
uint32_t Sound_QueuedMilliseconds(const BinkMovie& movie);
// Once per frame decoded, with or without sound packets.
void Sound_Frame(BinkMovie& movie);
void Sound_Pause(BinkMovie& movie, bool paused);
void Sound_Close(BinkMovie& movie);

// Copies rows of BGRA pixels into a surface type's layout; false for a type
// it does not write.
bool Frame_CopyRows(const uint8_t* source, uint32_t sourcePitch, uint32_t width, uint32_t rows,
                    uint32_t surfaceType, uint8_t* dest, uint32_t destPitch);
// Bytes per pixel of a surface type; 0 for one it does not write.
uint32_t Frame_BytesPerPixel(uint32_t surfaceType);

}  // namespace bink
