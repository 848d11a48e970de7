/*
 * Declares one object that serves both as the primary sound buffer and as the 3D listener. Callers
 * move between the two through QueryInterface, and both share one reference count. Sound state
 * lives in the shared Mixer; the object itself holds just its creation flags and the format it
 * reports.
 */
#pragma once

// The primary buffer: the mix's format, its Play and Stop the mixer's
// pause, and the 3D listener it hands out.

#include "platform/dsound/dsound.h"
#include "platform/dsound/mixer.h"

#include <atomic>
#include <memory>

namespace dsound {

// Overrides of AddRef, Release and QueryInterface serve both bases, so a reference taken through
// one interface may be released through the other.
class PrimaryBuffer final : public IDirectSoundBuffer, public IDirectSound3DListener {
public:
    PrimaryBuffer(std::shared_ptr<Mixer> mixer, DWORD flags);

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

    HRESULT GetAllParameters(DS3DLISTENER* parameters) override;
    HRESULT SetAllParameters(const DS3DLISTENER* parameters, DWORD apply) override;
    HRESULT SetDistanceFactor(float factor, DWORD apply) override;
    HRESULT SetDopplerFactor(float factor, DWORD apply) override;
    HRESULT SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                           float topZ, DWORD apply) override;
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT SetRolloffFactor(float factor, DWORD apply) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;
    HRESULT CommitDeferredSettings() override;

private:
    // Private, so the object can be destroyed only by its own Release and cannot live on the
    // stack.
    ~PrimaryBuffer() = default;

    // Defined in the .cpp file, which works because only methods there use it.
    template <typename Change>
    HRESULT ChangeListener(DWORD apply, Change change);

    // Shared ownership keeps the mixer and its lock alive as long as this buffer.
    std::shared_ptr<Mixer> mixer_;
    const DWORD flags_;
    // Guarded by the mixer's lock.
    WAVEFORMATEX format_;
    // Starts at one, the creator's reference.
    std::atomic<uint32_t> references_{1};
};

}  // namespace dsound
