#pragma once
// The device side of rasters: creation and destruction through the standard
// functions, creation with an explicit Direct3D format, and the queries and
// settings other code uses on a raster's extension.

#include <cstdint>

#include "engine/core/image/raster_format.h"
#include "platform/d3d9/d3d9.h"

struct RwSurface;
struct RwTex;

// The format bits asking for mip levels.
inline constexpr uint32_t RW_DX_MIP_FORMAT_BITS = RW_FORMAT_MIPMAP | RW_FORMAT_AUTO_MIPMAP;

// Standard functions 4, 5, 8, 12 and 28 (arguments as the kernel passes them).
int RwDxSurface_Create(void* unused, void* raster, int32_t flags);
int RwDxSurface_Destroy(void* unused, void* raster, int32_t unusedToo);
int RwDxSurface_SetTextureRaster(void* texture, void* raster, int32_t unused);
int RwDxSurface_SubRaster(void* subRaster, void* parent, int32_t unused);
int RwDxSurface_MipCount(void* count, void* raster, int32_t unused);

RwSurface* RwDxSurface_CreateWithFormat(int32_t width, int32_t height, d3d9::D3DFORMAT format,
                                        uint32_t flags);
// Makes a palettised texture a true-colour mipmapped one with the same pixels.
int RwDxSurface_RebuildMipmapped(RwSurface* raster);

int RwDxSurface_TextureHasAlpha(const RwTex* texture);
int RwDxSurface_IsCube(const RwSurface* raster);
void RwDxSurface_SetCubeFace(RwSurface* raster, uint32_t face);

// Device objects made as at creation (also again after a reset).
int RwDxSurface_MakeTexture(RwSurface* raster);
int RwDxSurface_MakeCameraTexture(RwSurface* raster);
int RwDxSurface_MakeDepthSurface(RwSurface* raster);
// Releases a top-level raster's device objects and palette, and takes it
// off the raster list.
void RwDxSurface_ReleaseDeviceSide(RwSurface* raster);
// Whether the main window's client area has the raster's size.
bool RwDxSurface_MatchesClient(const RwSurface* raster);
