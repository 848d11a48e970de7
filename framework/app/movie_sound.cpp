#include "framework/app/movie_sound.h"

#include "framework/app/play_cursor.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/sound_manager.h"

#include <algorithm>
#include <cstring>

namespace {

// A second of sound in the ring, the samples written a fifth of a second
// ahead of the play cursor: the movie decodes its sound a frame at a time.
constexpr uint32_t kLeadsPerSecond = 5;
// Further ahead than this (the mix was paused), the sound starts again at the
// lead, so that it does not lag the pictures.
constexpr uint32_t kMostLeadsQueued = 2;

struct MovieSoundStream {
    dsound::IDirectSound8* directSound = nullptr;
    dsound::IDirectSoundBuffer* buffer = nullptr;
    uint32_t block = 0;  // bytes per frame
    uint32_t size = 0;
    uint32_t lead = 0;
    uint32_t writeOffset = 0;
    uint32_t lastPosition = 0;
    // Bytes since the open, modulo 2^32: played by the cursor, and written
    // (or skipped ahead over silence).
    uint32_t played = 0;
    uint32_t written = 0;
};

MovieSoundStream gStream;

// Copies bytes into the ring from offset on (wrapping); null source: silence.
void WriteRing(MovieSoundStream& stream, uint32_t offset, const void* source, uint32_t bytes) {
    if (bytes == 0) return;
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

// Reads the play cursor and silences what it has played since.
void SilencePlayed(MovieSoundStream& stream) {
    const uint32_t from = stream.lastPosition;
    const uint32_t before = stream.played;
    PlayCursor_Count(stream.buffer, stream.size, &stream.lastPosition, &stream.played);
    WriteRing(stream, from, nullptr, std::min(stream.played - before, stream.size));
}

// Writing restarts a lead ahead of the cursor; what was queued past that is
// dropped.
void Resynchronise(MovieSoundStream& stream, int32_t queued) {
    const uint32_t restart = (stream.lastPosition + stream.lead) % stream.size;
    if (queued > static_cast<int32_t>(stream.lead))
        WriteRing(stream, restart, nullptr, static_cast<uint32_t>(queued) - stream.lead);
    stream.writeOffset = restart;
    stream.written = stream.played + stream.lead;
}

bool Open(void* user, uint32_t rate, uint32_t channels) {
    auto& stream = *static_cast<MovieSoundStream*>(user);
    if (!stream.directSound || stream.buffer || channels == 0 || channels > 2 ||
        rate < kLeadsPerSecond)
        return false;
    stream.block = channels * 2;
    dsound::WAVEFORMATEX format{dsound::WAVE_FORMAT_PCM,
                                static_cast<dsound::WORD>(channels),
                                rate,
                                rate * stream.block,
                                static_cast<dsound::WORD>(stream.block),
                                16,
                                0};
    stream.size = rate * stream.block;
    stream.lead = rate / kLeadsPerSecond * stream.block;
    dsound::DSBUFFERDESC description{
        dsound::DSBUFFERDESC_SIZE, dsound::DSBCAPS_GETCURRENTPOSITION2, stream.size, 0, &format,
        dsound::DS3DALG_DEFAULT};
    if (dsound::FAILED(
            stream.directSound->CreateSoundBuffer(&description, &stream.buffer, nullptr)))
        return false;
    stream.lastPosition = stream.played = 0;
    stream.writeOffset = stream.written = stream.lead;
    if (dsound::FAILED(stream.buffer->Play(0, 0, dsound::DSBPLAY_LOOPING))) {
        stream.buffer->Release();
        stream.buffer = nullptr;
        return false;
    }
    return true;
}

// Also called with no samples once per picture, so that what was played is
// silenced when the movie's sound has ended before its pictures.
void Write(void* user, const int16_t* samples, uint32_t frames) {
    auto& stream = *static_cast<MovieSoundStream*>(user);
    if (!stream.buffer) return;
    SilencePlayed(stream);
    if (frames == 0) return;
    const auto queued = static_cast<int32_t>(stream.written - stream.played);
    if (queued < 0 || queued > static_cast<int32_t>(kMostLeadsQueued * stream.lead))
        Resynchronise(stream, queued);
    // What the ring cannot take ahead of the queued samples is dropped.
    const uint32_t room = stream.size - (kMostLeadsQueued + 1) * stream.lead;
    const auto bytes = static_cast<uint32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(frames) * stream.block, room));
    WriteRing(stream, stream.writeOffset, samples, bytes);
    stream.writeOffset = (stream.writeOffset + bytes) % stream.size;
    stream.written += bytes;
}

void Pause(void* user, bool paused) {
    auto& stream = *static_cast<MovieSoundStream*>(user);
    if (!stream.buffer) return;
    if (paused) {
        stream.buffer->Stop();
    } else {
        stream.buffer->Play(0, 0, dsound::DSBPLAY_LOOPING);
    }
}

void Close(void* user) {
    auto& stream = *static_cast<MovieSoundStream*>(user);
    if (!stream.buffer) return;
    stream.buffer->Stop();
    stream.buffer->Release();
    stream.buffer = nullptr;
}

const bink::BinkSoundSink kSink = {&gStream, Open, Write, Pause, Close};

}  // namespace

const bink::BinkSoundSink* MovieSound_Sink(dsound::IDirectSound8* directSound) {
    if (!directSound) return nullptr;
    gStream.directSound = directSound;
    return &kSink;
}

const bink::BinkSoundSink* MovieSound_SinkOfSoundSystem() {
    auto* manager = dynamic_cast<SoundManager*>(gSoundInterface);
    return MovieSound_Sink(manager ? manager->GetDirectSound() : nullptr);
}
