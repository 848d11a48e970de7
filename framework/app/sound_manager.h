#pragma once

// The sound manager over the sound device: sounds played by name from the
// data directory's "Sound" folder, the listener, the pause while the
// application is inactive and the effects and music master volumes. A
// notification thread refills the streams; an update thread deletes
// finished sounds, refreshes volumes and restores lost buffers.

#include "framework/app/sound_interfaces.h"
#include "framework/app/wave_file.h"
#include "framework/services/critical_section.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/window.h"

#include <atomic>
#include <list>
#include <string>
#include <vector>

class SoundInstance;
class StreamedSound;

class SoundManager : public SoundInterface {
public:
    SoundManager();
    ~SoundManager() override;

    // Opens the device, the primary buffer and the listener and starts the
    // two threads; false when any of them fails.
    bool Open(win32::HWND window);

    bool Update(float dt) override;
    void SetPaused(bool paused) override;
    SoundInstance* LoadSound(const char* name, bool is3D) override;
    StreamedSound* OpenStream(const char* name, bool loop, bool effect) override;
    SoundInstance* PlayOnce(const char* name) override;
    SoundInstance* PlayWith(const char* name, const float* position, float minDistance,
                            float maxDistance) override;
    StreamedSound* PlayStream(const char* name, bool loop, bool effect) override;
    void SetSfxVolume(float volume) override;
    void SetMusicVolume(float volume) override;
    float GetSfxVolume() override;
    float GetMusicVolume() override;
    void SetListener(const RwXformMatrix* matrix) override;
    void SetListenerVelocity(const RwVec3* velocity) override;
    void SetDopplerFactor(float factor) override;
    void SetDistanceFactor(float factor) override;
    void SetRolloffFactor(float factor) override;

    // The device, for the music tracks and the movie's sound.
    dsound::IDirectSound8* GetDirectSound() const { return directSound_; }

    // For the sounds:
    bool IsPaused() const { return paused_; }
    void CommitListener();
    CriticalSection& Lock() { return lock_; }
    // The folder + name + ".wav".
    std::string PathOf(const std::string& name) const;
    // The reader the static sounds share: used under Lock().
    WaveFile& SharedWaveFile() { return sharedWave_; }
    // Appends to the sound list under the lock.
    void Append(SoundInstance* sound);
    // Registers a stream and its event for the notification thread.
    void AddStream(StreamedSound* stream, win32::HANDLE event);
    void RemoveStream(StreamedSound* stream);

    // For workers run by the caller: the notification thread's refills of
    // the streams whose notifications are set, then the update thread's pass.
    void RunWorkerPasses();

    // Calls Restore on a lost buffer at most tries times, 10 ms apart;
    // true when it was lost and is restored (its contents are to be written
    // again).
    static bool RestoreBuffer(dsound::IDirectSoundBuffer* buffer, int tries);

private:
    static win32::DWORD NotificationThread(void* manager);
    static win32::DWORD UpdateThread(void* manager);
    void RunNotifications();
    void RunUpdates();
    void RefillStreamOf(win32::HANDLE event);

    std::atomic<float> musicVolume_{1.0f};
    std::atomic<float> sfxVolume_{1.0f};
    dsound::IDirectSound8* directSound_ = nullptr;
    dsound::IDirectSoundBuffer* primary_ = nullptr;
    dsound::IDirectSound3DListener* listener_ = nullptr;
    std::list<SoundInstance*> sounds_;
    std::string folder_;
    win32::HANDLE updateThread_ = nullptr;
    win32::DWORD updateThreadId_ = 0;
    win32::HANDLE notificationThread_ = nullptr;
    win32::DWORD notificationThreadId_ = 0;
    int32_t roundRobin_ = 0;
    CriticalSection lock_;
    std::vector<win32::HANDLE> streamEvents_;
    std::vector<StreamedSound*> streams_;
    std::atomic<bool> paused_{true};
    WaveFile sharedWave_;
};

// The manager, opened; null on a second call or when it cannot open.
SoundManager* CreateSoundManager(win32::HWND window);
