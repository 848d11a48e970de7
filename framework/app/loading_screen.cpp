/*
 * Computes what a loading screen shows, without drawing or keeping any state. Progress is turned
 * into a range of frames, and LoadingFade turns a frame number into the backdrop's share. The ring
 * builders fill vertex strips for an angle that the caller keeps and advances with NextRingAngle.
 * Exact progress values 0 and 1 mean start and end, so step progress is held just under 1.
 */
#include "framework/app/loading_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/angles.h"
#include "engine/core/float_convert.h"

namespace {

// Radians per call, about 4.6 degrees, so a full turn takes about 78 calls.
constexpr float kRingStep = 0.080901705f;
// 0x3F7FFFEF: a finished step is not yet a finished load.
constexpr uint32_t kAlmostOneBits = 0x3F7FFFEF;

constexpr uint8_t kHead[3] = {255, 255, 255};
constexpr uint8_t kTail[3] = {199, 209, 234};
constexpr float kRingSpan = 1.8849556f;  // 108 degrees
constexpr float kRingStepAngle = 0.17453292f;
constexpr float kTurnSpan = 0.62831855f;  // the last 36 degrees change colour
constexpr float kHeadStep = 0.2617994f;

uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

uint32_t RoundChannel(float value) {
    return static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The outer and inner vertices at angle t, scaled from the ring's radii.
void RingPair(RwDxIm2DVertex* pair, const RingPlace& place, float t, float outer, float inner,
              float v, uint32_t colour) {
    // Angle 0 points to the top of the screen and growing angles run clockwise, since y grows
    // downwards.
    const float s = std::sin(t);
    const float c = std::cos(t);
    pair[0] = {place.centreX + s * place.radiusX * outer,
               place.centreY - c * place.radiusY * outer,
               place.depth,
               place.rhw,
               colour,
               0.0f,
               v};
    pair[1] = {place.centreX + s * place.radiusX * inner,
               place.centreY - c * place.radiusY * inner,
               place.depth,
               place.rhw,
               colour,
               1.0f,
               v};
}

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
            // Also keeps the remainder below from dividing by zero. Random 7 with 3 pictures gives
            // 7 % 3 + 1, picture 2.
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
    // Scales 180 frames to 1. Frame 45 gives cos(45 degrees), about 0.71; frame 135 gives 1 -
    // cos(45 degrees), about 0.29.
    const float a = v * 0.0055555557f;
    float e = 1.0f;
    if (a >= 0.0f && a <= 0.5f) {
        e = std::cos(a * kPi);
    } else if (a > 0.5f && a < 1.0f) {
        e = 1.0f - std::cos((a - 0.5f) * kPi);
    }
    // Rounding can put the cosine a hair below 0 at the halfway frame.
    return std::clamp(e, 0.0f, 1.0f);
}

LoadingFrames LoadingFramesFor(float progress) {
    if (progress == 0.0f) return {0, 90};
    if (progress == 1.0f) return {92, 179};
    return {90, 90};
}

int32_t LoadingEndStep(float secondsTaken) {
    const float ticks = std::max(secondsTaken, 0.0f) * 360.0f;
    // Tested before the conversion, so a long time never reaches the integer. No time gives 1;
    // 0.01 seconds is 3.6 ticks and gives 4.
    return ticks >= 3.0f ? 4 : 1 + RwFloat_ToInt<int32_t>(ticks);
}

float NextRingAngle(float angle) { return std::fmod(angle + kRingStep, kTwoPi); }

float LoadingStepProgress(float fraction, int32_t step, int32_t steps) {
    const float f = fraction == 1.0f ? AlmostOne() : fraction;
    // Step 1 of 4, half done, gives (1 + 0.5) / 4 = 0.375. Zero steps means an undivided load.
    return steps != 0 ? (static_cast<float>(step) + f) / static_cast<float>(steps) : f;
}

int32_t BuildLoadingRing(RwDxIm2DVertex (&strip)[kRingMostVertices], const RingPlace& place,
                         float angle) {
    const float start = angle - kRingSpan;
    int32_t count = 0;
    // The last step is cut short to land on the head: offsets 0, 10 to 100 and then 108 degrees
    // make 12 pairs, 24 vertices.
    for (float t = start; count + 2 <= kRingMostVertices; t = std::min(t + kRingStepAngle, angle)) {
        // n is 0 up to 36 degrees behind the head and 1 at it. At 28 degrees behind it is about
        // 0.22, which gives red 211.
        const float n = t <= angle - kTurnSpan ? 0.0f : 1.0f - (angle - t) * 1.5915494f;
        // A quarter sine over the span: 60 degrees from the tail, alpha is 195.
        const float alpha = std::sin((t - start) * 0.53051645f * kHalfPi) * 255.0f;
        const uint32_t colour =
            Argb(RoundChannel(alpha), RoundChannel(kTail[0] * (1.0f - n) + kHead[0] * n),
                 RoundChannel(kTail[1] * (1.0f - n) + kHead[1] * n),
                 RoundChannel(kTail[2] * (1.0f - n) + kHead[2] * n));
        RingPair(strip + count, place, t, 1.075f, 0.71225f, 0.5f, colour);
        count += 2;
        // Checked after writing, so the pair at the head itself is included.
        if (t >= angle) break;
    }
    return count;
}

void BuildLoadingRingHead(RwDxIm2DVertex (&strip)[6], const RingPlace& place, float angle) {
    const uint32_t colour = Argb(255, kHead[0], kHead[1], kHead[2]);
    for (int i = 0; i < 3; ++i)
        RingPair(strip + 2 * i, place, angle + (i - 1) * kHeadStep, 1.22f, 0.6006f,
                 static_cast<float>(i) * 0.5f, colour);
}
