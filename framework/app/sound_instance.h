#pragma once

// One sound of the sound manager, static or streamed: its buffer, its own
// volume on top of the master volume, and the public reference count by
// which callers keep it alive.

#include "engine/core/released_by.h"
#include "platform/dsound/dsound.h"

#include <atomic>
#include <cstdint>
#include <string>

struct RwVec3;
class SoundManager;

class SoundInstance {
public:
    using WrapCallback = void (*)();

    virtual ~SoundInstance();
    // A new sound sharing this one's sound data, or null.
    virtual SoundInstance* Duplicate() = 0;
    virtual void Play();
    virtual void PlayLooped();
    virtual void Stop();
    virtual bool IsPlaying();
    virtual void SetVolume(float volume);
    virtual float GetVolume();
    virtual const char* GetName();
    virtual void SetPosition(const RwVec3* position);
    virtual void SetVelocity(const RwVec3* velocity);
    virtual void SetMinDistance(float distance);
    virtual void SetMaxDistance(float distance);
    virtual void SetPan(float pan);
    virtual int32_t GetFrequency();
    virtual void SetFrequency(int32_t frequency);
    virtual void SetWrapCallback(WrapCallback callback);

    // A caller keeping the sound holds one reference; the manager deletes a
    // sound with none once it is not playing.
    std::atomic<int32_t> referenceCount{1};

protected:
    friend class SoundManager;

    SoundInstance(SoundManager* manager, const std::string& name);

    // Writes the sound data again after the buffer was lost and restored.
    virtual bool Reload() = 0;
    // The master volume this sound follows.
    virtual float MasterVolume();
    // Starts the buffer at its position, looping when asked.
    void StartBuffer(bool looping);

    float volume_ = 1.0f;
    std::string name_;
    int32_t nameHash_;
    SoundManager* manager_;
    dsound::IDirectSoundBuffer* buffer_ = nullptr;
    dsound::IDirectSound3DBuffer* buffer3D_ = nullptr;
    WrapCallback wrapCallback_ = nullptr;
    int32_t attenuation_ = 0;
    bool playLooped_ = false;
    bool loop_ = false;
    // Playing when the manager paused: restarted by the resume.
    bool pausedPlaying_ = false;
};

// Stops the sound and drops the holder's reference; the holder is left null.
void SoundInstance_Release(SoundInstance*& sound);
// A held reference, released with the holder.
using SoundOwner = ReleasedBy<SoundInstance, &SoundInstance_Release>;

// The sum of the name's characters as signed bytes.
int32_t SoundName_Hash(const std::string& name);
