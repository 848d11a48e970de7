#pragma once
// Which pixel formats the device takes for each kind of raster, and the
// formats and sizes the driver asks it for.

#include <cstdint>

#include "platform/d3d9/d3d9.h"

struct RwSurface;

// Each true when Direct3D accepts the format on the adapter and current mode.
bool RwDxSurface_CanTexture(d3d9::D3DFORMAT format);
bool RwDxSurface_CanRenderTexture(d3d9::D3DFORMAT format);
bool RwDxSurface_CanDepthTexture(d3d9::D3DFORMAT format);
bool RwDxSurface_CanCubeTexture(d3d9::D3DFORMAT format);
bool RwDxSurface_CanRenderCube(d3d9::D3DFORMAT format);
// Only an exact D3D_OK counts, and only with the automatic-mipmap cap.
bool RwDxSurface_CanAutoMip(d3d9::D3DFORMAT format);
bool RwDxSurface_CanAutoMipRender(d3d9::D3DFORMAT format);
bool RwDxSurface_CanAutoMipCube(d3d9::D3DFORMAT format);
// Cube textures may have mip levels (either of the two cube mip-map caps).
bool RwDxSurface_CanMipCube();
// Palettes may carry alpha.
bool RwDxSurface_CanAlphaPalette();

// The format word the device will be asked for (raises 0x8000000D for a
// type or format it does not offer, answering the request's format bits).
uint32_t RwDxSurface_ChooseFormat(uint32_t type, uint32_t flags);
// Type, flags byte, format byte and depth from the creation flags; 1.
int RwDxSurface_SetTypeAndFormat(RwSurface* raster, uint32_t flags);
// Clamps to the device's limits, powers of two and square sizes where its caps ask for them.
void RwDxSurface_FitSize(int32_t* width, int32_t* height, uint32_t flags);

// The format of a z raster's own depth surface, by the depth buffer's precision.
d3d9::D3DFORMAT RwDxSurface_ChooseDepthFormat();
