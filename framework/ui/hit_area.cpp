/*
 * Sets up clickable rectangles and tests points against them; a miss leaves out untouched, and
 * with x 0 and width 10 only 1 to 9 count as inside.
 */
#include "framework/ui/hit_area.h"

#include "engine/core/image/surface.h"

void HitArea::Set(int32_t left, int32_t top, int32_t w, int32_t h) {
    x = left;
    y = top;
    width = w;
    height = h;
    id = -1;
    flag = 0;
}

bool PointInRect(int32_t x, int32_t y, const RwRect& rect, float* out) {
    if (!(rect.x < x && x < rect.x + rect.width && rect.y < y && y < rect.y + rect.height))
        return false;
    if (out) {
        out[0] = static_cast<float>(x - rect.x);
        out[1] = static_cast<float>(y - rect.y);
    }
    return true;
}
