/*
 * Creates the sound object that ties buffers to one mixer and lets SDL's audio thread pull the
 * mixed sound from it. Creation opens and starts the device unless the test setup asks for manual
 * mixing, in which case the caller fetches frames through DirectSound_Mix. Buffers are made around
 * the same mixer, and the primary buffer is made once and then shared. The object is reference
 * counted, and its last release closes the device before the mixer is let go.
 */
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_test.h"
#include "platform/dsound/mixer.h"
#include "platform/dsound/primary_buffer.h"
#include "platform/dsound/sound_buffer.h"

#include <SDL.h>

#include <atomic>
#include <memory>

namespace dsound {

namespace {

// About 46 ms at the mix rate: short enough for effects to answer at once.
constexpr Uint16 kDeviceFrames = 1024;

// Read only while an object is being created, so it has to be set before DirectSoundCreate8;
// existing objects do not change.
DirectSoundTestSetup gTestSetup{};

// Runs on SDL's audio thread. A frame is two 16-bit samples, hence the division by 4: 4096 bytes
// are 1024 frames.
void MixIntoDevice(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                    static_cast<uint32_t>(bytes) / 4);
}

class DirectSound final : public IDirectSound8 {
public:
    explicit DirectSound(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}

    // Opens SDL's default audio device, which converts the mix to its own rate.
    bool OpenDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(kMixRate);
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = kDeviceFrames;
        wanted.callback = MixIntoDevice;
        // SDL keeps this raw pointer, so the mixer must live until the device is closed.
        wanted.userdata = mixer_.get();
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            // Balances the init above. device_ stays 0, so the destructor will not quit the
            // subsystem a second time.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // SDL opens devices paused; the callback starts only with this call.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    Mixer& GetMixer() { return *mixer_; }

    HRESULT QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return DSERR_NOINTERFACE;
    }

    uint32_t AddRef() override { return ++references_; }

    uint32_t Release() override {
        // The count is kept in a local because the member is gone after the delete. It starts at 1
        // for the creator.
        const uint32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                              IUnknown* outer) override {
        if (!buffer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (!description || outer ||
            (description->dwSize != DSBUFFERDESC_SIZE &&
             description->dwSize != sizeof(DSBUFFERDESC)))
            return DSERR_INVALIDPARAM;
        if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (description->dwBufferBytes != 0 || description->lpwfxFormat)
                return DSERR_INVALIDPARAM;
            // The flags of the first request shape the primary buffer; later requests get the same
            // one whatever their flags. Each caller receives its own reference, and the one held
            // in primary_ is given back by the destructor.
            if (!primary_) primary_ = new PrimaryBuffer(mixer_, description->dwFlags);
            primary_->AddRef();
            *buffer = primary_;
            return DS_OK;
        }
        HRESULT result = DS_OK;
        *buffer = SoundBuffer::Create(mixer_, *description, &result);
        return result;
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original,
                                 IDirectSoundBuffer** duplicate) override {
        if (!duplicate) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        auto* source = dynamic_cast<SoundBuffer*>(original);
        // The cast gives null both for a null pointer and for a buffer of another class, so the
        // original is tested again to tell the two errors apart.
        if (!source) return original ? DSERR_INVALIDCALL : DSERR_INVALIDPARAM;
        HRESULT result = DS_OK;
        *duplicate = SoundBuffer::Duplicate(source, &result);
        return result;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DS_OK; }

private:
    ~DirectSound() {
        // The device's thread calls into the mixer until the device is closed.
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        if (primary_) primary_->Release();
    }

    std::shared_ptr<Mixer> mixer_;
    SDL_AudioDeviceID device_ = 0;
    PrimaryBuffer* primary_ = nullptr;
    std::atomic<uint32_t> references_{1};
};

}  // namespace

HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** directSound, IUnknown* outer) {
    if (!directSound) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    // Only the default device can be chosen, by a null pointer or by GUID_NULL.
    if (outer || (device && !(*device == GUID_NULL))) return DSERR_INVALIDPARAM;
    if (gTestSetup.refuseCreate) return DSERR_NODRIVER;
    auto* created = new DirectSound(std::make_shared<Mixer>());
    if (!gTestSetup.manualMix && !created->OpenDevice()) {
        // Release, not delete, because the destructor is private; the count of 1 drops to 0 and
        // frees the object.
        created->Release();
        return DSERR_NODRIVER;
    }
    *directSound = created;
    return DS_OK;
}

void DirectSound_SetTestSetup(const DirectSoundTestSetup* setup) {
    gTestSetup = setup ? *setup : DirectSoundTestSetup{};
}

// Mixes on the caller's thread; out needs room for two samples per frame. A null or foreign object
// is ignored and out stays untouched.
void DirectSound_Mix(IDirectSound8* directSound, int16_t* out, DWORD frames) {
    if (auto* object = dynamic_cast<DirectSound*>(directSound)) object->GetMixer().Mix(out, frames);
}

void DirectSound_LoseBuffer(IDirectSoundBuffer* buffer, int32_t refusedRestores) {
    if (auto* object = dynamic_cast<SoundBuffer*>(buffer)) object->Lose(refusedRestores);
}

}  // namespace dsound
