#pragma once
// Work on the device textures behind engine rasters where the engine has no
// operation of its own: copies between compressed rasters and images,
// compression of loaded textures to DXT (the result read back from an
// in-memory DDS file, so it is an ordinary raster), DXT and dynamic rasters,
// and fills through a callback.

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"
#include "platform/d3dx/d3dx_texture.h"

struct RwBitmap;
struct RwSurface;
struct RwTex;

RwBitmap* CopyRasterToImage(RwBitmap* image, RwSurface* raster);
RwSurface* CopyImageToRaster(RwSurface* raster, RwBitmap* image);
// DXT1 or DXT3 by the name's prefix or the alpha channel; A8R8G8B8 (or
// X8R8G8B8 at depth 24) when the device or the size rules compression out.
d3d9::D3DFORMAT ChooseCompressedFormat(RwTex* texture);
// The texture on a compressed raster (the old one destroyed); unchanged on a
// device without DXT; null, the raster kept, when a step fails.
RwTex* CompressTexture(RwTex* texture, bool mipmaps);
// Kinds 1 to 5 are DXT1 to DXT5; another kind is null on a device with DXT.
// Without DXT, or when the device refuses, an ordinary raster.
RwSurface* CreateDxtRaster(int32_t width, int32_t height, int32_t depth, int32_t dxtKind,
                           int32_t rasterFlags);
// A lockable A8R8G8B8 texture the game writes itself; linear filtering.
RwTex* CreateDynamicTexture(int32_t width, int32_t height);
RwTex* FillTexture(RwTex* texture, d3dx::LPD3DXFILL2D fill, void* data);

// A 32-bit image with zeroed pixels; null when it cannot be had.
RwBitmap* CreateImage32(int32_t width, int32_t height);
// A new 32-bit image of the raster's pixels (compressed or not); null when a
// step fails.
RwBitmap* CopyRasterToNewImage(RwSurface* raster);

// The raster of an in-memory DDS file; null when it does not read.
RwSurface* ReadDdsFromBuffer(d3dx::ID3DXBuffer* buffer);
