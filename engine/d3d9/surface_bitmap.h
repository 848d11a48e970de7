#pragma once
// Moving pixels between bitmaps and device rasters (standard functions 6 and
// 7), and the raster size and format proposed for a bitmap (9).

#include <cstdint>

struct RwBitmap;
struct RwSurface;

// The engine format word proposed for the bitmap's content on this device.
uint32_t RwDxSurface_ChooseBitmapFormat(const RwBitmap* bitmap);

// True when the raster holds a DXT format.
bool RwSurface_IsCompressed(const RwSurface* raster);

// Standard function 9: (template raster, bitmap, raster flags) -> 1 or 0.
int RwDxSurface_FindFormat(void* raster, void* bitmap, int32_t flags);
// Standard function 6: (bitmap with pixels, raster) -> 1 or 0.
int RwDxSurface_ToBitmap(void* bitmap, void* raster, int32_t unused);
// Standard function 7: (raster, bitmap) -> 1 or 0.
int RwDxSurface_FromBitmap(void* raster, void* bitmap, int32_t unused);
