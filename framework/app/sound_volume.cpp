/*
 * Turns two linear volumes into the device's decibel scale and writes the result to a buffer,
 * ignoring a null one.
 */
#include "framework/app/sound_volume.h"

#include <algorithm>
#include <cmath>

#include "engine/core/float_convert.h"

int32_t SoundVolume_Attenuation(float master, float volume) {
    // The product is clamped first; master 1 and volume 0.5 give quiet 0.5, fifth power 0.03125
    // and result -312.
    const double quiet = 1.0 - std::clamp(static_cast<double>(master) * volume, 0.0, 1.0);
    return RwFloat_ToInt<int32_t>(std::trunc(-10000.0 * std::pow(quiet, 5.0)));
}

void SoundVolume_Apply(dsound::IDirectSoundBuffer* buffer, int32_t attenuation, bool paused) {
    if (buffer) buffer->SetVolume(paused ? dsound::DSBVOLUME_MIN : attenuation);
}

void SoundVolume_Refresh(dsound::IDirectSoundBuffer* buffer, int32_t attenuation) {
    if (!buffer) return;
    buffer->SetVolume(attenuation == dsound::DSBVOLUME_MIN ? dsound::DSBVOLUME_MAX
                                                           : dsound::DSBVOLUME_MIN);
    buffer->SetVolume(attenuation);
}
