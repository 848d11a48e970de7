#pragma once

// The software mixer behind one DirectSound object: every secondary buffer's
// voice, the listener, and the pause that the primary buffer's Play and
// Stop switch. SDL's audio callback calls Mix; tests call it themselves.

#include "platform/dsound/dsound.h"

#include <memory>
#include <mutex>
#include <vector>

namespace dsound {

inline constexpr DWORD kMixRate = 22050;

// One secondary buffer as the mixer sees it, guarded by the mixer's lock.
struct BufferVoice {
    // Shared with duplicates.
    std::shared_ptr<std::vector<uint8_t>> data;
    WAVEFORMATEX format{};
    DWORD flags = 0;
    uint64_t position = 0;  // frames, 32.32 fixed point
    DWORD frequency = 0;
    LONG volume = DSBVOLUME_MAX;
    LONG pan = DSBPAN_CENTER;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    int32_t refusedRestores = 0;
    std::vector<DSBPOSITIONNOTIFY> notifications;
    DS3DBUFFER applied{};
    DS3DBUFFER deferred{};
};

class Mixer {
public:
    Mixer();

    std::mutex& Lock() { return lock_; }

    // Under Lock():
    void Add(BufferVoice* voice);
    void Remove(BufferVoice* voice);
    void SetRunning(bool running) { running_ = running; }
    bool Running() const { return running_; }
    DS3DLISTENER& AppliedListener() { return applied_; }
    DS3DLISTENER& DeferredListener() { return deferred_; }
    // Applies the deferred listener and every voice's deferred 3D settings.
    void CommitDeferred();
    // Stops a voice, setting its stop notifications.
    static void StopVoice(BufferVoice* voice);

    // Takes the lock. Writes frames stereo 16-bit frames at kMixRate.
    void Mix(int16_t* out, uint32_t frames);

private:
    void MixVoice(BufferVoice* voice, uint32_t frames);

    std::mutex lock_;
    std::vector<BufferVoice*> voices_;
    std::vector<float> mix_;
    bool running_ = false;
    DS3DLISTENER applied_{};
    DS3DLISTENER deferred_{};
};

}  // namespace dsound
