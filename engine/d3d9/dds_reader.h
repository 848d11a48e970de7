#pragma once
// DirectDraw Surface files straight into texture rasters: 2D textures and
// cube maps with their mip levels, in any format the device takes; other
// 2D files are decoded and written into a raster of a format it does take.

struct RwByteStream;
struct RwSurface;

// The raster, or null for a file that cannot be read (no fault is raised).
RwSurface* RwSurface_ReadDds(RwByteStream* stream);
