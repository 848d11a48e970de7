#pragma once
// Copying one raster into the drawing context (standard functions 17, 18 and
// 19): by a device copy between surfaces, or as a textured quad drawn through
// immediate-mode 2D.

#include <cstdint>

// (source, position {x, y}): with blending.
int RwDxSurface_Render(void* source, void* position, int32_t unused);
// (source, rectangle {x, y, width, height}): scaled, with blending.
int RwDxSurface_RenderScaled(void* source, void* rect, int32_t unused);
// (source, position {x, y}): without blending.
int RwDxSurface_RenderUnblended(void* source, void* position, int32_t unused);
