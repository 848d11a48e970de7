#pragma once

// Clickable rectangles of the organiser pages and the test that finds them.

#include <cstdint>

struct RwRect;

struct HitArea {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int16_t id = -1;
    uint8_t flag = 0;

    // Stores the rectangle with id -1 and flag 0.
    void Set(int32_t x, int32_t y, int32_t width, int32_t height);
};

// Strictly inside (a point on the border is outside); when inside and out is
// given, out receives the point relative to the rectangle's corner.
bool PointInRect(int32_t x, int32_t y, const RwRect& rect, float* out);
