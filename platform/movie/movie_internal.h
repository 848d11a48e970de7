#pragma once

// What an open movie holds: the demuxer and decoder, the two converted frame
// buffers and the frame clock.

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

namespace bink {

using MovieClock = std::chrono::steady_clock;

struct BinkMovie {
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int videoStream = -1;
    bool drained = false;  // the decoder has given its last picture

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

// Copies rows of BGRA pixels into a surface type's layout; false for a type
// it does not write.
bool Frame_CopyRows(const uint8_t* source, uint32_t sourcePitch, uint32_t width, uint32_t rows,
                    uint32_t surfaceType, uint8_t* dest, uint32_t destPitch);
// Bytes per pixel of a surface type; 0 for one it does not write.
uint32_t Frame_BytesPerPixel(uint32_t surfaceType);

}  // namespace bink
