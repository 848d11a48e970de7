#pragma once

// What a 3D buffer's place does to its loudness: attenuation with distance
// between the minimum and maximum distance, and a pan from its direction in
// the listener's frame. Doppler is not rendered.

#include "platform/dsound/dsound.h"
#include "platform/dsound/voice.h"

namespace dsound {

// Factors for the left and right side, 0 to 1.
VoiceGains Spatial_Gains(const DS3DBUFFER& buffer, const DS3DLISTENER& listener,
                         bool muteAtMaxDistance);

}  // namespace dsound
