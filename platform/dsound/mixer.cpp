/*
 * Turns every playing voice into one block of 16-bit stereo. Mix takes the lock, clears a float
 * accumulator, lets MixVoice add each voice's samples and move its cursor, then clamps the sums
 * into the output. The lock guards the voice list, the voices and both listener copies; the other
 * methods expect the caller to hold it already. Rendering reads only the applied 3D settings, so
 * deferred ones stay unheard until CommitDeferred.
 */
#include "platform/dsound/mixer.h"

#include "platform/dsound/spatial.h"
#include "platform/dsound/voice.h"
#include "platform/win32/event.h"

#include <algorithm>
#include <cmath>

namespace dsound {

namespace {

DS3DLISTENER DefaultListener() {
    DS3DLISTENER listener{};
    listener.dwSize = sizeof(DS3DLISTENER);
    listener.vOrientFront = {0.0f, 0.0f, 1.0f};
    listener.vOrientTop = {0.0f, 1.0f, 0.0f};
    listener.flDistanceFactor = DS3D_DEFAULTDISTANCEFACTOR;
    listener.flRolloffFactor = DS3D_DEFAULTROLLOFFFACTOR;
    listener.flDopplerFactor = DS3D_DEFAULTDOPPLERFACTOR;
    return listener;
}

// Whole frames only: the fraction is dropped before scaling, so position 10.7 with 4-byte frames
// is byte 40.
uint32_t CursorBytes(const BufferVoice& voice) {
    return static_cast<uint32_t>(voice.position >> kPositionShift) * voice.format.nBlockAlign;
}

// Sets the events of the offsets the cursor passed moving on by advanced
// bytes from byte from.
void NotifyPassed(const BufferVoice& voice, uint32_t from, uint64_t advanced) {
    const auto size = static_cast<uint32_t>(voice.data->size());
    for (const DSBPOSITIONNOTIFY& notify : voice.notifications) {
        if (notify.dwOffset == DSBPN_OFFSETSTOP) continue;
        // Distance from the cursor forward to the offset, wrapping at the end: with size 1000,
        // from 900 and offset 50 it is 150. An advance of 200 sets the event; one of exactly 150
        // leaves it to the next mix, which starts on the offset.
        const uint32_t ahead = (notify.dwOffset + size - from) % size;
        if (advanced >= size || ahead < advanced) win32::SetEvent(notify.hEventNotify);
    }
}

VoiceSource SourceOf(const BufferVoice& voice) {
    return {voice.data->data(),
            static_cast<uint32_t>(voice.data->size() / voice.format.nBlockAlign),
            voice.format.wBitsPerSample, voice.format.nChannels, voice.looping};
}

VoiceGains GainsOf(const BufferVoice& voice, const DS3DLISTENER& listener) {
    VoiceGains gains = Voice_Gains(voice.volume, voice.pan);
    if (voice.flags & DSBCAPS_CTRL3D) {
        const VoiceGains place = Spatial_Gains(voice.applied, listener,
                                               (voice.flags & DSBCAPS_MUTE3DATMAXDISTANCE) != 0);
        gains.left *= place.left;
        gains.right *= place.right;
    }
    return gains;
}

// Source frames per mixed frame in 32.32 fixed point: the buffer's frequency,
// shifted by its motion for a 3D buffer.
uint64_t StepOf(const BufferVoice& voice, const DS3DLISTENER& listener) {
    // Widened to 64 bits before the shift, which would otherwise lose the value. 44100 Hz gives a
    // step of 2.0 frames, 11025 Hz gives 0.5.
    const uint64_t step = (uint64_t{voice.frequency} << kPositionShift) / kMixRate;
    if (!(voice.flags & DSBCAPS_CTRL3D)) return step;
    const float shift = Spatial_DopplerShift(voice.applied, listener);
    if (shift == 1.0f) return step;
    return static_cast<uint64_t>(std::llround(static_cast<double>(step) * shift));
}

}  // namespace

Mixer::Mixer() : applied_(DefaultListener()), deferred_(DefaultListener()) {}

// Keeps the bare pointer without owning it, so the voice must be removed before it is destroyed.
void Mixer::Add(BufferVoice* voice) { voices_.push_back(voice); }

void Mixer::Remove(BufferVoice* voice) {
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::CommitDeferred() {
    // Whole copies undo no immediate change, because the setters write those to the deferred side
    // too.
    applied_ = deferred_;
    for (BufferVoice* voice : voices_) voice->applied = voice->deferred;
}

void Mixer::StopVoice(BufferVoice* voice) {
    // A voice already stopped sets no events, so each run of playing signals its stop once.
    if (!voice->playing) return;
    voice->playing = false;
    for (const DSBPOSITIONNOTIFY& notify : voice->notifications)
        if (notify.dwOffset == DSBPN_OFFSETSTOP) win32::SetEvent(notify.hEventNotify);
}

void Mixer::MixVoice(BufferVoice* voice, uint32_t frames) {
    const VoiceSource source = SourceOf(*voice);
    const uint64_t end = uint64_t{source.frameCount} << kPositionShift;
    const uint64_t step = StepOf(*voice, applied_);
    // Start and byte cursor are taken before mixing, which moves the position through a pointer.
    const uint64_t start = voice->position;
    const uint32_t from = CursorBytes(*voice);
    const VoiceGains gains = GainsOf(*voice, applied_);
    const uint32_t mixed =
        gains.left == 0.0f && gains.right == 0.0f
            ? Voice_Advance(source, &voice->position, step, frames)
            : Voice_Mix(source, &voice->position, step, gains, mix_.data(), frames);
    if (voice->looping) voice->position %= end;
    // Whole frames crossed, counting the starting fraction: from 0.5, one step of 0.5 crosses into
    // frame 1, though the step alone rounds down to 0.
    const uint64_t moved = ((start + step * mixed) >> kPositionShift) - (start >> kPositionShift);
    NotifyPassed(*voice, from, moved * voice->format.nBlockAlign);
    if (mixed < frames) {
        // A buffer that is not looping stops at its end, its cursor back at the start.
        voice->position = 0;
        StopVoice(voice);
    }
}

void Mixer::Mix(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> hold(lock_);
    // The accumulator only grows, so blocks no larger than an earlier one need no allocation.
    if (mix_.size() < 2 * size_t{frames}) mix_.resize(2 * size_t{frames});
    std::fill_n(mix_.begin(), 2 * size_t{frames}, 0.0f);
    // While paused the output is silence and no cursor moves.
    if (running_)
        for (BufferVoice* voice : voices_)
            if (voice->playing) MixVoice(voice, frames);
    // Loud voices saturate instead of wrapping: a sum of 40000 is written as 32767.
    for (size_t i = 0; i < 2 * size_t{frames}; ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lrint(mix_[i]), -32768L, 32767L));
}

}  // namespace dsound
