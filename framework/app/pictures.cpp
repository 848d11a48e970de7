/*
 * Paints the splash and the icon pixel by pixel: each row gets one colour of a vertical gradient,
 * and a ring colour is mixed over it by the pixel's distance from the centre. Both pictures take
 * the same path and differ in size, radius and spread.
 */
#include "framework/app/pictures.h"

#include <cmath>

#include "engine/core/float_convert.h"

namespace {

// t is the share of b, from 0 to 1. The result is opaque whatever alpha the inputs hold.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
    auto channel = [&](int shift) {
        const float x = static_cast<float>((a >> shift) & 0xFF) * (1.0f - t) +
                        static_cast<float>((b >> shift) & 0xFF) * t;
        return RwFloat_ToInt<uint32_t>(x + 0.5f) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// A ring of light on a dusk gradient, centred in a picture of the size.
void DrawRing(std::vector<uint32_t>& pixels, int width, int height, float radius, float spread) {
    const float cx = static_cast<float>(width) * 0.5f;
    const float cy = static_cast<float>(height) * 0.45f;
    for (int y = 0; y < height; ++y) {
        const uint32_t sky =
            Mix(0xFF2A1B3D, 0xFFB5523B, static_cast<float>(y) / static_cast<float>(height));
        for (int x = 0; x < width; ++x) {
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
            // A bell curve: 1 on the ring itself, about 0.37 where (d - radius) squared equals
            // spread, some 6 pixels off for the splash's 40.
            const float ring = std::exp(-(d - radius) * (d - radius) / spread);
            pixels[static_cast<size_t>(y) * width + x] = Mix(sky, 0xFFFFE9B0, ring);
        }
    }
}

}  // namespace

std::vector<uint32_t> DrawSplashPicture() {
    std::vector<uint32_t> pixels(static_cast<size_t>(kSplashWidth) * kSplashHeight);
    DrawRing(pixels, kSplashWidth, kSplashHeight, 70.0f, 40.0f);
    return pixels;
}

std::vector<uint32_t> DrawIconPicture() {
    std::vector<uint32_t> pixels(static_cast<size_t>(kIconSize) * kIconSize);
    DrawRing(pixels, kIconSize, kIconSize, 9.0f, 6.0f);
    return pixels;
}
