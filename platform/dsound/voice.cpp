/*
 * Steps through a source at a 32.32 fixed-point position, blends two neighbouring frames for each
 * output frame and adds the result, scaled per side, to the mix. Voice_Mix picks a loop built for
 * the sample format, which reads through Frames and Sample. Voice_Advance moves the same position
 * by arithmetic alone and has to count frames as Voice_Mix does, or a voice would lose its place
 * when it goes silent. Voice_Gains makes the two side factors from volume and pan.
 */
#include "platform/dsound/voice.h"

#include <algorithm>
#include <cmath>

namespace dsound {

namespace {

constexpr float kFractionScale = 1.0f / 4294967296.0f;
constexpr uint64_t kFractionMask = 0xFFFFFFFFu;

template <int Bits>
inline float Sample(const uint8_t* data, uint32_t index) {
    // Unsigned 8-bit data is centred on 128 and scaled to the 16-bit range: 0 gives -32768, 128
    // gives 0, 255 gives 32512.
    if constexpr (Bits == 8) {
        return static_cast<float>((static_cast<int32_t>(data[index]) - 128) * 256);
    } else {
        // Put together from bytes, low one first, so data needs no 2-byte alignment; the cast
        // restores the sign, FF FF being -1.
        const uint8_t* at = data + 2 * size_t{index};
        return static_cast<float>(static_cast<int16_t>(at[0] | (at[1] << 8)));
    }
}

// The frames at and after frame i: the one after the last is the first
// again for a looping source, else silence.
template <int Bits, int Channels>
inline void Frames(const VoiceSource& source, uint32_t i, float* now, float* next) {
    const uint32_t following = i + 1 < source.frameCount ? i + 1 : 0;
    const bool silentNext = following == 0 && !source.loop;
    for (int c = 0; c < Channels; ++c) {
        now[c] = Sample<Bits>(source.data, i * Channels + c);
        next[c] = silentNext ? 0.0f : Sample<Bits>(source.data, following * Channels + c);
    }
}

template <int Bits, int Channels>
uint32_t MixFrames(const VoiceSource& source, uint64_t* position, uint64_t step, VoiceGains gains,
                   float* mix, uint32_t frames) {
    const uint64_t end = uint64_t{source.frameCount} << kPositionShift;
    uint64_t at = *position;
    uint32_t done = 0;
    while (done < frames) {
        // Checked before the read, so i stays below frameCount. The remainder rather than one
        // subtraction, since a step may be longer than the whole source.
        if (at >= end) {
            if (!source.loop) break;
            at %= end;
        }
        const auto i = static_cast<uint32_t>(at >> kPositionShift);
        const float t = static_cast<float>(at & kFractionMask) * kFractionScale;
        float now[Channels];
        float next[Channels];
        Frames<Bits, Channels>(source, i, now, next);
        const float left = now[0] + (next[0] - now[0]) * t;
        // Channels - 1 keeps the index inside the one-element arrays of the mono version, where
        // the left sample serves both sides.
        const float right =
            Channels == 2 ? now[Channels - 1] + (next[Channels - 1] - now[Channels - 1]) * t : left;
        mix[2 * done] += left * gains.left;
        mix[2 * done + 1] += right * gains.right;
        at += step;
        ++done;
    }
    *position = at;
    return done;
}

}  // namespace

// The format is chosen once per call, not per sample. Any width but 8 is read as 16 bits, any
// channel count but 2 as mono.
uint32_t Voice_Mix(const VoiceSource& source, uint64_t* position, uint64_t step, VoiceGains gains,
                   float* mix, uint32_t frames) {
    const bool stereo = source.channels == 2;
    if (source.bitsPerSample == 8)
        return stereo ? MixFrames<8, 2>(source, position, step, gains, mix, frames)
                      : MixFrames<8, 1>(source, position, step, gains, mix, frames);
    return stereo ? MixFrames<16, 2>(source, position, step, gains, mix, frames)
                  : MixFrames<16, 1>(source, position, step, gains, mix, frames);
}

uint32_t Voice_Advance(const VoiceSource& source, uint64_t* position, uint64_t step,
                       uint32_t frames) {
    const uint64_t end = uint64_t{source.frameCount} << kPositionShift;
    uint64_t at = *position;
    if (source.loop) {
        at %= end;
    } else if (at >= end) {
        return 0;
    }
    // A step of 0 returns below for a source not yet at its end, so the division further down does
    // not see it.
    const uint64_t wanted = at + step * frames;
    if (source.loop || wanted < end) {
        *position = source.loop ? wanted % end : wanted;
        return frames;
    }
    // The frames until the end, as Voice_Mix counts them.
    const uint64_t left = (end - at + step - 1) / step;
    *position = at + step * left;
    // With 2.5 frames left and a step of one frame this is 3, for the reads at 0, 1 and 2. It is
    // at most frames, so the cast loses nothing.
    return static_cast<uint32_t>(left);
}

float Voice_GainFromAttenuation(int32_t attenuation) {
    if (attenuation <= -10000) return 0.0f;
    if (attenuation >= 0) return 1.0f;
    // -2000 gives 0.1, and -600 about 0.5.
    return std::pow(10.0f, static_cast<float>(attenuation) / 2000.0f);
}

// Volume -1000 with pan 500 attenuates the left side to -1500 (about 0.178) and leaves the right
// at -1000 (about 0.316).
VoiceGains Voice_Gains(int32_t volume, int32_t pan) {
    const int32_t clampedPan = std::clamp(pan, -10000, 10000);
    return {Voice_GainFromAttenuation(volume - std::max(clampedPan, 0)),
            Voice_GainFromAttenuation(volume + std::min(clampedPan, 0))};
}

}  // namespace dsound
