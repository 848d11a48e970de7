#pragma once

// Volumes as the sound device takes them: hundredths of a decibel from a
// master volume and a sound's own, both 0 to 1.

#include "platform/dsound/dsound.h"

#include <cstdint>

// trunc(-10000 * (1 - master * volume)^5), within -10000 .. 0.
int32_t SoundVolume_Attenuation(float master, float volume);

// The buffer's volume: silent while paused, else the attenuation.
void SoundVolume_Apply(dsound::IDirectSoundBuffer* buffer, int32_t attenuation, bool paused);

// After a resume: first another value (silence, or full for a silent
// sound), then the attenuation, so the change always reaches the device.
void SoundVolume_Refresh(dsound::IDirectSoundBuffer* buffer, int32_t attenuation);
