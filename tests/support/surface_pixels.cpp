/*
 * Copies a 32-bit surface's pixels into a vector, row after row; null, another depth or a failed
 * lock gives an empty one.
 */
#include "tests/support/surface_pixels.h"

#include "engine/core/image/surface.h"

#include <cstddef>

namespace test {

std::vector<uint32_t> ReadSurfaceRgb(RwSurface* raster) {
    std::vector<uint32_t> frame;
    if (!raster || raster->depth != 32) return frame;
    const uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_READ);
    if (!pixels) return frame;
    frame.reserve(std::size_t(raster->width) * std::size_t(raster->height));
    for (int32_t y = 0; y < raster->height; ++y)
        for (int32_t x = 0; x < raster->width; ++x) {
            // Rows lie stride bytes apart; bytes 10 20 30 FF give 0x302010, the fourth dropped.
            const uint8_t* p = pixels + y * raster->stride + x * 4;
            frame.push_back(uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
        }
    RwSurface_Unlock(raster);
    return frame;
}

}  // namespace test
