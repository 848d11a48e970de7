#pragma once

// The silent sound object, installed when no sound device opens.

#include "framework/app/sound_interfaces.h"

class NullSoundManager : public SoundInterface {
public:
    bool Update(float dt) override;
    void SetPaused(bool paused) override;
    // The methods that return a sound or a stream give null for each name, so callers must test
    // the pointer before using it.
    SoundInstance* LoadSound(const char* name, bool is3D) override;
    StreamedSound* OpenStream(const char* name, bool loop, bool effect) override;
    SoundInstance* PlayOnce(const char* name) override;
    SoundInstance* PlayWith(const char* name, const float* position, float minDistance,
                            float maxDistance) override;
    StreamedSound* PlayStream(const char* name, bool loop, bool effect) override;
    void SetSfxVolume(float volume) override;
    void SetMusicVolume(float volume) override;
    // Always 0, not the last volume set.
    float GetSfxVolume() override;
    float GetMusicVolume() override;
    void SetListener(const RwXformMatrix* matrix) override;
    void SetListenerVelocity(const RwVec3* velocity) override;
    void SetDopplerFactor(float factor) override;
    void SetDistanceFactor(float factor) override;
    void SetRolloffFactor(float factor) override;
};
