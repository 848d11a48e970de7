/*
 * Keeps the list of open Ogg tracks, applies the music volume and the pause to them, and runs a
 * worker that cleans up after them. Tracks enter the list in OpenStream and leave it through
 * RemoveTrack, which their own Close and destructor call. Their finished records come in through
 * QueueCallback, and Housekeep runs them. streamLock_ guards the list and callbackLock_ the
 * records.
 */
#include "framework/app/music_manager.h"

#include "framework/app/sound_manager.h"
#include "framework/app/thread_messages.h"
#include "framework/services/data_file_system.h"
#include "platform/win32/messages.h"
#include "platform/win32/thread.h"
#include "platform/win32/wait.h"

#include <memory>
#include <vector>

namespace {

constexpr win32::DWORD kWorkerMilliseconds = 100;

}  // namespace

MusicManager::MusicManager() : folder_(GetDataDirectory() + "Sound\\") {}

MusicManager::~MusicManager() {
    // The worker ends first, so that Housekeep cannot delete a track while this loop does.
    ThreadMessages_EndThread(&worker_, workerId_);
    // Nobody can give a track back once the manager is gone: every track
    // goes, held or not (each takes itself off the list).
    CriticalSectionHold hold(streamLock_);
    while (!streams_.empty()) delete streams_.front();
}

bool MusicManager::Start() {
    if (!ThreadMessages_StartWorker(WorkerThread, this, &worker_, &workerId_)) return false;
    if (worker_) win32::SetThreadPriority(worker_, win32::THREAD_PRIORITY_ABOVE_NORMAL);
    return true;
}

dsound::IDirectSound8* MusicManager::GetDirectSound() const {
    // Null under another sound system, in which case Ogg::CreateBuffer fails and no track opens.
    auto* sound = dynamic_cast<SoundManager*>(gSoundInterface);
    return sound ? sound->GetDirectSound() : nullptr;
}

OggInterface* MusicManager::OpenStream(const char* name) {
    if (!name) return nullptr;
    auto track = std::make_unique<Ogg>(this);
    // Opened before streamLock_ is taken, since this decodes up to 16 seconds of sound. A track
    // that fails to open never enters the list.
    if (!track->Open(name, folder_ + name + ".ogg")) return nullptr;
    CriticalSectionHold hold(streamLock_);
    streams_.push_back(track.get());
    return track.release();
}

void MusicManager::SetPaused(bool paused) {
    paused_ = paused;
    CriticalSectionHold hold(streamLock_);
    for (Ogg* track : streams_) track->PauseBuffer(paused);
}

void MusicManager::SetVolume(float volume) {
    // Stored first, because Ogg::SetVolume reads it back through GetVolume. Each track is then
    // given its own volume again just to recompute the mix.
    volume_ = volume;
    CriticalSectionHold hold(streamLock_);
    for (Ogg* track : streams_) track->SetVolume(track->GetVolume());
}

float MusicManager::GetVolume() { return volume_; }

void MusicManager::QueueCallback(const Ogg::FinishedRecord& record) {
    CriticalSectionHold hold(callbackLock_);
    callbacks_.push_back(record);
}

// Called from the track's destructor, so that no record left in the queue points to a deleted
// track.
void MusicManager::DropCallbacks(const Ogg* track) {
    CriticalSectionHold hold(callbackLock_);
    callbacks_.remove_if(
        [track](const Ogg::FinishedRecord& record) { return record.track == track; });
}

void MusicManager::RemoveTrack(Ogg* track) {
    CriticalSectionHold hold(streamLock_);
    streams_.remove(track);
}

size_t MusicManager::TrackCount() {
    CriticalSectionHold hold(streamLock_);
    return streams_.size();
}

void MusicManager::RunWorkerPasses() {
    std::vector<Ogg*> tracks;
    {
        CriticalSectionHold hold(streamLock_);
        tracks.assign(streams_.begin(), streams_.end());
    }
    // Refills come before Housekeep, which may delete a track this copy still points to.
    for (Ogg* track : tracks) track->RunRefillPass();
    Housekeep();
}

void MusicManager::Housekeep() {
    {
        CriticalSectionHold hold(streamLock_);
        for (Ogg* track : streams_) {
            // Playing and paused tracks stay even when nobody holds them; state 1 is stopped.
            if (track->referenceCount <= 0 && track->GetState() == 1) {
                delete track;
                // The deleted track has taken itself off streams_, which invalidates the loop's
                // iterator, so one track goes per pass. Its destructor takes streamLock_ again on
                // this thread, so the lock has to be re-entrant.
                break;
            }
        }
    }
    // Records are taken one at a time, so that a callback which deletes a track still drops that
    // track's later records.
    for (;;) {
        Ogg::FinishedRecord record;
        {
            CriticalSectionHold hold(callbackLock_);
            if (callbacks_.empty()) return;
            record = callbacks_.front();
            callbacks_.pop_front();
        }
        // Not under the lock: the callback may open, play and close tracks.
        record.function(record.track, record.user);
    }
}

win32::DWORD MusicManager::WorkerThread(void* manager) {
    static_cast<MusicManager*>(manager)->RunWorker();
    return 0;
}

void MusicManager::RunWorker() {
    for (;;) {
        // With no handles to wait for, this wakes on a thread message or after 100 ms. Only the
        // timeout does the housekeeping; a false from ThreadMessages_Drain ends the thread.
        const win32::DWORD woken = win32::MsgWaitForMultipleObjects(
            0, nullptr, FALSE, kWorkerMilliseconds, win32::QS_ALLEVENTS);
        if (woken == win32::WAIT_TIMEOUT) {
            Housekeep();
            continue;
        }
        if (!ThreadMessages_Drain()) return;
    }
}

MusicManager* CreateMusicManager() {
    auto manager = std::make_unique<MusicManager>();
    if (!manager->Start()) return nullptr;
    return manager.release();
}
