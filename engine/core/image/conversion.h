#pragma once
// The bridge between bitmaps in memory and driver surfaces: the driver moves
// the pixels (standard functions 6 and 7) and proposes surface formats (9).

#include <cstdint>

struct RwBitmap;
struct RwSurface;

// Fills a bitmap that already has pixels of the surface's size.
RwBitmap* RwBitmap_FromSurface(RwBitmap* bitmap, RwSurface* surface);
// Writes the bitmap into the surface's locked level, or level 0.
RwSurface* RwSurface_FromBitmap(RwSurface* surface, RwBitmap* bitmap);
// The width, height, depth and creation flags the driver would use for the
// bitmap; null when it offers none.
RwBitmap* RwSurface_FindFormat(RwBitmap* bitmap, uint32_t flags, int32_t* width, int32_t* height,
                               int32_t* depth, uint32_t* flagsOut);
// An image file straight into a surface of the driver's size and format;
// null when any step fails, the pixel write included.
RwSurface* RwSurface_ReadBitmapFile(const char* name);
