#pragma once
// The picture a 2D layout must give on a square camera: boxes of flat
// colour in 2D units (one unit across, origin bottom-left, y up) over the
// clear colour. Pixels within a pixel and a half of a box's edge are not
// compared. Pages draw in the menu pages' render states.

#include <cstdint>
#include <initializer_list>

#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "platform/d3d9/d3d9.h"
#include "tests/support/gl/gl_engine.h"

namespace test {

// The layouts' colours (0xRRGGBB).
inline constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kYellow = 0xFFFF00;

struct PictureBox {
    float x0, y0, x1, y1;
};

struct ColouredBox {
    PictureBox box;
    uint32_t colour;  // 0xRRGGBB
};

// The first box the pixel lies well inside gives its colour.
inline uint32_t PictureAt(int32_t px, int32_t py, int32_t size,
                          std::initializer_list<ColouredBox> boxes, uint32_t clear) {
    const float m = 1.5f / float(size);
    const float x = (float(px) + 0.5f) / float(size), y = 1.0f - (float(py) + 0.5f) / float(size);
    bool edge = false;
    for (const ColouredBox& c : boxes) {
        const PictureBox& b = c.box;
        if (x > b.x0 + m && x < b.x1 - m && y > b.y0 + m && y < b.y1 - m) return c.colour;
        edge = edge || !(x < b.x0 - m || x > b.x1 + m || y < b.y0 - m || y > b.y1 + m);
    }
    return edge ? kAnyPixel : clear;
}

// No depth, source-alpha blending, vertex alpha, no texture.
inline void SetPageStates() {
    const RwRenderStateSetFn set = RwEngine->driver.setRenderState;
    set(RW_STATE_DEPTH_WRITE, nullptr);
    set(RW_STATE_DEPTH_TEST, nullptr);
    set(RW_STATE_SRC_BLEND, reinterpret_cast<void*>(uintptr_t{d3d9::D3DBLEND_SRCALPHA}));
    set(RW_STATE_DEST_BLEND, reinterpret_cast<void*>(uintptr_t{d3d9::D3DBLEND_INVSRCALPHA}));
    set(RW_STATE_VERTEX_ALPHA, reinterpret_cast<void*>(uintptr_t{1}));
    set(RW_STATE_TEXTURE_RASTER, nullptr);
}

}  // namespace test
