#include "framework/app/movie_sound.h"

#include "framework/app/play_cursor.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/sound_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Seconds of sound the ring holds: what the movie decodes ahead of its clock
// (a lead past the next frame, a frame being at most a second) fits.
constexpr uint32_t kRingSeconds = 2;
// The device mixes about a twentieth of a second at a time: the cursor moves
// in steps that long, so a sample's place may seem off by one without the
// sound drifting.
constexpr uint32_t kCursorStepsPerSecond = 20;

struct MovieSoundStream {
    std::mutex lock;
    dsound::IDirectSound8* directSound = nullptr;
    dsound::IDirectSoundBuffer* buffer = nullptr;
    uint32_t block = 0;  // bytes per frame
    uint32_t size = 0;
    uint32_t cursorStep = 0;  // bytes
    uint32_t lastPosition = 0;
    // Bytes since the open, modulo 2^32: played by the cursor, and up to the
    // end of the samples written.
    uint32_t played = 0;
    uint32_t written = 0;
    // The buffer plays from the first samples on, unless paused.
    bool started = false;
    bool paused = false;
};

MovieSoundStream gStream;

using Hold = std::lock_guard<std::mutex>;

// Copies bytes into the ring from `after` bytes past the cursor on (wrapping);
// null source: silence.
void WriteRing(MovieSoundStream& stream, uint32_t after, const void* source, uint32_t bytes) {
    if (bytes == 0) return;
    const uint32_t offset =
        static_cast<uint32_t>((uint64_t{stream.lastPosition} + after) % stream.size);
    void* regions[2] = {};
    dsound::DWORD sizes[2] = {};
    if (dsound::FAILED(
            stream.buffer->Lock(offset, bytes, &regions[0], &sizes[0], &regions[1], &sizes[1], 0)))
        return;
    const auto* from = static_cast<const uint8_t*>(source);
    for (int i = 0; i < 2; ++i) {
        if (!regions[i]) continue;
        if (from) {
            std::memcpy(regions[i], from, sizes[i]);
            from += sizes[i];
        } else {
            std::memset(regions[i], 0, sizes[i]);
        }
    }
    stream.buffer->Unlock(regions[0], sizes[0], regions[1], sizes[1]);
}

// Reads the play cursor and silences what it has played since, so that the
// ring past what is written is always silence.
void SilencePlayed(MovieSoundStream& stream) {
    const uint32_t before = stream.played;
    PlayCursor_Count(stream.buffer, stream.size, &stream.lastPosition, &stream.played);
    const uint32_t bytes = std::min(stream.played - before, stream.size);
    // What was played lies just behind the cursor now.
    WriteRing(stream, stream.size - bytes, nullptr, bytes);
}

// Bytes written past the cursor (negative: the cursor has passed them).
int64_t Queued(const MovieSoundStream& stream) {
    return static_cast<int32_t>(stream.written - stream.played);
}

void Start(MovieSoundStream& stream) {
    stream.started = true;
    if (!stream.paused) stream.buffer->Play(0, 0, dsound::DSBPLAY_LOOPING);
}

bool Open(void* user, uint32_t rate, uint32_t channels) {
    auto& stream = *static_cast<MovieSoundStream*>(user);
    Hold hold(stream.lock);
    if (!stream.directSound || stream.buffer || channels == 0 || channels > 2 ||
        rate < kCursorStepsPerSecond)
        return false;
    stream.block = channels * 2;
    dsound::WAVEFORMATEX format{dsound::WAVE_FORMAT_PCM,
                                static_cast<dsound::WORD>(channels),
                                rate,
                                rate * stream.block,
                                static_cast<dsound::WORD>(stream.block),
                                16,
                                0};
    stream.size = kRingSeconds * rate * stream.block;
    stream.cursorStep = rate / kCursorStepsPerSecond * stream.block;
    dsound::DSBUFFERDESC description{
        dsound::DSBUFFERDESC_SIZE, dsound::DSBCAPS_GETCURRENTPOSITION2, stream.size, 0, &format,
        dsound::DS3DALG_DEFAULT};
    if (dsound::FAILED(
            stream.directSound->CreateSoundBuffer(&description, &stream.buffer, nullptr)))
        return false;
    stream.lastPosition = stream.played = stream.written = 0;
    stream.started = stream.paused = false;
    return true;
}

// Where the samples go, in bytes past the cursor: on from the last ones
// while the clock agrees within a cursor step, else where the clock puts
// them.
int64_t Place(const MovieSoundStream& stream, int64_t ahead) {
    const int64_t byClock = ahead * stream.block;
    const int64_t onward = Queued(stream);
    const bool follows = stream.started && std::abs(byClock - onward) <= stream.cursorStep;
    return follows ? onward : byClock;
}

// Also called with no samples once per picture, so that what was played is
// silenced when the movie's sound has ended before its pictures.
void Write(void* user, const int16_t* samples, uint32_t frames, int64_t ahead) {
    auto& stream = *static_cast<MovieSoundStream*>(user);
    Hold hold(stream.lock);
    if (!stream.buffer) return;
    SilencePlayed(stream);
    if (frames == 0) return;
    int64_t at = Place(stream, ahead);
    // Samples already due are dropped (the mix starts at the cursor), as are
    // those past the ring's end.
    const int64_t total = static_cast<int64_t>(frames) * stream.block;
    const int64_t skipped = std::clamp<int64_t>(-at, 0, total);
    at += skipped;
    const int64_t bytes =
        std::clamp<int64_t>(std::min(total - skipped, stream.size - at), 0, total);
    if (bytes == 0) return;
    // Placed before samples already queued: those past the new ones go.
    const int64_t end = at + bytes;
    const int64_t stale = Queued(stream) - end;
    if (stale > 0)
        WriteRing(stream, static_cast<uint32_t>(end), nullptr, static_cast<uint32_t>(stale));
    WriteRing(stream, static_cast<uint32_t>(at),
              reinterpret_cast<const uint8_t*>(samples) + skipped, static_cast<uint32_t>(bytes));
    stream.written = stream.played + static_cast<uint32_t>(end);
    if (!stream.started) Start(stream);
}

uint32_t QueuedFrames(void* user) {
    auto& stream = *static_cast<MovieSoundStream*>(user);
    Hold hold(stream.lock);
    if (!stream.buffer) return 0;
    SilencePlayed(stream);
    return static_cast<uint32_t>(std::max<int64_t>(Queued(stream), 0) / stream.block);
}

void Pause(void* user, bool paused) {
    auto& stream = *static_cast<MovieSoundStream*>(user);
    Hold hold(stream.lock);
    stream.paused = paused;
    if (!stream.buffer || !stream.started) return;
    if (paused) {
        stream.buffer->Stop();
    } else {
        stream.buffer->Play(0, 0, dsound::DSBPLAY_LOOPING);
    }
}

void Close(void* user) {
    auto& stream = *static_cast<MovieSoundStream*>(user);
    Hold hold(stream.lock);
    if (!stream.buffer) return;
    stream.buffer->Stop();
    stream.buffer->Release();
    stream.buffer = nullptr;
}

const bink::BinkSoundSink kSink = {&gStream, Open, Write, QueuedFrames, Pause, Close};

}  // namespace

const bink::BinkSoundSink* MovieSound_Sink(dsound::IDirectSound8* directSound) {
    if (!directSound) return nullptr;
    Hold hold(gStream.lock);
    gStream.directSound = directSound;
    return &kSink;
}

const bink::BinkSoundSink* MovieSound_SinkOfSoundSystem() {
    auto* manager = dynamic_cast<SoundManager*>(gSoundInterface);
    return MovieSound_Sink(manager ? manager->GetDirectSound() : nullptr);
}
