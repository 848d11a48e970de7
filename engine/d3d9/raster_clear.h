#pragma once
// The drawing context (standard function 11) and its clears (13 and 14).

#include <cstdint>

struct RwSurface;

// (0, raster or null) -> 1.
int RwDxSurface_SetContext(void* unused, void* raster, int32_t unusedToo);
RwSurface* RwDxSurface_GetContextRaster();

// (0, RwRect relative to the context, pixel value) -> 1 or 0. The rectangle
// is clipped to the context.
int RwDxSurface_ClearRect(void* unused, void* rect, int32_t pixelValue);
// (0, 0, pixel value): the whole context.
int RwDxSurface_Clear(void* unused, void* unusedToo, int32_t pixelValue);
