#pragma once
// A 32-bit raster's pixels read back through the engine's lock.

#include <cstdint>
#include <vector>

struct RwSurface;

namespace test {

// The pixels as 0xRRGGBB, top row first; empty when the raster is not 32-bit
// or cannot be locked.
std::vector<uint32_t> ReadSurfaceRgb(RwSurface* raster);

}  // namespace test
