#pragma once

// The abstract sound and music objects the shell creates, pauses and sets
// the volumes of: the sound manager (or the silent one) and the music
// manager with its tracks.

#include <atomic>
#include <cstdint>

struct RwXformMatrix;
struct RwVec3;
class SoundInstance;
class StreamedSound;

class SoundInterface {
public:
    virtual ~SoundInterface() = default;
    virtual bool Update(float dt) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual SoundInstance* LoadSound(const char* name, bool is3D) = 0;
    virtual StreamedSound* OpenStream(const char* name, bool loop, bool effect) = 0;
    virtual SoundInstance* PlayOnce(const char* name) = 0;
    virtual SoundInstance* PlayWith(const char* name, const float* position, float minDistance,
                                    float maxDistance) = 0;
    virtual StreamedSound* PlayStream(const char* name, bool loop, bool effect) = 0;
    virtual void SetSfxVolume(float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float GetSfxVolume() = 0;
    virtual float GetMusicVolume() = 0;
    virtual void SetListener(const RwXformMatrix* matrix) = 0;
    virtual void SetListenerVelocity(const RwVec3* velocity) = 0;
    virtual void SetDopplerFactor(float factor) = 0;
    virtual void SetDistanceFactor(float factor) = 0;
    virtual void SetRolloffFactor(float factor) = 0;
};

class OggInterface {
public:
    using FinishedCallback = void (*)(OggInterface* track, void* user);

    virtual ~OggInterface() = default;
    virtual const char* GetName() = 0;
    virtual bool Play(bool loop) = 0;
    virtual bool Pause() = 0;
    virtual bool Stop() = 0;
    virtual bool Close() = 0;
    virtual bool Rewind() = 0;
    virtual bool IsLooping() = 0;
    // 0 closed, 1 stopped, 2 paused, 3 playing.
    virtual int GetState() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    virtual void SetFinishedCallback(FinishedCallback callback, void* user) = 0;

    // A holder keeps one reference and gives it back by decrementing it; the
    // music manager deletes a stopped track that nobody holds.
    std::atomic<int32_t> referenceCount{1};
};

class MusicInterface {
public:
    virtual ~MusicInterface() = default;
    virtual OggInterface* OpenStream(const char* name) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
};

// The program-wide sound and music objects, owned by the application.
extern SoundInterface* gSoundInterface;
extern MusicInterface* gMusicManager;
