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

struct BinkMovie {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int videoStream = -1;
    bool drained = false;  // the decoder has given its last picture

    // The sound: decoded as its packets arrive, converted to 16 bits.
    const BinkSoundSink* sink = nullptr;
    AVCodecContext* soundDecoder = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* soundFrame = nullptr;
    std::vector<int16_t> samples;
    int soundStream = -1;
    uint32_t channels = 0;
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

// The movie's sound stream through the sink, when both exist; silent otherwise.
void Sound_Open(BinkMovie& movie, const BinkSoundSink* sink);
void Sound_Packet(BinkMovie& movie, const AVPacket* packet);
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
