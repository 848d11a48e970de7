#pragma once

// The movie library's calls. One thread opens a movie and decodes its frames
// when their time comes; each decoded picture becomes the newest of two frame
// buffers, from which another thread copies rectangles into locked textures.
// A file that cannot be read as a movie fails the open; nothing is reported.

#include <cstdint>

namespace bink {

struct BinkMovie;

struct BINK {
    uint32_t Width;
    uint32_t Height;
    // Frames in the movie; when the data ends early, the frames it held.
    uint32_t Frames;
    // The current frame, from 1.
    uint32_t FrameNum;
    uint32_t OpenFlags;
    BinkMovie* movie;
};
using HBINK = BINK*;

// OpenFlags: the movie has an alpha plane.
inline constexpr uint32_t BINKALPHA = 0x100000;

// Surface types of BinkCopyToBufferRect, with the flags it accepts beside them.
inline constexpr uint32_t BINKSURFACE24 = 1;
inline constexpr uint32_t BINKSURFACE32 = 3;
inline constexpr uint32_t BINKSURFACE32A = 5;
inline constexpr uint32_t BINKSURFACE4444 = 7;
inline constexpr uint32_t BINKSURFACE5551 = 8;
inline constexpr uint32_t BINKSURFACE555 = 9;
inline constexpr uint32_t BINKSURFACE565 = 10;
inline constexpr uint32_t BINKSURFACEMASK = 0xF;
inline constexpr uint32_t BINKNOSKIP = 0x80000;
inline constexpr uint32_t BINKCOPYALL = 0x80000000;

// Where movies' sound goes: 16-bit signed samples, channels interleaved, at
// the sound stream's own rate, written on the movie's thread as they are
// decoded, which is ahead of the pictures (kSoundLeadMilliseconds past the
// next frame's time). The owner keeps the sink alive while movies play.
struct BinkSoundSink {
    void* user;
    // Once per movie with sound, before its samples; false leaves it silent.
    bool (*open)(void* user, uint32_t rate, uint32_t channels);
    // The first of the samples is to be heard `ahead` frames after the
    // movie's clock reads now (negative: that late already). Also called with
    // no samples for each frame decoded, so that the sink sees the time pass
    // when the sound has ended before the pictures.
    void (*write)(void* user, const int16_t* samples, uint32_t frames, int64_t ahead);
    // Frames written and not heard yet.
    uint32_t (*queued)(void* user);
    void (*pause)(void* user, bool paused);
    void (*close)(void* user);
};
// How far past the next frame's time (or the clock, if that is later) the
// sound is decoded: the sink must have it before its mix takes it.
inline constexpr uint32_t kSoundLeadMilliseconds = 200;
// The sink the movies opened from now on play their sound through; null:
// silent.
void BinkSetSoundSystem(const BinkSoundSink* sink);
// Test seam: the frames fall due by source's nanoseconds instead of the
// monotonic clock; null restores it. Set it while no movie is open.
using BinkClockSource = int64_t (*)();
void BinkSetClockForTest(BinkClockSource source);

// Null when the file is missing or no movie this layer plays: no video
// stream, a decoder it does not accept, sides of 0 or above 16384, or more
// pixels than kMaxMoviePixels.
HBINK BinkOpen(const char* path, uint32_t flags);
inline constexpr uint64_t kMaxMoviePixels = 1ull << 24;
// Decodes the current frame and makes it the newest picture. 0 when a picture
// came; otherwise the last picture stays, and when the data has ended Frames
// becomes FrameNum.
int32_t BinkDoFrame(HBINK bink);
// Copies the source rectangle of the newest picture (the part inside the
// frame) to (destX, destY) of a buffer of destHeight rows of destPitch bytes,
// converted to the surface type in the low bits of flags. 0 on success, -1
// for a type it does not write or no picture yet.
int32_t BinkCopyToBufferRect(HBINK bink, void* dest, uint32_t destPitch, uint32_t destHeight,
                             uint32_t destX, uint32_t destY, uint32_t srcX, uint32_t srcY,
                             uint32_t srcWidth, uint32_t srcHeight, uint32_t flags);
// Non-zero while it is not yet time for the current frame (always while paused).
int32_t BinkWait(HBINK bink);
// Milliseconds until the current frame is due (0 when due; while paused, one
// frame's time).
uint32_t BinkWaitMilliseconds(HBINK bink);
void BinkNextFrame(HBINK bink);
// After the last frame: feeds the rest of the movie's sound to the sink and
// answers the milliseconds to wait before asking again; 0 once the sink has
// played it all, or the clock is kSoundLeadMilliseconds past its end (at once
// for a movie without sound). While paused, one frame's time.
uint32_t BinkSoundWaitMilliseconds(HBINK bink);
// Paused time does not count toward the frames' times. Answers the new state.
int32_t BinkPause(HBINK bink, int32_t pause);
void BinkClose(HBINK bink);
// Off: the movie's sound is no longer decoded. Answers the new setting.
int32_t BinkSetSoundOnOff(HBINK bink, int32_t on);

}  // namespace bink
