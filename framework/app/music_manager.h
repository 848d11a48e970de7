#pragma once

// The music manager: every open track, one music volume, the pause with
// the application, and a worker thread that deletes the tracks nobody holds
// and runs the finished callbacks the tracks queue.

#include "framework/app/ogg.h"
#include "framework/app/sound_interfaces.h"
#include "framework/services/critical_section.h"

#include <atomic>
#include <list>
#include <string>

class MusicManager : public MusicInterface {
public:
    MusicManager();
    ~MusicManager() override;

    OggInterface* OpenStream(const char* name) override;
    void SetPaused(bool paused) override;
    void SetVolume(float volume) override;
    float GetVolume() override;

    // Starts the worker; false when it cannot be started.
    bool Start();

    bool IsPaused() const { return paused_; }
    // For the tracks: the device of the sound manager, null with the
    // silent sound system.
    dsound::IDirectSound8* GetDirectSound() const;
    void QueueCallback(const Ogg::FinishedRecord& record);
    // Drops the queued records of a track being deleted.
    void DropCallbacks(const Ogg* track);
    void RemoveTrack(Ogg* track);
    size_t TrackCount();

    // One pass of the worker: deletes the first released stopped track and
    // runs the queued callbacks.
    void Housekeep();
    // For workers run by the caller: each track's refill pass, then the
    // worker's.
    void RunWorkerPasses();

private:
    static win32::DWORD WorkerThread(void* manager);
    void RunWorker();

    std::atomic<float> volume_{1.0f};
    CriticalSection streamLock_;
    CriticalSection callbackLock_;
    std::list<Ogg*> streams_;
    std::list<Ogg::FinishedRecord> callbacks_;
    std::string folder_;
    win32::HANDLE worker_ = nullptr;
    win32::DWORD workerId_ = 0;
    std::atomic<bool> paused_{false};
};

// A new manager with its worker running; null when the worker cannot start.
MusicManager* CreateMusicManager();
