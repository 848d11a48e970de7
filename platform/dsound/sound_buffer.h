#pragma once

// A secondary buffer: its sound data, cursor, volume, pan and frequency,
// its 3D settings and its position notifications, one object behind the
// three interfaces QueryInterface hands out.

#include "platform/dsound/dsound.h"
#include "platform/dsound/mixer.h"

#include <atomic>
#include <memory>

namespace dsound {

class SoundBuffer final : public IDirectSoundBuffer,
                          public IDirectSound3DBuffer,
                          public IDirectSoundNotify {
public:
    // Checks the description; null with the failure in *result.
    static SoundBuffer* Create(std::shared_ptr<Mixer> mixer, const DSBUFFERDESC& description,
                               HRESULT* result);
    // Shares the original's data; null for a lost original.
    static SoundBuffer* Duplicate(SoundBuffer* original, HRESULT* result);

    HRESULT QueryInterface(REFIID id, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT GetPan(LONG* pan) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT Lock(DWORD offset, DWORD bytes, void** audio1, DWORD* bytes1, void** audio2,
                 DWORD* bytes2, DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(void* audio1, DWORD bytes1, void* audio2, DWORD bytes2) override;
    HRESULT Restore() override;

    HRESULT GetAllParameters(DS3DBUFFER* parameters) override;
    HRESULT GetMaxDistance(float* distance) override;
    HRESULT GetMinDistance(float* distance) override;
    HRESULT GetMode(DWORD* mode) override;
    HRESULT GetPosition(D3DVECTOR* position) override;
    HRESULT GetVelocity(D3DVECTOR* velocity) override;
    HRESULT SetAllParameters(const DS3DBUFFER* parameters, DWORD apply) override;
    HRESULT SetMaxDistance(float distance, DWORD apply) override;
    HRESULT SetMinDistance(float distance, DWORD apply) override;
    HRESULT SetMode(DWORD mode, DWORD apply) override;
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;

    HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) override;

    // Test seam: lost, refusing that many restores first.
    void Lose(int32_t refusedRestores);

private:
    SoundBuffer(std::shared_ptr<Mixer> mixer, BufferVoice voice);
    ~SoundBuffer();

    // Changes the 3D settings under the lock, the applied ones too when
    // apply is DS3D_IMMEDIATE.
    template <typename Change>
    HRESULT Change3D(DWORD apply, Change change);
    template <typename Read>
    HRESULT Read3D(Read read);

    std::shared_ptr<Mixer> mixer_;
    BufferVoice voice_;
    std::atomic<uint32_t> references_{1};
};

}  // namespace dsound
