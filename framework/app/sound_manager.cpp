/*
 * Owns the DirectSound device, its primary buffer and listener, the list of sounds and two worker
 * threads. One thread waits on the streams' events and refills the stream that signalled; the
 * other runs Update at intervals, which deletes finished sounds nobody holds and restores lost
 * buffers. lock_ guards the sound and stream lists that the threads share with callers. Listener
 * and 3D settings are deferred until CommitListener, reached by playing a sound, by SetPaused or
 * by an update pass.
 */
#include "framework/app/sound_manager.h"

#include "engine/core/matrix.h"
#include "framework/app/sound_volume.h"
#include "framework/app/static_sound.h"
#include "framework/app/streamed_sound.h"
#include "framework/app/thread_messages.h"
#include "framework/services/data_file_system.h"
#include "framework/services/frame_timer.h"
#include "platform/win32/messages.h"
#include "platform/win32/thread.h"
#include "platform/win32/timer.h"
#include "platform/win32/wait.h"

#include <algorithm>
#include <memory>

namespace {

constexpr win32::DWORD kUpdateMilliseconds = 200;
// Housekeeping asks a refusing device this often per pass before trying
// again on a later pass.
constexpr int kHousekeepingRestores = 3;
constexpr win32::DWORD kRestoreRetryMilliseconds = 10;
// One slot of the wait is the thread's queue.
constexpr size_t kMostStreamsWaited = win32::MAXIMUM_WAIT_OBJECTS - 1;

// Set once a manager has opened and cleared by its destructor; while it is set CreateSoundManager
// refuses another.
std::atomic<SoundManager*> gLiveManager{nullptr};

}  // namespace

SoundManager::SoundManager() : folder_(GetDataDirectory() + "Sound\\") {}

// The order matters: sounds are stopped and lose their references, the threads end, and a last
// Update on this thread deletes the sounds. Only then are the listener, the primary buffer and the
// device released, since the sounds' destructors still release buffers of that device.
SoundManager::~SoundManager() {
    if (primary_) SetPaused(true);
    {
        CriticalSectionHold hold(lock_);
        for (SoundInstance* sound : sounds_) {
            sound->Stop();
            sound->referenceCount = 0;
        }
    }
    ThreadMessages_EndThread(&notificationThread_, notificationThreadId_);
    ThreadMessages_EndThread(&updateThread_, updateThreadId_);
    Update(0.0f);
    if (listener_) listener_->Release();
    if (primary_) primary_->Release();
    if (directSound_) directSound_->Release();
    SoundManager* self = this;
    // Clears the pointer only if it names this manager; one whose Open failed was never stored
    // there.
    gLiveManager.compare_exchange_strong(self, nullptr);
}

// False at the first step that fails; what was created by then is left to the destructor. The
// threads start last, because they use the objects made before them.
bool SoundManager::Open(win32::HWND window) {
    if (dsound::FAILED(dsound::DirectSoundCreate8(nullptr, &directSound_, nullptr))) return false;
    // Priority level is what allows the primary buffer's format to be set below.
    directSound_->SetCooperativeLevel(window, dsound::DSSCL_PRIORITY);
    dsound::DSBUFFERDESC description{dsound::DSBUFFERDESC_SIZE,
                                     dsound::DSBCAPS_PRIMARYBUFFER | dsound::DSBCAPS_CTRL3D,
                                     0,
                                     0,
                                     nullptr,
                                     dsound::DS3DALG_DEFAULT};
    if (directSound_->CreateSoundBuffer(&description, &primary_, nullptr) != dsound::DS_OK)
        return false;
    dsound::WAVEFORMATEX format{};
    if (dsound::FAILED(primary_->GetFormat(&format, sizeof format, nullptr))) return false;
    // 22050 Hz at 16 bits with the device's own channel count. For stereo a block is 4 bytes and a
    // second 22050 * 4 = 88200. The result of SetFormat is not checked, so a refusal does not fail
    // Open.
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<uint16_t>(format.nChannels * 2);
    format.nAvgBytesPerSec = format.nChannels * 44100u;
    primary_->SetFormat(&format);
    if (dsound::FAILED(primary_->QueryInterface(dsound::IID_IDirectSound3DListener,
                                                reinterpret_cast<void**>(&listener_))))
        return false;
    return ThreadMessages_StartWorker(NotificationThread, this, &notificationThread_,
                                      &notificationThreadId_) &&
           ThreadMessages_StartWorker(UpdateThread, this, &updateThread_, &updateThreadId_);
}

std::string SoundManager::PathOf(const std::string& name) const { return folder_ + name + ".wav"; }

void SoundManager::CommitListener() {
    if (listener_) listener_->CommitDeferredSettings();
}

void SoundManager::Append(SoundInstance* sound) {
    CriticalSectionHold hold(lock_);
    sounds_.push_back(sound);
}

void SoundManager::AddStream(StreamedSound* stream, win32::HANDLE event) {
    {
        CriticalSectionHold hold(lock_);
        // streamEvents_ and streams_ run in parallel: the same index means the same stream, so
        // both change together under one hold of the lock.
        streamEvents_.push_back(event);
        streams_.push_back(stream);
    }
    // The notification thread then waits on the new event too.
    win32::PostThreadMessageA(notificationThreadId_, win32::WM_NULL, 0, 0);
}

// A stream not in the list is ignored. The notification thread may still be waiting with the
// removed event; RefillStreamOf looks events up again and passes over one that is gone.
void SoundManager::RemoveStream(StreamedSound* stream) {
    CriticalSectionHold hold(lock_);
    const auto found = std::find(streams_.begin(), streams_.end(), stream);
    if (found == streams_.end()) return;
    streamEvents_.erase(streamEvents_.begin() + (found - streams_.begin()));
    streams_.erase(found);
}

// True only when the buffer was lost and a Restore no longer reports it so; a buffer that was not
// lost gives false. Its contents do not come back with it, so the caller must write the sound data
// again. The sleep falls between tries: three tries wait 20 ms at most.
bool SoundManager::RestoreBuffer(dsound::IDirectSoundBuffer* buffer, int tries) {
    dsound::DWORD status = 0;
    if (!buffer || dsound::FAILED(buffer->GetStatus(&status)) ||
        !(status & dsound::DSBSTATUS_BUFFERLOST))
        return false;
    for (int i = 0; i < tries; ++i) {
        if (i > 0) win32::Sleep(kRestoreRetryMilliseconds);
        if (buffer->Restore() != dsound::DSERR_BUFFERLOST) return true;
    }
    return false;
}

// One housekeeping pass; the elapsed time is not used.
bool SoundManager::Update(float) {
    dsound::DWORD primaryStatus = 0;
    // While the primary buffer is stopped, as in a pause, the pass is skipped: sounds silenced by
    // the pause would look finished, and those nobody holds would be deleted instead of resumed.
    // Without an update thread the pass goes ahead regardless.
    if (updateThread_ && primary_ && dsound::SUCCEEDED(primary_->GetStatus(&primaryStatus)) &&
        !(primaryStatus & dsound::DSBSTATUS_PLAYING))
        return true;
    SoundInstance* lost = nullptr;
    {
        CriticalSectionHold hold(lock_);
        int32_t index = 1;
        bool refreshed = false;
        for (auto at = sounds_.begin(); at != sounds_.end(); ++index) {
            SoundInstance* sound = *at;
            // Stays 0 when there is no buffer or the status cannot be read, which counts as not
            // playing.
            dsound::DWORD status = 0;
            if (sound->buffer_) sound->buffer_->GetStatus(&status);
            // Both conditions are needed: a sound started by PlayOnce has no reference left but
            // must live until it ends.
            if (sound->referenceCount <= 0 && !(status & dsound::DSBSTATUS_PLAYING)) {
                at = sounds_.erase(at);
                delete sound;
                continue;
            }
            if (!refreshed && index >= roundRobin_) {
                refreshed = true;
                roundRobin_ = (roundRobin_ + 1) % static_cast<int32_t>(sounds_.size());
                // Moves the volume 20 aside and then back, so the buffer ends at its proper
                // attenuation. -600 goes by way of -620; -9990 would fall below the minimum of
                // -10000 and goes by way of -9970.
                const int32_t nudged = sound->attenuation_ - 20 < dsound::DSBVOLUME_MIN
                                           ? sound->attenuation_ + 20
                                           : sound->attenuation_ - 20;
                sound->buffer_->SetVolume(nudged);
                sound->buffer_->SetVolume(sound->attenuation_);
            }
            // Only the first lost sound is handled; others wait for later passes, which keeps a
            // pass short.
            if ((status & dsound::DSBSTATUS_BUFFERLOST) && !lost) lost = sound;
            ++at;
        }
    }
    // Restoring may take a while: not under the lock. Only this thread
    // deletes sounds, so the lost one stays.
    if (lost && RestoreBuffer(lost->buffer_, kHousekeepingRestores)) lost->Reload();
    CommitListener();
    return true;
}

void SoundManager::SetPaused(bool paused) {
    if (primary_) {
        if (paused) {
            primary_->Stop();
        } else {
            primary_->Play(0, 0, dsound::DSBPLAY_LOOPING);
        }
    }
    // The former state is needed because a second pause finds the buffers already stopped and
    // would otherwise forget what was playing.
    const bool wasPaused = paused_.exchange(paused);
    {
        CriticalSectionHold hold(lock_);
        for (SoundInstance* sound : sounds_) {
            if (paused) {
                // Only what was playing when the pause began comes back with the resume.
                if (!wasPaused) sound->pausedPlaying_ = sound->IsPlaying();
                if (sound->buffer_) sound->buffer_->Stop();
                continue;
            }
            // A sound started during the pause is playing here without the mark; it is started
            // again too and has its volume refreshed.
            if (!sound->pausedPlaying_ && !sound->IsPlaying()) continue;
            sound->pausedPlaying_ = false;
            // A stopped DirectSound buffer keeps its position, so the sound goes on from where the
            // pause cut it. It loops if either its own setting or the last PlayLooped asked for
            // it.
            sound->StartBuffer(sound->loop_ || sound->playLooped_);
            SoundVolume_Refresh(sound->buffer_, sound->attenuation_);
        }
    }
    CommitListener();
}

// A name already in the list is answered by a duplicate sharing its data; otherwise the file is
// loaded. Null comes back for a null name or without a device. The caller holds the reference of
// the sound it gets.
SoundInstance* SoundManager::LoadSound(const char* name, bool is3D) {
    if (!name || !directSound_) return nullptr;
    const std::string wanted(name);
    const int32_t hash = SoundName_Hash(wanted);
    {
        CriticalSectionHold hold(lock_);
        // The hash spares most string comparisons, and the name decides. Duplicating under the
        // lock keeps an update pass from deleting the source meanwhile.
        for (SoundInstance* sound : sounds_)
            if (sound->nameHash_ == hash && sound->name_ == wanted) return sound->Duplicate();
    }
    return StaticSound::Load(this, wanted, is3D);
}

StreamedSound* SoundManager::OpenStream(const char* name, bool loop, bool effect) {
    if (!name || !directSound_) return nullptr;
    return StreamedSound::Open(this, name, loop, effect);
}

SoundInstance* SoundManager::PlayOnce(const char* name) {
    SoundInstance* sound = LoadSound(name, false);
    if (!sound) return nullptr;
    sound->Play();
    // Given back only after Play: an unreferenced sound that is not yet playing could be deleted
    // by an update pass. The pointer returned is therefore not a held reference and may go stale
    // once the sound ends.
    --sound->referenceCount;
    return sound;
}

// Like PlayOnce, for a 3D sound. position is three floats, or null to leave the place unset. Place
// and distances are set first, since Play commits them before the buffer starts.
SoundInstance* SoundManager::PlayWith(const char* name, const float* position, float minDistance,
                                      float maxDistance) {
    SoundInstance* sound = LoadSound(name, true);
    if (!sound) return nullptr;
    if (position) {
        const RwVec3 place{position[0], position[1], position[2]};
        sound->SetPosition(&place);
    }
    sound->SetMinDistance(minDistance);
    sound->SetMaxDistance(maxDistance);
    sound->Play();
    --sound->referenceCount;
    return sound;
}

StreamedSound* SoundManager::PlayStream(const char* name, bool loop, bool effect) {
    StreamedSound* stream = OpenStream(name, loop, effect);
    if (!stream) return nullptr;
    if (loop) {
        stream->PlayLooped();
    } else {
        stream->Play();
    }
    // As in PlayOnce, the stream is left to the manager once it is playing.
    --stream->referenceCount;
    return stream;
}

void SoundManager::SetSfxVolume(float volume) {
    sfxVolume_ = volume;
    CriticalSectionHold hold(lock_);
    // Setting each sound's own volume again makes it work out its attenuation from the new master,
    // which must be stored before the walk. Sounds that follow another master come out unchanged.
    for (SoundInstance* sound : sounds_) sound->SetVolume(sound->volume_);
}

void SoundManager::SetMusicVolume(float volume) {
    musicVolume_ = volume;
    CriticalSectionHold hold(lock_);
    for (SoundInstance* sound : sounds_) sound->SetVolume(sound->volume_);
}

float SoundManager::GetSfxVolume() { return sfxVolume_; }

float SoundManager::GetMusicVolume() { return musicVolume_; }

void SoundManager::SetListener(const RwXformMatrix* matrix) {
    if (!listener_ || !matrix) return;
    // x is negated here just as for the sounds, so both stay in one mirrored space: a listener at
    // (5, 0, 2) is placed at (-5, 0, 2).
    listener_->SetPosition(-matrix->pos.x, matrix->pos.y, matrix->pos.z, dsound::DS3D_DEFERRED);
    listener_->SetOrientation(-matrix->at.x, matrix->at.y, matrix->at.z, -matrix->up.x,
                              matrix->up.y, matrix->up.z, dsound::DS3D_DEFERRED);
}

void SoundManager::SetListenerVelocity(const RwVec3* velocity) {
    if (listener_ && velocity)
        listener_->SetVelocity(-velocity->x, velocity->y, velocity->z, dsound::DS3D_DEFERRED);
}

void SoundManager::SetDopplerFactor(float factor) {
    if (listener_) listener_->SetDopplerFactor(factor, dsound::DS3D_DEFERRED);
}

void SoundManager::SetDistanceFactor(float factor) {
    if (listener_) listener_->SetDistanceFactor(factor, dsound::DS3D_DEFERRED);
}

void SoundManager::SetRolloffFactor(float factor) {
    if (listener_) listener_->SetRolloffFactor(factor, dsound::DS3D_DEFERRED);
}

win32::DWORD SoundManager::NotificationThread(void* manager) {
    static_cast<SoundManager*>(manager)->RunNotifications();
    return 0;
}

win32::DWORD SoundManager::UpdateThread(void* manager) {
    static_cast<SoundManager*>(manager)->RunUpdates();
    return 0;
}

// Copies the events under the lock and waits without it, so callers can add and remove streams
// meanwhile. Each round copies afresh, which is how a new stream joins the wait. At most 63 events
// fit beside the thread's message queue.
void SoundManager::RunNotifications() {
    win32::HANDLE events[kMostStreamsWaited];
    for (;;) {
        win32::DWORD count;
        {
            CriticalSectionHold hold(lock_);
            count = static_cast<win32::DWORD>(std::min(streamEvents_.size(), kMostStreamsWaited));
            std::copy_n(streamEvents_.begin(), count, events);
        }
        const win32::DWORD woken = win32::MsgWaitForMultipleObjects(
            count, events, FALSE, win32::INFINITE, win32::QS_ALLEVENTS);
        // The result just past the events means a message: with three streams, 0 to 2 name an
        // event and 3 the queue. A false drain ends the thread.
        if (woken == win32::WAIT_OBJECT_0 + count) {
            if (!ThreadMessages_Drain()) return;
        } else if (woken < win32::WAIT_OBJECT_0 + count) {
            RefillStreamOf(events[woken - win32::WAIT_OBJECT_0]);
        }
    }
}

// The streams may have changed since the wait began: the event tells which.
void SoundManager::RefillStreamOf(win32::HANDLE event) {
    CriticalSectionHold hold(lock_);
    const auto found = std::find(streamEvents_.begin(), streamEvents_.end(), event);
    if (found != streamEvents_.end()) streams_[found - streamEvents_.begin()]->Refill();
}

// Does one round of both threads' work on the calling thread: refills the streams whose events are
// signalled, without waiting, then runs an update pass.
void SoundManager::RunWorkerPasses() {
    std::vector<win32::HANDLE> events;
    {
        CriticalSectionHold hold(lock_);
        events = streamEvents_;
    }
    for (const win32::HANDLE event : events)
        if (win32::WaitForSingleObject(event, 0) == win32::WAIT_OBJECT_0) RefillStreamOf(event);
    Update(0.0f);
}

void SoundManager::RunUpdates() {
    std::unique_ptr<FrameTimer> timer(CreateFrameTimer());
    for (;;) {
        // With no handles to wait for, this ends either by the timeout, which is the beat of the
        // housekeeping, or by a message, which may tell the thread to end.
        const win32::DWORD woken = win32::MsgWaitForMultipleObjects(
            0, nullptr, FALSE, kUpdateMilliseconds, win32::QS_ALLEVENTS);
        if (woken == win32::WAIT_TIMEOUT) {
            Update(timer ? timer->Elapsed() : 0.0f);
        } else if (!ThreadMessages_Drain()) {
            return;
        }
    }
}

SoundManager* CreateSoundManager(win32::HWND window) {
    // One manager at a time.
    if (gLiveManager.load()) return nullptr;
    auto manager = std::make_unique<SoundManager>();
    // On failure the unique pointer destroys the half-opened manager. On success the caller
    // becomes the owner and deletes it.
    if (!manager->Open(window)) return nullptr;
    gLiveManager = manager.get();
    return manager.release();
}
