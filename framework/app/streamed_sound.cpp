/*
 * Plays a long wave file through a looping ring buffer that is rewritten piece by piece. Open
 * checks the format, sizes and fills the ring, sets a notification at the end of each segment and
 * then registers the stream with the manager. From then on Refill writes the segment at nextWrite_
 * and moves on by one. Stream does the file reading for both the first fill and the refills, with
 * readOffset_ as the shared position in the data.
 */
#include "framework/app/streamed_sound.h"

#include "framework/app/play_cursor.h"
#include "framework/app/sound_manager.h"
#include "framework/services/load_failures.h"
#include "platform/win32/event.h"

#include <cstring>
#include <new>

namespace {

constexpr dsound::DWORD kStreamFlags = dsound::DSBCAPS_CTRLFREQUENCY | dsound::DSBCAPS_CTRLVOLUME |
                                       dsound::DSBCAPS_CTRLPOSITIONNOTIFY |
                                       dsound::DSBCAPS_GETCURRENTPOSITION2;

}  // namespace

StreamedSound::StreamedSound(SoundManager* manager, const std::string& name, bool effect)
    : SoundInstance(manager, name), effect_(effect) {
    // Set whatever loop value Open receives; whether refills start the file over depends on
    // playLooped_ instead.
    loop_ = true;
}

StreamedSound::~StreamedSound() {
    // Unregistered before the event is closed, so the manager does not keep a closed handle. A
    // stream that failed earlier in Open was not registered and skips this.
    if (registered_) manager_->RemoveStream(this);
    if (event_) {
        // The notification thread may be waiting on it.
        win32::SetEvent(event_);
        win32::CloseHandle(event_);
    }
}

StreamedSound* StreamedSound::Open(SoundManager* manager, const std::string& name, bool loop,
                                   bool effect) {
    std::unique_ptr<StreamedSound> stream(new (std::nothrow) StreamedSound(manager, name, effect));
    if (!stream) return nullptr;
    stream->wave_ = std::make_unique<WaveFile>();
    WaveFile& wave = *stream->wave_;
    uint8_t stored[kWaveFormatBytes];
    if (wave.Open(manager->PathOf(name).c_str()) != 0 || !wave.GetFormat(stored)) {
        ReportLoadFailure("sound", manager->PathOf(name), "it is missing or no wave file");
        return nullptr;
    }
    const dsound::WAVEFORMATEX format = WaveFormat_Decode(stored);
    // A file without samples could never fill a segment when looped.
    if (const char* why = WaveFormat_WhySilent(format, wave.DataSize())) {
        ReportLoadFailure("sound", manager->PathOf(name), why);
        return nullptr;
    }
    const uint64_t block = format.nBlockAlign;
    // Rounded down to whole sample blocks, in 64 bits so the product cannot overflow. At 44100 Hz
    // with 4-byte blocks, 66150 bytes become 66148, and the ring is 529184.
    const uint64_t segment = block * format.nSamplesPerSec * 3 / 8 / block * block;
    if (segment == 0 || segment * kSegments > dsound::DSBSIZE_MAX) return nullptr;
    stream->format_ = format;
    stream->segmentSize_ = static_cast<uint32_t>(segment);
    stream->bufferSize_ = static_cast<uint32_t>(segment * kSegments);
    stream->dataSize_ = wave.DataSize();
    dsound::WAVEFORMATEX bufferFormat = format;
    dsound::DSBUFFERDESC description{
        dsound::DSBUFFERDESC_SIZE, kStreamFlags, stream->bufferSize_, 0, &bufferFormat,
        dsound::DS3DALG_DEFAULT};
    if (dsound::FAILED(
            manager->GetDirectSound()->CreateSoundBuffer(&description, &stream->buffer_, nullptr)))
        return nullptr;
    if (!stream->FillWhole(loop)) return nullptr;
    stream->buffer_->SetCurrentPosition(0);

    // Auto-reset and initially unset; all segment positions share this one event, so Refill has to
    // work out from the play cursor whether to write.
    stream->event_ = win32::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    dsound::IDirectSoundNotify* notify = nullptr;
    if (!stream->event_ || dsound::FAILED(stream->buffer_->QueryInterface(
                               dsound::IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify))))
        return nullptr;
    dsound::DSBPOSITIONNOTIFY positions[kSegments];
    // Each position is the last byte of a segment: with 66148-byte segments, 66147 for the first
    // and 529183 for the last.
    for (uint32_t k = 0; k < kSegments; ++k)
        positions[k] = {(k + 1) * stream->segmentSize_ - 1, stream->event_};
    const bool notified = dsound::SUCCEEDED(notify->SetNotificationPositions(kSegments, positions));
    notify->Release();
    if (!notified) return nullptr;

    manager->AddStream(stream.get(), stream->event_);
    stream->registered_ = true;
    stream->SetVolume(1.0f);
    manager->Append(stream.get());
    manager->CommitListener();
    return stream.release();
}

SoundInstance* StreamedSound::Duplicate() { return nullptr; }

float StreamedSound::MasterVolume() {
    return effect_ ? manager_->GetSfxVolume() : manager_->GetMusicVolume();
}

void StreamedSound::WriteSilence(uint8_t* region, uint32_t bytes) const {
    // 8-bit wave samples are unsigned with their midpoint at 0x80; wider ones are signed, so zero
    // is silence.
    std::memset(region, format_.wBitsPerSample == 8 ? 0x80 : 0, bytes);
}

void StreamedSound::Stream(uint8_t* region, uint32_t bytes, bool repeat, bool refilling) {
    uint32_t written = 0;
    // Loops because a short file may have to repeat within one region: 1000 bytes of data fill
    // 2500 as 1000, 1000 and 500, leaving readOffset_ at 500.
    while (written < bytes) {
        uint32_t read = 0;
        wave_->Read(readOffset_, region + written, bytes - written, &read);
        readOffset_ += read;
        written += read;
        // Data ending exactly at the region's end leaves here without a wrap; the next call reads
        // nothing and handles the end then.
        if (written == bytes) break;
        // Nothing read from the very start: the file cannot fill the rest.
        if (!repeat || (read == 0 && readOffset_ == 0)) {
            WriteSilence(region + written, bytes - written);
            // The first fill leaves the flag clear even if it pads with silence; the first refill
            // to find no more data sets it.
            if (refilling) ended_ = true;
            return;
        }
        if (refilling && wrapCallback_) wrapCallback_();
        readOffset_ = 0;
    }
}

bool StreamedSound::FillWhole(bool repeat) {
    SoundManager::RestoreBuffer(buffer_, 1);
    void* region = nullptr;
    dsound::DWORD bytes = 0;
    if (dsound::FAILED(buffer_->Lock(0, bufferSize_, &region, &bytes, nullptr, nullptr,
                                     dsound::DSBLOCK_ENTIREBUFFER)))
        return false;
    readOffset_ = 0;
    Stream(static_cast<uint8_t*>(region), bytes, repeat, false);
    buffer_->Unlock(region, bytes, nullptr, 0);
    return true;
}

void StreamedSound::Refill() {
    dsound::DWORD cursor = 0;
    if (dsound::FAILED(buffer_->GetCurrentPosition(&cursor, nullptr))) return;
    // Both ends count as inside. nextWrite_ stays put, so a later notification tries the same
    // segment again.
    if (cursor >= nextWrite_ && cursor <= nextWrite_ + segmentSize_) return;
    if (SoundManager::RestoreBuffer(buffer_, 1)) {
        FillWhole(false);
        return;
    }
    void* region = nullptr;
    dsound::DWORD bytes = 0;
    // A segment never wraps: the ring is a whole number of segments.
    if (dsound::FAILED(
            buffer_->Lock(nextWrite_, segmentSize_, &region, &bytes, nullptr, nullptr, 0)))
        return;
    // Silence keeps replacing old segments after the end, or the looping ring would play them
    // again.
    if (ended_) {
        WriteSilence(static_cast<uint8_t*>(region), bytes);
    } else {
        Stream(static_cast<uint8_t*>(region), bytes, playLooped_, true);
    }
    buffer_->Unlock(region, bytes, nullptr, 0);
    PlayCursor_Count(buffer_, bufferSize_, &lastPlayPosition_, &bytesPlayed_);
    // Real sound is still queued in the ring when ended_ is set, so stopping waits until as many
    // bytes have played as the file holds.
    if (ended_ && bytesPlayed_ >= dataSize_) buffer_->Stop();
    // With 66148-byte segments, 463036 is followed by 529184, which wraps to 0.
    nextWrite_ = (nextWrite_ + segmentSize_) % bufferSize_;
}

bool StreamedSound::Reload() { return FillWhole(false); }
