/*
 * Plays an Ogg Vorbis file through a looping DirectSound buffer that is refilled while it plays.
 * Open creates the buffer, decodes it full and starts the refill thread. DirectSound then sets
 * event_ at each segment's end, and OnNotification has RefillSegment and Decode overwrite a
 * segment already played. When the whole track has been heard, the finished callback goes to the
 * manager's queue. state_ is 0 without a ready buffer, 1 stopped, 2 paused and 3 playing;
 * trackLock_ keeps control calls and refills apart.
 */
#include "framework/app/ogg.h"

#include "framework/app/music_manager.h"
#include "framework/app/play_cursor.h"
#include "framework/app/sound_volume.h"
#include "framework/app/thread_messages.h"
#include "framework/services/load_failures.h"
#include "platform/win32/event.h"
#include "platform/win32/messages.h"
#include "platform/win32/path.h"
#include "platform/win32/thread.h"
#include "platform/win32/wait.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The notification flag is needed for the IDirectSoundNotify that CreateBuffer asks for, and the
// volume flag for setting the buffer's volume.
constexpr dsound::DWORD kMusicFlags = dsound::DSBCAPS_CTRLFREQUENCY | dsound::DSBCAPS_CTRLVOLUME |
                                      dsound::DSBCAPS_CTRLPOSITIONNOTIFY |
                                      dsound::DSBCAPS_GETCURRENTPOSITION2;

// These four adapt stdio to the void* source that vorbisfile passes to its callbacks.
size_t ReadBytes(void* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

int SeekFile(void* file, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<std::FILE*>(file), static_cast<off_t>(offset), whence);
}

int CloseFile(void* file) { return std::fclose(static_cast<std::FILE*>(file)); }

long TellFile(void* file) { return std::ftell(static_cast<std::FILE*>(file)); }

constexpr ov_callbacks kFileCallbacks{ReadBytes, SeekFile, CloseFile, TellFile};

}  // namespace

// The header only forward-declares OggVorbis_File, so the decoder is made, and in the destructor
// destroyed, here where the type is complete.
Ogg::Ogg(MusicManager* manager) : manager_(manager), decoder_(std::make_unique<OggVorbis_File>()) {}

// Close ends the refill thread first, so no new record can be queued after DropCallbacks.
// RemoveTrack is repeated because Close returns early for a track that is not open.
Ogg::~Ogg() {
    Close();
    manager_->RemoveTrack(this);
    manager_->DropCallbacks(this);
}

bool Ogg::Open(const std::string& name, const std::string& path) {
    std::FILE* file = std::fopen(win32::ResolvePath(path.c_str()).c_str(), "rb");
    if (!file) {
        ReportLoadFailure("music", path, "it is missing or cannot be opened");
        return false;
    }
    if (ov_open_callbacks(file, decoder_.get(), nullptr, 0, kFileCallbacks) != 0) {
        // After a failed ov_open_callbacks the file still belongs to the caller.
        std::fclose(file);
        ReportLoadFailure("music", path, "it is no Ogg Vorbis file");
        return false;
    }
    // From here on ov_clear closes the file.
    decoderOpen_ = true;
    if (!CreateBuffer()) {
        ov_clear(decoder_.get());
        decoderOpen_ = false;
        return false;
    }
    name_ = name;
    // Done before the refill thread exists, so the decoder and buffer need no lock yet.
    DecodeAhead();
    if (!ThreadMessages_StartWorker(RefillThread, this, &refillThread_, &refillThreadId_)) {
        ReleaseBuffer();
        ov_clear(decoder_.get());
        decoderOpen_ = false;
        return false;
    }
    if (refillThread_) win32::SetThreadPriority(refillThread_, win32::THREAD_PRIORITY_ABOVE_NORMAL);
    SetVolume(1.0f);
    state_ = 1;
    return true;
}

bool Ogg::CreateBuffer() {
    dsound::IDirectSound8* device = manager_->GetDirectSound();
    const vorbis_info* info = ov_info(decoder_.get(), -1);
    if (!device || !info || info->channels < 1 || info->channels > 2 || info->rate <= 0)
        return false;
    const auto channels = static_cast<uint16_t>(info->channels);
    const auto rate = static_cast<uint32_t>(info->rate);
    format_ = {dsound::WAVE_FORMAT_PCM,
               channels,
               rate,
               rate * channels * 2u,
               static_cast<uint16_t>(channels * 2),
               16,
               18};
    const ogg_int64_t samples = ov_pcm_total(decoder_.get(), -1);
    // 16-bit samples take 2 bytes per channel: 20 seconds of 44100 Hz stereo are 882000 samples
    // and 3528000 bytes. An unknown length counts as 0.
    const ogg_int64_t bytes = samples > 0 ? samples * 2 * channels : 0;
    totalSize_ =
        static_cast<uint32_t>(std::min<ogg_int64_t>(bytes, std::numeric_limits<uint32_t>::max()));
    // Two seconds of sound: 44100 Hz stereo is 176400 bytes a second, so a segment is 352800 bytes
    // and the ring of 8 is 2822400.
    segmentSize_ = 2 * format_.nAvgBytesPerSec;
    bufferSize_ = kSegments * segmentSize_;
    dsound::WAVEFORMATEX bufferFormat = format_;
    dsound::DSBUFFERDESC description{
        dsound::DSBUFFERDESC_SIZE, kMusicFlags, bufferSize_, 0, &bufferFormat,
        dsound::DS3DALG_DEFAULT};
    if (dsound::FAILED(device->CreateSoundBuffer(&description, &buffer_, nullptr))) return false;
    // An auto-reset event, kept when Rewind makes a new buffer, because the running refill thread
    // waits on this handle.
    if (!event_) event_ = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    dsound::IDirectSoundNotify* notify = nullptr;
    if (!event_ || dsound::FAILED(buffer_->QueryInterface(dsound::IID_IDirectSoundNotify,
                                                          reinterpret_cast<void**>(&notify)))) {
        ReleaseBuffer();
        return false;
    }
    dsound::DSBPOSITIONNOTIFY positions[kSegments];
    // Each position is the last byte of a segment, 352799 and 705599 for the first two in that
    // example. All share one event, so OnNotification has to ask for the cursor to learn where
    // playback is.
    for (uint32_t k = 1; k <= kSegments; ++k) positions[k - 1] = {k * segmentSize_ - 1, event_};
    const bool notified = dsound::SUCCEEDED(notify->SetNotificationPositions(kSegments, positions));
    notify->Release();
    if (!notified) {
        ReleaseBuffer();
        return false;
    }
    nextWrite_ = 0;
    bytesPlayed_ = 0;
    lastPlayPosition_ = 0;
    silence_ = false;
    return true;
}

void Ogg::ReleaseBuffer() {
    if (!buffer_) return;
    buffer_->Stop();
    buffer_->Release();
    buffer_ = nullptr;
}

// Fills the region by repeated ov_read calls, as each may return less than asked. At the end of
// the data a looping track seeks to its start and reads on; otherwise silence_ is set and the
// rest, like later regions, becomes zeros.
bool Ogg::Decode(uint8_t* region, uint32_t bytes, uint32_t* written) {
    uint32_t at = 0;
    bool emptyBefore = false;
    while (at < bytes) {
        if (silence_) {
            std::memset(region + at, 0, bytes - at);
            at = bytes;
            break;
        }
        int section = 0;
        // Asks for little-endian, 2-byte, signed samples, to match format_.
        const long count = ov_read(decoder_.get(), reinterpret_cast<char*>(region + at),
                                   static_cast<int>(bytes - at), 0, 2, 1, &section);
        if (count < 0) {
            *written = at;
            return false;
        }
        if (count > 0) {
            at += static_cast<uint32_t>(count);
            emptyBefore = false;
            continue;
        }
        dataEnded_ = true;
        // Two empty reads in a row: the track holds nothing to loop.
        if (loop_ && !emptyBefore) {
            ov_time_seek(decoder_.get(), 0.0);
            emptyBefore = true;
        } else {
            silence_ = true;
        }
    }
    *written = at;
    return true;
}

void Ogg::RefillSegment() {
    void* regions[2] = {};
    dsound::DWORD sizes[2] = {};
    // The lock gives a second region when the segment runs past the end of the ring.
    if (dsound::FAILED(buffer_->Lock(nextWrite_, segmentSize_, &regions[0], &sizes[0], &regions[1],
                                     &sizes[1], 0)))
        return;
    uint32_t total = 0;
    for (int i = 0; i < 2 && regions[i]; ++i) {
        uint32_t written = 0;
        const bool decoded = Decode(static_cast<uint8_t*>(regions[i]), sizes[i], &written);
        total += written;
        if (!decoded) break;
    }
    buffer_->Unlock(regions[0], sizes[0], regions[1], sizes[1]);
    // Advances only by what was decoded, so after an error the next refill continues where this
    // one stopped.
    nextWrite_ = (nextWrite_ + total) % bufferSize_;
    PlayCursor_Count(buffer_, bufferSize_, &lastPlayPosition_, &bytesPlayed_);
}

void Ogg::DecodeAhead() {
    // Eight full segments bring nextWrite_ back to 0, the segment that is played first and so is
    // free first.
    for (uint32_t i = 0; i < kSegments; ++i) RefillSegment();
}

win32::DWORD Ogg::RefillThread(void* track) {
    static_cast<Ogg*>(track)->RunRefills();
    return 0;
}

void Ogg::RunRefills() {
    for (;;) {
        const win32::DWORD woken = win32::MsgWaitForMultipleObjects(
            1, &event_, FALSE, win32::INFINITE, win32::QS_ALLEVENTS);
        // Index 0 is event_; the index after the last handle means a thread message, and a false
        // from the drain ends the thread.
        if (woken == win32::WAIT_OBJECT_0 + 1) {
            if (!ThreadMessages_Drain()) return;
        } else if (woken == win32::WAIT_OBJECT_0) {
            OnNotification();
        }
    }
}

void Ogg::RunRefillPass() {
    // The zero timeout only polls, and a successful wait resets the event, so each signal is
    // handled once.
    if (event_ && win32::WaitForSingleObject(event_, 0) == win32::WAIT_OBJECT_0) OnNotification();
}

void Ogg::OnNotification() {
    FinishedRecord finished{this, nullptr, nullptr};
    {
        CriticalSectionHold hold(trackLock_);
        // The track may have been stopped or paused between the signal and taking the lock.
        if (state_ != 3 || !buffer_) return;
        dsound::DWORD cursor = 0;
        if (dsound::FAILED(buffer_->GetCurrentPosition(&cursor, nullptr))) return;
        // The cursor inside the segment about to be written: nothing to do yet.
        if (cursor >= nextWrite_ && cursor <= nextWrite_ + segmentSize_) return;
        RefillSegment();
        // The data ends in the decoder up to 16 seconds before it is heard, so the bytes played
        // must reach the total as well. The 20-second example finishes at 3528000 bytes. A looping
        // track gets here on each round and plays on.
        if (dataEnded_ && bytesPlayed_ >= totalSize_) {
            // Stop takes trackLock_ again, so the lock has to be re-entrant.
            if (!loop_) Stop();
            bytesPlayed_ = 0;
            dataEnded_ = false;
            finished = finished_;
        }
    }
    // Queued after trackLock_ is released; the callback itself runs from MusicManager::Housekeep,
    // not on this thread.
    if (finished.function) manager_->QueueCallback(finished);
}

const char* Ogg::GetName() { return name_.c_str(); }

bool Ogg::Play(bool loop) {
    CriticalSectionHold hold(trackLock_);
    loop_ = loop;
    // The look-ahead of a short track ended in silence before looping was
    // asked for: decode it again from the start, looping.
    if (loop && silence_ && buffer_) {
        buffer_->Stop();
        ov_time_seek(decoder_.get(), 0.0);
        silence_ = false;
        dataEnded_ = false;
        nextWrite_ = bytesPlayed_ = lastPlayPosition_ = 0;
        buffer_->SetCurrentPosition(0);
        DecodeAhead();
        if (state_ == 3) buffer_->Play(0, 0, dsound::DSBPLAY_LOOPING);
    }
    if (state_ != 3 && buffer_) {
        // The buffer always loops, since it is a ring; whether the track repeats is decided by
        // loop_ in Decode. Playback goes on from where Pause or Stop left the cursor.
        buffer_->Play(0, 0, dsound::DSBPLAY_LOOPING);
        state_ = 3;
    }
    return true;
}

bool Ogg::Pause() {
    CriticalSectionHold hold(trackLock_);
    if (state_ != 2 && buffer_) {
        buffer_->Stop();
        state_ = 2;
    }
    return true;
}

bool Ogg::Stop() {
    CriticalSectionHold hold(trackLock_);
    if (state_ != 1 && buffer_) {
        buffer_->Stop();
        state_ = 1;
    }
    return true;
}

bool Ogg::Close() {
    if (!decoderOpen_) return true;
    // Not under the track lock: the refill thread may be waiting for it.
    ThreadMessages_EndThread(&refillThread_, refillThreadId_);
    {
        // The refill thread is gone by now, so the event it waited on can be closed.
        CriticalSectionHold hold(trackLock_);
        ReleaseBuffer();
        ov_clear(decoder_.get());
        decoderOpen_ = false;
        if (event_) win32::CloseHandle(event_);
        event_ = nullptr;
        state_ = 0;
    }
    // Called after trackLock_ is released: the manager takes streamLock_ and then trackLock_ in
    // SetPaused and SetVolume, and the opposite order here could deadlock.
    manager_->RemoveTrack(this);
    return true;
}

// Starts over with a new buffer, whose creation also clears the play counts and silence_. The
// track ends up stopped even if it was playing, so the caller has to Play it again. If the buffer
// cannot be made, the state stays 0.
bool Ogg::Rewind() {
    CriticalSectionHold hold(trackLock_);
    if (!decoderOpen_) return false;
    state_ = 0;
    ov_time_seek(decoder_.get(), 0.0);
    dataEnded_ = false;
    ReleaseBuffer();
    if (!CreateBuffer()) return false;
    DecodeAhead();
    // The new buffer starts at full volume.
    SetVolume(volume_);
    state_ = 1;
    return true;
}

bool Ogg::IsLooping() { return loop_; }

int Ogg::GetState() { return state_; }

void Ogg::SetVolume(float volume) {
    CriticalSectionHold hold(trackLock_);
    volume_ = volume;
    // The manager's music volume and the track's own are combined here. The result is kept because
    // PauseBuffer applies it again on resuming.
    attenuation_ = SoundVolume_Attenuation(manager_->GetVolume(), volume);
    SoundVolume_Apply(buffer_, attenuation_, manager_->IsPaused());
}

float Ogg::GetVolume() { return volume_; }

// A null callback turns the report off, as OnNotification queues only records with a function.
void Ogg::SetFinishedCallback(FinishedCallback callback, void* user) {
    CriticalSectionHold hold(trackLock_);
    finished_ = {this, callback, user};
}

void Ogg::PauseBuffer(bool paused) {
    CriticalSectionHold hold(trackLock_);
    if (!buffer_) return;
    if (paused) {
        buffer_->Stop();
    } else if (state_ == 3) {
        // Only a track that was playing restarts; one paused or stopped by its own calls stays
        // silent when the manager's pause ends.
        buffer_->Play(0, 0, dsound::DSBPLAY_LOOPING);
        SoundVolume_Refresh(buffer_, attenuation_);
    }
}
