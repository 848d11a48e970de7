/*
 * Implements secondary buffers: sample data with a play cursor, and optionally 3D settings and
 * position events. Each object owns a BufferVoice that it registers with the shared Mixer, which
 * reads and advances it during mixing, so changing state is touched only under the mixer's lock.
 * Create and Duplicate build the voice first and register it through the constructor; the
 * destructor takes it out again. A usual run is Lock, fill, Unlock, Play, and a lost buffer
 * refuses Lock and Play until Restore succeeds.
 */
#include "platform/dsound/sound_buffer.h"

#include "platform/dsound/voice.h"

#include <algorithm>

namespace dsound {

namespace {

using Hold = std::lock_guard<std::mutex>;

// Mono or stereo PCM of 8 or 16 bits whose block size fits, as 2 channels * 16 bits / 8 = 4.
// Passing this makes nBlockAlign nonzero, which later divisions rely on, and puts the rate within
// the range SetFrequency accepts.
bool FormatPlayable(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM &&
           (format.nChannels == 1 || format.nChannels == 2) &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           format.nSamplesPerSec >= DSBFREQUENCY_MIN && format.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

// Fields not set here stay zero, so a new 3D buffer sits at the origin without motion.
DS3DBUFFER Default3D() {
    DS3DBUFFER settings{};
    settings.dwSize = sizeof(DS3DBUFFER);
    settings.dwInsideConeAngle = 360;
    settings.dwOutsideConeAngle = 360;
    settings.vConeOrientation = {0.0f, 0.0f, 1.0f};
    settings.flMinDistance = DS3D_DEFAULTMINDISTANCE;
    settings.flMaxDistance = DS3D_DEFAULTMAXDISTANCE;
    settings.dwMode = DS3DMODE_NORMAL;
    return settings;
}

// 8-bit PCM is unsigned with its midpoint at 0x80, while 16-bit PCM is signed around 0.
uint8_t SilenceOf(const WAVEFORMATEX& format) { return format.wBitsPerSample == 8 ? 0x80 : 0; }

}  // namespace

SoundBuffer::SoundBuffer(std::shared_ptr<Mixer> mixer, BufferVoice voice)
    : mixer_(std::move(mixer)), voice_(std::move(voice)) {
    Hold hold(mixer_->Lock());
    // The mixer keeps this address, so the object must stay in place until its destructor removes
    // it.
    mixer_->Add(&voice_);
}

SoundBuffer::~SoundBuffer() {
    // Waits for a mix in progress to finish with the voice. The lock is released at the end of
    // this body, before mixer_ lets go of a mixer that may have no other owner.
    Hold hold(mixer_->Lock());
    mixer_->Remove(&voice_);
}

SoundBuffer* SoundBuffer::Create(std::shared_ptr<Mixer> mixer, const DSBUFFERDESC& description,
                                 HRESULT* result) {
    const DWORD flags = description.dwFlags;
    const WAVEFORMATEX* format = description.lpwfxFormat;
    *result = DSERR_INVALIDPARAM;
    if (!format || !FormatPlayable(*format)) return nullptr;
    // 3D buffers are mono and have no pan, as on the platform.
    if ((flags & DSBCAPS_CTRL3D) && (format->nChannels != 1 || (flags & DSBCAPS_CTRLPAN)))
        return nullptr;
    // Rounded down to whole frames: 1001 bytes of 4-byte frames become 1000. This must follow the
    // format check, which rules out a zero divisor.
    const DWORD bytes = description.dwBufferBytes - description.dwBufferBytes % format->nBlockAlign;
    if (description.dwBufferBytes < DSBSIZE_MIN || description.dwBufferBytes > DSBSIZE_MAX ||
        bytes == 0)
        return nullptr;
    BufferVoice voice;
    // Filled with silence, so a buffer played before anything is written makes no sound.
    voice.data = std::make_shared<std::vector<uint8_t>>(bytes, SilenceOf(*format));
    voice.format = *format;
    // No extra format bytes are kept, so the stored record must not announce any.
    voice.format.cbSize = 0;
    voice.flags = flags;
    voice.frequency = format->nSamplesPerSec;
    // Both copies start equal, so a commit before any setter changes nothing.
    voice.applied = voice.deferred = Default3D();
    *result = DS_OK;
    return new SoundBuffer(std::move(mixer), std::move(voice));
}

SoundBuffer* SoundBuffer::Duplicate(SoundBuffer* original, HRESULT* result) {
    BufferVoice voice;
    {
        // The inner scope ends before the new object is built: its constructor takes the same
        // mutex, which is not recursive, and would otherwise deadlock.
        Hold hold(original->mixer_->Lock());
        if (original->voice_.lost) {
            *result = DSERR_BUFFERLOST;
            return nullptr;
        }
        const BufferVoice& source = original->voice_;
        // Copies the pointer, not the samples, so writing through either buffer changes both.
        // Position, playing state and notifications are not copied: the duplicate starts stopped
        // at byte 0 with no events.
        voice.data = source.data;
        voice.format = source.format;
        voice.flags = source.flags;
        voice.frequency = source.frequency;
        voice.volume = source.volume;
        voice.pan = source.pan;
        voice.applied = source.applied;
        voice.deferred = source.deferred;
    }
    *result = DS_OK;
    return new SoundBuffer(original->mixer_, std::move(voice));
}

HRESULT SoundBuffer::QueryInterface(REFIID id, void** object) {
    if (!object) return DSERR_INVALIDPARAM;
    *object = nullptr;
    // The 3D and notify interfaces depend on the creation flags, so their methods need not check
    // those flags again.
    if (id == IID_IDirectSoundBuffer) {
        *object = static_cast<IDirectSoundBuffer*>(this);
    } else if (id == IID_IDirectSound3DBuffer && (voice_.flags & DSBCAPS_CTRL3D)) {
        *object = static_cast<IDirectSound3DBuffer*>(this);
    } else if (id == IID_IDirectSoundNotify && (voice_.flags & DSBCAPS_CTRLPOSITIONNOTIFY)) {
        *object = static_cast<IDirectSoundNotify*>(this);
    } else {
        return DSERR_NOINTERFACE;
    }
    AddRef();
    return DS_OK;
}

uint32_t SoundBuffer::AddRef() { return ++references_; }

uint32_t SoundBuffer::Release() {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT SoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) {
    // A null format asks only for the size, which a caller can use to allocate before calling
    // again.
    if (!format) {
        if (!sizeWritten) return DSERR_INVALIDPARAM;
        *sizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    if (sizeAllocated < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
    *format = voice_.format;
    if (sizeWritten) *sizeWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT SoundBuffer::GetVolume(LONG* volume) {
    if (!volume) return DSERR_INVALIDPARAM;
    // The control must have been requested at creation; even reading it is refused otherwise.
    if (!(voice_.flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    Hold hold(mixer_->Lock());
    *volume = voice_.volume;
    return DS_OK;
}

HRESULT SoundBuffer::GetPan(LONG* pan) {
    if (!pan) return DSERR_INVALIDPARAM;
    if (!(voice_.flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    Hold hold(mixer_->Lock());
    *pan = voice_.pan;
    return DS_OK;
}

HRESULT SoundBuffer::GetFrequency(DWORD* frequency) {
    if (!frequency) return DSERR_INVALIDPARAM;
    if (!(voice_.flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    Hold hold(mixer_->Lock());
    *frequency = voice_.frequency;
    return DS_OK;
}

HRESULT SoundBuffer::GetStatus(DWORD* status) {
    if (!status) return DSERR_INVALIDPARAM;
    // One hold of the lock gives a consistent set of flags. Looping is reported only while
    // playing, because the looping field keeps its value after a stop.
    Hold hold(mixer_->Lock());
    *status = (voice_.playing ? DSBSTATUS_PLAYING : 0) |
              (voice_.playing && voice_.looping ? DSBSTATUS_LOOPING : 0) |
              (voice_.lost ? DSBSTATUS_BUFFERLOST : 0);
    return DS_OK;
}

HRESULT SoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) {
    Hold hold(mixer_->Lock());
    // The mixer reads the data at the play cursor itself: writing may start there.
    const auto cursor =
        static_cast<DWORD>(voice_.position >> kPositionShift) * voice_.format.nBlockAlign;
    if (playCursor) *playCursor = cursor;
    if (writeCursor) *writeCursor = cursor;
    return DS_OK;
}

HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, void** audio1, DWORD* bytes1, void** audio2,
                          DWORD* bytes2, DWORD flags) {
    if (!audio1 || !bytes1) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    if (voice_.lost) return DSERR_BUFFERLOST;
    std::vector<uint8_t>& data = *voice_.data;
    const auto size = static_cast<DWORD>(data.size());
    // The write cursor equals the play cursor here, and it replaces the caller's offset. Together
    // with DSBLOCK_ENTIREBUFFER this locks the whole buffer, starting at the cursor.
    if (flags & DSBLOCK_FROMWRITECURSOR)
        offset = static_cast<DWORD>(voice_.position >> kPositionShift) * voice_.format.nBlockAlign;
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    // Ensures offset is below size, so the subtraction that follows cannot wrap around.
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // With size 1000, offset 900 and 300 bytes, the first region has the last 100 bytes and the
    // second the 200 from the start.
    const DWORD first = std::min(bytes, size - offset);
    *audio1 = data.data() + offset;
    *bytes1 = first;
    // Without a second region the lock ends at the buffer's end.
    if (audio2) *audio2 = bytes > first ? data.data() : nullptr;
    // Zero both when nothing wraps and when the caller gave no place for a second region.
    if (bytes2) *bytes2 = audio2 && bytes > first ? bytes - first : 0;
    return DS_OK;
}

HRESULT SoundBuffer::Play(DWORD reserved, DWORD, DWORD flags) {
    if (reserved != 0) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    if (voice_.lost) return DSERR_BUFFERLOST;
    // The cursor is left alone, so play continues where it stopped. Calling this on a playing
    // buffer only changes looping: without the flag, a looping sound runs to its end and stops.
    voice_.playing = true;
    voice_.looping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(DWORD position) {
    Hold hold(mixer_->Lock());
    if (position >= voice_.data->size()) return DSERR_INVALIDPARAM;
    // Snaps down to a whole frame: byte 10 with 4-byte frames becomes frame 2 and reads back as
    // byte 8.
    voice_.position = uint64_t{position / voice_.format.nBlockAlign} << kPositionShift;
    return DS_OK;
}

// A secondary buffer's format is fixed when it is created.
HRESULT SoundBuffer::SetFormat(const WAVEFORMATEX*) { return DSERR_INVALIDCALL; }

HRESULT SoundBuffer::SetVolume(LONG volume) {
    if (!(voice_.flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    // Out-of-range values are refused rather than clamped, and the old volume stays.
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    voice_.volume = volume;
    return DS_OK;
}

HRESULT SoundBuffer::SetPan(LONG pan) {
    if (!(voice_.flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    voice_.pan = pan;
    return DS_OK;
}

HRESULT SoundBuffer::SetFrequency(DWORD frequency) {
    if (!(voice_.flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    // Must come before the range check, because DSBFREQUENCY_ORIGINAL is 0 and would fail it.
    if (frequency == DSBFREQUENCY_ORIGINAL) frequency = voice_.format.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    // Takes effect at the next mix, which derives its step from this value; the cursor does not
    // jump.
    voice_.frequency = frequency;
    return DS_OK;
}

// Leaves the cursor in place, unlike reaching the end, which returns it to 0. Stop events are set
// only if the buffer was playing.
HRESULT SoundBuffer::Stop() {
    Hold hold(mixer_->Lock());
    Mixer::StopVoice(&voice_);
    return DS_OK;
}

// There is nothing to copy back, since Lock hands out pointers into the data itself; this only
// checks that the regions lie within the buffer.
HRESULT SoundBuffer::Unlock(void* audio1, DWORD bytes1, void* audio2, DWORD bytes2) {
    Hold hold(mixer_->Lock());
    const uint8_t* begin = voice_.data->data();
    const uint8_t* end = begin + voice_.data->size();
    const auto inside = [&](void* region, DWORD bytes) {
        const auto* at = static_cast<const uint8_t*>(region);
        // An absent region is accepted if its length is 0, which is what Lock reports when nothing
        // wrapped.
        return !region ? bytes == 0 : at >= begin && at + bytes <= end;
    };
    return audio1 && inside(audio1, bytes1) && inside(audio2, bytes2) ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT SoundBuffer::Restore() {
    Hold hold(mixer_->Lock());
    if (!voice_.lost) return DS_OK;
    // With a count of 2, two calls fail and the third restores. Samples and cursor are left as
    // they were, and playing does not resume by itself.
    if (voice_.refusedRestores > 0) {
        --voice_.refusedRestores;
        return DSERR_BUFFERLOST;
    }
    voice_.lost = false;
    return DS_OK;
}

// Writes the deferred settings in every case and the applied ones only for DS3D_IMMEDIATE. Keeping
// the deferred copy current matters because a commit overwrites the applied copy entirely and
// would otherwise bring back old values.
template <typename Change>
HRESULT SoundBuffer::Change3D(DWORD apply, Change change) {
    if (apply != DS3D_IMMEDIATE && apply != DS3D_DEFERRED) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    change(voice_.deferred);
    if (apply == DS3D_IMMEDIATE) change(voice_.applied);
    return DS_OK;
}

// Reads the deferred copy, so getters return the last value set even before it is committed and
// heard.
template <typename Read>
HRESULT SoundBuffer::Read3D(Read read) {
    Hold hold(mixer_->Lock());
    read(voice_.deferred);
    return DS_OK;
}

HRESULT SoundBuffer::GetAllParameters(DS3DBUFFER* parameters) {
    if (!parameters) return DSERR_INVALIDPARAM;
    return Read3D([&](const DS3DBUFFER& settings) { *parameters = settings; });
}

HRESULT SoundBuffer::GetMaxDistance(float* distance) {
    if (!distance) return DSERR_INVALIDPARAM;
    return Read3D([&](const DS3DBUFFER& settings) { *distance = settings.flMaxDistance; });
}

HRESULT SoundBuffer::GetMinDistance(float* distance) {
    if (!distance) return DSERR_INVALIDPARAM;
    return Read3D([&](const DS3DBUFFER& settings) { *distance = settings.flMinDistance; });
}

HRESULT SoundBuffer::GetMode(DWORD* mode) {
    if (!mode) return DSERR_INVALIDPARAM;
    return Read3D([&](const DS3DBUFFER& settings) { *mode = settings.dwMode; });
}

HRESULT SoundBuffer::GetPosition(D3DVECTOR* position) {
    if (!position) return DSERR_INVALIDPARAM;
    return Read3D([&](const DS3DBUFFER& settings) { *position = settings.vPosition; });
}

HRESULT SoundBuffer::GetVelocity(D3DVECTOR* velocity) {
    if (!velocity) return DSERR_INVALIDPARAM;
    return Read3D([&](const DS3DBUFFER& settings) { *velocity = settings.vVelocity; });
}

HRESULT SoundBuffer::SetAllParameters(const DS3DBUFFER* parameters, DWORD apply) {
    // The only place where the two distances are compared with each other; equal distances are
    // accepted.
    if (!parameters || parameters->flMinDistance <= 0.0f ||
        parameters->flMaxDistance < parameters->flMinDistance ||
        parameters->dwMode > DS3DMODE_DISABLE)
        return DSERR_INVALIDPARAM;
    return Change3D(apply, [&](DS3DBUFFER& settings) {
        settings = *parameters;
        // Replaces the caller's size field, so reading back always gives the real record size.
        settings.dwSize = sizeof(DS3DBUFFER);
    });
}

HRESULT SoundBuffer::SetMaxDistance(float distance, DWORD apply) {
    // Refuses zero, negative values and NaN, which fails every comparison.
    if (!(distance > 0.0f)) return DSERR_INVALIDPARAM;
    return Change3D(apply, [&](DS3DBUFFER& settings) { settings.flMaxDistance = distance; });
}

HRESULT SoundBuffer::SetMinDistance(float distance, DWORD apply) {
    if (!(distance > 0.0f)) return DSERR_INVALIDPARAM;
    return Change3D(apply, [&](DS3DBUFFER& settings) { settings.flMinDistance = distance; });
}

HRESULT SoundBuffer::SetMode(DWORD mode, DWORD apply) {
    // The mode is unsigned and the three modes are 0 to 2, so one upper bound is enough.
    if (mode > DS3DMODE_DISABLE) return DSERR_INVALIDPARAM;
    return Change3D(apply, [&](DS3DBUFFER& settings) { settings.dwMode = mode; });
}

// The three coordinates change under one lock, so a mix never combines old and new ones.
HRESULT SoundBuffer::SetPosition(float x, float y, float z, DWORD apply) {
    return Change3D(apply, [&](DS3DBUFFER& settings) { settings.vPosition = {x, y, z}; });
}

HRESULT SoundBuffer::SetVelocity(float x, float y, float z, DWORD apply) {
    return Change3D(apply, [&](DS3DBUFFER& settings) { settings.vVelocity = {x, y, z}; });
}

HRESULT SoundBuffer::SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) {
    if (count > 0 && !positions) return DSERR_INVALIDPARAM;
    Hold hold(mixer_->Lock());
    // The list can be replaced only while the voice is stopped, so the set of events stays the
    // same throughout a run.
    if (voice_.playing) return DSERR_INVALIDCALL;
    // Every entry is checked before anything is stored, so a bad one leaves the old list whole.
    // Offsets must lie inside the data, except DSBPN_OFFSETSTOP, which marks the stop and is not a
    // position.
    for (DWORD i = 0; i < count; ++i)
        if (positions[i].dwOffset != DSBPN_OFFSETSTOP &&
            positions[i].dwOffset >= voice_.data->size())
            return DSERR_INVALIDPARAM;
    // A count of 0 clears the list, and positions may then be null.
    voice_.notifications.assign(positions, positions + count);
    return DS_OK;
}

void SoundBuffer::Lose(int32_t refusedRestores) {
    Hold hold(mixer_->Lock());
    voice_.lost = true;
    // A negative count becomes 0, so the first Restore succeeds.
    voice_.refusedRestores = std::max(refusedRestores, 0);
    // Losing a playing buffer also stops it, so anyone waiting on its stop event is woken.
    Mixer::StopVoice(&voice_);
}

}  // namespace dsound
