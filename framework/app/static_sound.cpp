/*
 * Loads a wave file whole into one device buffer, makes further sounds from that buffer and
 * rereads the file when the contents must be written again. Load and Reload both use the manager's
 * shared reader, so they hold its lock from opening the file to closing it. Load and Duplicate
 * finish a sound completely before appending it to the manager's list, and until then a unique_ptr
 * destroys it on any early return.
 */
#include "framework/app/static_sound.h"

#include "framework/app/sound_manager.h"
#include "framework/app/sound_volume.h"
#include "framework/services/load_failures.h"

#include <memory>
#include <new>

namespace {

// Panning is in the 2D set alone, because DirectSound refuses a buffer that asks for both pan and
// 3D control.
constexpr dsound::DWORD kFlags2D = dsound::DSBCAPS_CTRLPAN | dsound::DSBCAPS_CTRLFREQUENCY |
                                   dsound::DSBCAPS_CTRLVOLUME |
                                   dsound::DSBCAPS_GETCURRENTPOSITION2 | dsound::DSBCAPS_LOCDEFER;
// The mute flag silences a sound beyond its maximum distance; without it, the sound would stay
// audible at its quietest level.
constexpr dsound::DWORD kFlags3D = dsound::DSBCAPS_CTRL3D | dsound::DSBCAPS_CTRLFREQUENCY |
                                   dsound::DSBCAPS_CTRLVOLUME |
                                   dsound::DSBCAPS_GETCURRENTPOSITION2 |
                                   dsound::DSBCAPS_MUTE3DATMAXDISTANCE | dsound::DSBCAPS_LOCDEFER;

}  // namespace

StaticSound::StaticSound(SoundManager* manager, const std::string& name)
    : SoundInstance(manager, name) {}

bool StaticSound::ReadSamples(WaveFile& wave, uint32_t bytes) {
    void* regions[2] = {};
    dsound::DWORD sizes[2] = {};
    if (dsound::FAILED(buffer_->Lock(0, bytes, &regions[0], &sizes[0], &regions[1], &sizes[1],
                                     dsound::DSBLOCK_ENTIREBUFFER)))
        return false;
    bool complete = true;
    uint32_t offset = 0;
    // A lock can return two regions, the second null when nothing wraps. The offset carries on
    // between them: regions of 600 and 400 bytes are read from file offsets 0 and 600. After a
    // failed read the next one is skipped, but the buffer is still unlocked.
    for (int i = 0; i < 2 && regions[i]; ++i) {
        uint32_t read = 0;
        complete = complete && wave.Read(offset, regions[i], sizes[i], &read);
        offset += read;
    }
    buffer_->Unlock(regions[0], sizes[0], regions[1], sizes[1]);
    return complete;
}

StaticSound* StaticSound::Load(SoundManager* manager, const std::string& name, bool is3D) {
    std::unique_ptr<StaticSound> sound(new (std::nothrow) StaticSound(manager, name));
    if (!sound) return nullptr;
    {
        // Held for this block alone: the shared reader is closed on each path out, and the steps
        // after the block no longer need it.
        CriticalSectionHold hold(manager->Lock());
        WaveFile& wave = manager->SharedWaveFile();
        uint8_t stored[kWaveFormatBytes];
        if (wave.Open(manager->PathOf(name).c_str()) != 0 || !wave.GetFormat(stored)) {
            wave.Close();
            ReportLoadFailure("sound", manager->PathOf(name), "it is missing or no wave file");
            return nullptr;
        }
        dsound::WAVEFORMATEX format = WaveFormat_Decode(stored);
        // Checked before the buffer is created, since the data size becomes the buffer size; a
        // non-null text is the reason for refusing the file.
        if (const char* why = WaveFormat_WhySilent(format, wave.DataSize())) {
            wave.Close();
            ReportLoadFailure("sound", manager->PathOf(name), why);
            return nullptr;
        }
        dsound::DSBUFFERDESC description{
            dsound::DSBUFFERDESC_SIZE,
            is3D ? kFlags3D : kFlags2D,
            wave.DataSize(),
            0,
            &format,
            is3D ? dsound::DS3DALG_HRTF_FULL : dsound::DS3DALG_DEFAULT};
        const bool made = dsound::SUCCEEDED(manager->GetDirectSound()->CreateSoundBuffer(
                              &description, &sound->buffer_, nullptr)) &&
                          sound->ReadSamples(wave, wave.DataSize());
        wave.Close();
        if (!made) return nullptr;
    }
    if (is3D && dsound::FAILED(sound->buffer_->QueryInterface(
                    dsound::IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&sound->buffer3D_))))
        return nullptr;
    // Sets the starting volume before Append makes the sound visible to the manager's threads.
    sound->SetVolume(1.0f);
    manager->Append(sound.get());
    return sound.release();
}

SoundInstance* StaticSound::Duplicate() {
    dsound::IDirectSoundBuffer* copied = nullptr;
    if (dsound::FAILED(manager_->GetDirectSound()->DuplicateSoundBuffer(buffer_, &copied)))
        return nullptr;
    std::unique_ptr<StaticSound> copy(new (std::nothrow) StaticSound(manager_, name_));
    if (!copy) {
        // No sound object holds the new buffer yet, so it has to be released by hand.
        copied->Release();
        return nullptr;
    }
    copy->buffer_ = copied;
    if (buffer3D_) {
        if (dsound::FAILED(copied->QueryInterface(dsound::IID_IDirectSound3DBuffer,
                                                  reinterpret_cast<void**>(&copy->buffer3D_))))
            return nullptr;
        // DirectSound requires the structure's size to be filled in before the call. The copy then
        // starts with the original's position, distances and other 3D settings.
        dsound::DS3DBUFFER settings{};
        settings.dwSize = sizeof settings;
        buffer3D_->GetAllParameters(&settings);
        copy->buffer3D_->SetAllParameters(&settings, dsound::DS3D_IMMEDIATE);
    }
    copied->SetCurrentPosition(0);
    copied->Stop();
    copy->volume_ = volume_;
    copy->attenuation_ = attenuation_;
    // While the manager is paused the buffer is set silent, but attenuation_ keeps the real value
    // for later.
    SoundVolume_Apply(copied, attenuation_, manager_->IsPaused());
    manager_->Append(copy.get());
    return copy.release();
}

bool StaticSound::Reload() {
    CriticalSectionHold hold(manager_->Lock());
    WaveFile& wave = manager_->SharedWaveFile();
    const bool done =
        wave.Open(manager_->PathOf(name_).c_str()) == 0 && ReadSamples(wave, wave.DataSize());
    wave.Close();
    return done;
}
