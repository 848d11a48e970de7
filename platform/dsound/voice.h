#pragma once

// The mixer's inner work: one buffer's samples, converted from its own
// format, resampled by linear interpolation and added into the stereo float
// mix with a gain per side.

#include <cstdint>

namespace dsound {

// Play positions are frames in 32.32 fixed point.
inline constexpr int kPositionShift = 32;

struct VoiceSource {
    const uint8_t* data;
    uint32_t frameCount;     // at least 1
    uint16_t bitsPerSample;  // 8 or 16
    uint16_t channels;       // 1 or 2
    bool loop;
};

struct VoiceGains {
    float left;
    float right;
};

// Adds up to frames frames into mix (interleaved left, right), advancing
// position by step per frame. A looping source wraps; any other stops at
// its end. Answers the frames it mixed (fewer only when the source ended).
uint32_t Voice_Mix(const VoiceSource& source, uint64_t* position, uint64_t step, VoiceGains gains,
                   float* mix, uint32_t frames);

// The same advance without mixing, for a silent voice.
uint32_t Voice_Advance(const VoiceSource& source, uint64_t* position, uint64_t step,
                       uint32_t frames);

// Hundredths of a decibel (-10000 silent .. 0 full) as a factor:
// 10^(attenuation / 2000), exactly 0 at -10000 and below.
float Voice_GainFromAttenuation(int32_t attenuation);

// Volume and pan as the platform applies them: pan attenuates the side
// away from it by its amount.
VoiceGains Voice_Gains(int32_t volume, int32_t pan);

}  // namespace dsound
