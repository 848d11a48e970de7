/*
 * Turns a mouse position into a textured triangle strip, shifted so that the hot spot lands on the
 * mouse: (100, 100) gives a square from (91, 98) to (123, 130).
 */
#include "framework/app/cursor_quad.h"

namespace {

constexpr float kSize = 32.0f;
constexpr float kHotSpotX = 9.0f;
constexpr float kHotSpotY = 2.0f;

}  // namespace

void BuildCursorQuad(RwDxIm2DVertex (&quad)[4], int x, int y, float depth, float rhw) {
    const float left = static_cast<float>(x) - kHotSpotX;
    const float top = static_cast<float>(y) - kHotSpotY;
    for (int i = 0; i < 4; ++i) {
        // The upper bit of i picks the column and the lower bit the row.
        const float u = i < 2 ? 0.0f : 1.0f;
        const float v = i % 2 == 0 ? 0.0f : 1.0f;
        quad[i] = {left + u * kSize, top + v * kSize, depth, rhw, 0xFFFFFFFFu, u, v};
    }
}
