/*
 * Draws the 32 x 32 cursor by testing pixel centres against one outline polygon: a centre inside
 * gives white, an outside pixel touching an inside one gives black, and the rest stays clear.
 */
#include "tools/mkdata/cursor_picture.h"

#include <iterator>

namespace {

struct Point {
    float x;
    float y;
};

// The arrow's outline, tip at the top left.
constexpr Point kArrow[] = {{1, 1},      {1, 23},  {6.5f, 18}, {10, 26.5f},
                            {13.5f, 25}, {10, 17}, {17, 17}};

bool Inside(float x, float y) {
    bool inside = false;
    const size_t count = std::size(kArrow);
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const Point& a = kArrow[i];
        const Point& b = kArrow[j];
        // Even-odd rule: each edge crossing this row to the right of the point flips the answer. A
        // level edge fails the first test, so the division never meets a zero height.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool InsideAt(int x, int y) {
    return Inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
}

}  // namespace

std::vector<uint8_t> DrawCursorArrow() {
    std::vector<uint8_t> pixels(kCursorSize * kCursorSize * 4, 0);
    for (int y = 0; y < kCursorSize; ++y) {
        for (int x = 0; x < kCursorSize; ++x) {
            uint8_t* pixel = &pixels[(y * kCursorSize + x) * 4];
            if (InsideAt(x, y)) {
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
                continue;
            }
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) edge = edge || InsideAt(x + dx, y + dy);
            // Red, green and blue are still zero, so setting alpha alone gives black.
            if (edge) pixel[3] = 255;  // black outline
        }
    }
    return pixels;
}
