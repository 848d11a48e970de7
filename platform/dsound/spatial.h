#pragma once

// What a 3D buffer's place and motion do to it: attenuation with distance
// between the minimum and maximum distance, a pan from its direction in the
// listener's frame, and the Doppler shift of its playback frequency.

#include "platform/dsound/dsound.h"
#include "platform/dsound/voice.h"

namespace dsound {

// Factors for the left and right side, 0 to 1.
VoiceGains Spatial_Gains(const DS3DBUFFER& buffer, const DS3DLISTENER& listener,
                         bool muteAtMaxDistance);

// The factor the buffer's and the listener's speeds toward each other
// multiply its playback frequency by: (c + listener's) / (c - buffer's),
// both scaled by the Doppler factor, c being the speed of sound in the
// world's units (the distance factor gives metres a unit). Exactly 1 with
// Doppler factor 0, for a disabled buffer or one at the listener. Each speed
// counts at most half of c, so the factor stays between 1/3 and 3.
float Spatial_DopplerShift(const DS3DBUFFER& buffer, const DS3DLISTENER& listener);

}  // namespace dsound
