#pragma once
// The box-filter resampler behind every size change of an image: texture
// loading, mip generation and the readers that fit images to surfaces.

#include <cstdint>

struct RwBitmap;

// A new 32-bit bitmap of the size, each pixel the area-weighted average of the
// source pixels it covers (palettised sources through their palette); null on
// failure or for sizes so large that a destination pixel covers nothing.
RwBitmap* RwBitmap_Resample(const RwBitmap* source, int32_t width, int32_t height);
