/*
 * Presents the mix itself as a DirectSound buffer, with the listener as a second interface on the
 * same object. Play and Stop only switch the shared Mixer's running flag, and listener setters
 * edit the Mixer's deferred and applied listener copies under its lock. Volume, pan, frequency,
 * cursor and data access have fixed answers, since none of them reaches the mixer. Only the format
 * record is kept here, and it has no effect on what is mixed.
 */
#include "platform/dsound/primary_buffer.h"

namespace dsound {

namespace {

using Hold = std::lock_guard<std::mutex>;

// Derives the dependent fields from the channel count: stereo gives 4-byte frames and 22050 * 2 *
// 2 = 88200 bytes a second, mono gives 2 and 44100.
WAVEFORMATEX MixFormat(WORD channels) {
    return {WAVE_FORMAT_PCM,
            channels,
            kMixRate,
            kMixRate * channels * 2u,
            static_cast<WORD>(channels * 2),
            16,
            0};
}

}  // namespace

PrimaryBuffer::PrimaryBuffer(std::shared_ptr<Mixer> mixer, DWORD flags)
    : mixer_(std::move(mixer)), flags_(flags), format_(MixFormat(2)) {}

HRESULT PrimaryBuffer::QueryInterface(REFIID id, void** object) {
    if (!object) return DSERR_INVALIDPARAM;
    *object = nullptr;
    // Each interface has its own IUnknown base, so the cast must pick the right subobject before
    // the pointer becomes void*. The listener is offered only to a buffer created with
    // DSBCAPS_CTRL3D.
    if (id == IID_IDirectSoundBuffer) {
        *object = static_cast<IDirectSoundBuffer*>(this);
    } else if (id == IID_IDirectSound3DListener && (flags_ & DSBCAPS_CTRL3D)) {
        *object = static_cast<IDirectSound3DListener*>(this);
    } else {
        return DSERR_NOINTERFACE;
    }
    // The caller receives its own reference and must Release it.
    AddRef();
    return DS_OK;
}

uint32_t PrimaryBuffer::AddRef() { return ++references_; }

uint32_t PrimaryBuffer::Release() {
    // The count is kept in a local because the object may be gone by the return; the atomic
    // decrement lets just one caller see zero.
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT PrimaryBuffer::GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) {
    // A null format is an error here, whereas SoundBuffer answers it with the size needed.
    if (!format || sizeAllocated < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    *format = format_;
    if (sizeWritten) *sizeWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
}

// Reports full volume, matching a mix that SetVolume refuses to change.
HRESULT PrimaryBuffer::GetVolume(LONG* volume) {
    if (!volume) return DSERR_INVALIDPARAM;
    *volume = DSBVOLUME_MAX;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetPan(LONG* pan) {
    if (!pan) return DSERR_INVALIDPARAM;
    *pan = DSBPAN_CENTER;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetFrequency(DWORD*) { return DSERR_CONTROLUNAVAIL; }

// Playing and looping are reported together because Play accepts nothing but looping.
HRESULT PrimaryBuffer::GetStatus(DWORD* status) {
    if (!status) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    *status = mixer_->Running() ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
    if (playCursor) *playCursor = 0;
    if (writeCursor) *writeCursor = 0;
    return DS_OK;
}

// The mix is not offered for writing.
HRESULT PrimaryBuffer::Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) {
    return DSERR_INVALIDCALL;
}

HRESULT PrimaryBuffer::Play(DWORD reserved, DWORD, DWORD flags) {
    // The mix has no end to stop at, so a request without DSBPLAY_LOOPING is refused.
    if (reserved != 0 || !(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    mixer_->SetRunning(true);
    return DS_OK;
}

HRESULT PrimaryBuffer::SetCurrentPosition(DWORD) { return DSERR_INVALIDCALL; }

// The mix stays 22050 Hz 16-bit stereo; the format reads back as set.
HRESULT PrimaryBuffer::SetFormat(const WAVEFORMATEX* format) {
    // A null format also answers DSERR_BADFORMAT. The block size must agree with the channels: 2
    // bytes for mono, 4 for stereo.
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels < 1 ||
        format->nChannels > 2 || format->nSamplesPerSec != kMixRate ||
        format->wBitsPerSample != 16 || format->nBlockAlign != format->nChannels * 2)
        return DSERR_BADFORMAT;
    Hold hold(mixer_->Lock());
    // Rebuilt from the channel count alone, so the caller's byte rate and cbSize are not checked
    // or kept.
    format_ = MixFormat(format->nChannels);
    return DS_OK;
}

HRESULT PrimaryBuffer::SetVolume(LONG) { return DSERR_CONTROLUNAVAIL; }
HRESULT PrimaryBuffer::SetPan(LONG) { return DSERR_CONTROLUNAVAIL; }
HRESULT PrimaryBuffer::SetFrequency(DWORD) { return DSERR_CONTROLUNAVAIL; }

// Pauses without touching the voices: they stay marked as playing, keep their cursors, set no stop
// events and go on from there at the next Play.
HRESULT PrimaryBuffer::Stop() {
    Hold hold(mixer_->Lock());
    mixer_->SetRunning(false);
    return DS_OK;
}

HRESULT PrimaryBuffer::Unlock(void*, DWORD, void*, DWORD) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::Restore() { return DS_OK; }

// Edits the deferred listener in every case and the applied one only for DS3D_IMMEDIATE. Suppose a
// position is deferred and then a rolloff of 2 is set immediately: the rolloff is heard at once,
// the position waits, and the later commit keeps both. The change runs under the mixer's lock, so
// it must not take that lock again.
template <typename Change>
HRESULT PrimaryBuffer::ChangeListener(DWORD apply, Change change) {
    if (apply != DS3D_IMMEDIATE && apply != DS3D_DEFERRED) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    change(mixer_->DeferredListener());
    if (apply == DS3D_IMMEDIATE) change(mixer_->AppliedListener());
    return DS_OK;
}

HRESULT PrimaryBuffer::GetAllParameters(DS3DLISTENER* parameters) {
    if (!parameters) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    *parameters = mixer_->DeferredListener();
    return DS_OK;
}

HRESULT PrimaryBuffer::SetAllParameters(const DS3DLISTENER* parameters, DWORD apply) {
    if (!parameters) return DSERR_INVALIDPARAM;
    return ChangeListener(apply, [&](DS3DLISTENER& listener) {
        listener = *parameters;
        // The stored size is our own, whatever the caller put in its record.
        listener.dwSize = sizeof(DS3DLISTENER);
    });
}

HRESULT PrimaryBuffer::SetDistanceFactor(float factor, DWORD apply) {
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    if (!(factor > 0.0f)) return DSERR_INVALIDPARAM;
    return ChangeListener(apply,
                          [&](DS3DLISTENER& listener) { listener.flDistanceFactor = factor; });
}

HRESULT PrimaryBuffer::SetDopplerFactor(float factor, DWORD apply) {
    if (!(factor >= DS3D_MINDOPPLERFACTOR && factor <= DS3D_MAXDOPPLERFACTOR))
        return DSERR_INVALIDPARAM;
    return ChangeListener(apply,
                          [&](DS3DLISTENER& listener) { listener.flDopplerFactor = factor; });
}

HRESULT PrimaryBuffer::SetOrientation(float frontX, float frontY, float frontZ, float topX,
                                      float topY, float topZ, DWORD apply) {
    // Front and top change within one hold of the lock, so a mix cannot see one without the other.
    return ChangeListener(apply, [&](DS3DLISTENER& listener) {
        listener.vOrientFront = {frontX, frontY, frontZ};
        listener.vOrientTop = {topX, topY, topZ};
    });
}

HRESULT PrimaryBuffer::SetPosition(float x, float y, float z, DWORD apply) {
    return ChangeListener(apply, [&](DS3DLISTENER& listener) { listener.vPosition = {x, y, z}; });
}

HRESULT PrimaryBuffer::SetRolloffFactor(float factor, DWORD apply) {
    if (!(factor >= 0.0f && factor <= 10.0f)) return DSERR_INVALIDPARAM;
    return ChangeListener(apply,
                          [&](DS3DLISTENER& listener) { listener.flRolloffFactor = factor; });
}

HRESULT PrimaryBuffer::SetVelocity(float x, float y, float z, DWORD apply) {
    return ChangeListener(apply, [&](DS3DLISTENER& listener) { listener.vVelocity = {x, y, z}; });
}

// Reaches beyond the listener: the mixer commits the 3D buffers' settings under the same lock, so
// the next mix hears them all together.
HRESULT PrimaryBuffer::CommitDeferredSettings() {
    Hold hold(mixer_->Lock());
    mixer_->CommitDeferred();
    return DS_OK;
}

}  // namespace dsound
