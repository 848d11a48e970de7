#include "framework/app/loading_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTurn = 6.2831855f;
constexpr float kRingStep = 0.080901705f;
// 0x3F7FFFEF: a finished step is not yet a finished load.
constexpr uint32_t kAlmostOneBits = 0x3F7FFFEF;

float AlmostOne() {
    float value = 0.0f;
    std::memcpy(&value, &kAlmostOneBits, sizeof value);
    return value;
}

}  // namespace

std::string LoadingPictureName(int picture, uint32_t random, int32_t pictureCount) {
    const std::string folder = "Misc/Textures/";
    switch (picture) {
        case 1:
        case 2:
            if (pictureCount <= 0) return {};
            return folder + "tex_load_shopscreen" +
                   std::to_string(random % static_cast<uint32_t>(pictureCount) + 1);
        case 3:
            return folder + "tex_load_seattlescreen";
        case 4:
            return folder + "tex_load_lascreen";
        case 5:
            return folder + "tex_load_nyscreen";
        default:
            return {};
    }
}

float LoadingFade(float v) {
    const float a = v * 0.0055555557f;
    float e = 1.0f;
    if (a >= 0.0f && a <= 0.5f) {
        e = std::cos(a * kPi);
    } else if (a > 0.5f && a < 1.0f) {
        e = 1.0f - std::cos((a - 0.5f) * kPi);
    }
    return std::clamp(e, 0.0f, 1.0f);
}

LoadingFrames LoadingFramesFor(float progress) {
    if (progress == 0.0f) return {0, 90};
    if (progress == 1.0f) return {92, 179};
    return {90, 90};
}

int32_t LoadingEndStep(float secondsTaken) {
    const float ticks = std::max(secondsTaken, 0.0f) * 360.0f;
    return ticks >= 3.0f ? 4 : 1 + static_cast<int32_t>(ticks);
}

float NextRingAngle(float angle) { return std::fmod(angle + kRingStep, kTurn); }

float LoadingStepProgress(float fraction, int32_t step, int32_t steps) {
    const float f = fraction == 1.0f ? AlmostOne() : fraction;
    return steps != 0 ? (static_cast<float>(step) + f) / static_cast<float>(steps) : f;
}
