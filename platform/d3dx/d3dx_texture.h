// The texture helpers of D3DX over the device interface: creating textures,
// loading surfaces from surfaces or memory with format conversion and
// filtering, rebuilding mip levels, filling through a callback and saving a
// texture as a DDS file in memory. They work on any backend, since they only
// lock surfaces; a call they cannot serve answers a failure result.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx/d3dx_buffer.h"

namespace d3dx {

using d3d9::D3DFORMAT;
using d3d9::D3DPOOL;

constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr uint32_t D3DX_FILTER_NONE = 1;
constexpr uint32_t D3DX_FILTER_POINT = 2;
constexpr uint32_t D3DX_FILTER_BOX = 5;

struct D3DXVECTOR2 {
    float x, y;
};
struct D3DXVECTOR4 {
    float x, y, z, w;  // red, green, blue, alpha in a fill
};

// out: the texel's colour (0..1 each); texCoord: the texel's centre; texelSize:
// one texel in texture coordinates.
using LPD3DXFILL2D = void (*)(D3DXVECTOR4* out, const D3DXVECTOR2* texCoord,
                              const D3DXVECTOR2* texelSize, void* data);

enum D3DXIMAGE_FILEFORMAT : uint32_t { D3DXIFF_BMP = 0, D3DXIFF_PNG = 3, D3DXIFF_DDS = 4 };

// levels 0 or D3DX_DEFAULT: the full chain. Formats A8R8G8B8, X8R8G8B8,
// A8B8G8R8, X8B8G8R8, DXT1, DXT3 and DXT5; any other answers D3DERR_INVALIDCALL.
HRESULT D3DXCreateTexture(d3d9::IDirect3DDevice9* device, uint32_t width, uint32_t height,
                          uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                          d3d9::IDirect3DTexture9** texture);

// Copies the source rectangle (null: all) into the destination rectangle,
// converting formats: a point copy for equal sizes, a box filter otherwise.
// Palettes and the colour key are not supported beyond a null key of 0.
HRESULT D3DXLoadSurfaceFromSurface(d3d9::IDirect3DSurface9* dest,
                                   const d3d9::PALETTEENTRY* destPalette,
                                   const d3d9::RECT* destRect, d3d9::IDirect3DSurface9* source,
                                   const d3d9::PALETTEENTRY* sourcePalette,
                                   const d3d9::RECT* sourceRect, uint32_t filter,
                                   uint32_t colourKey);
// As above from memory rows `sourcePitch` bytes apart; P8 needs its 256-entry
// palette. DXT2 and DXT4 are read and written with the blocks of DXT3 and DXT5.
HRESULT D3DXLoadSurfaceFromMemory(d3d9::IDirect3DSurface9* dest,
                                  const d3d9::PALETTEENTRY* destPalette, const d3d9::RECT* destRect,
                                  const void* source, D3DFORMAT sourceFormat, uint32_t sourcePitch,
                                  const d3d9::PALETTEENTRY* sourcePalette,
                                  const d3d9::RECT* sourceRect, uint32_t filter,
                                  uint32_t colourKey);

// Every level below sourceLevel (D3DX_DEFAULT: 0) becomes the 2 x 2 box average
// of the one above (odd sides clamp); plain and cube textures.
HRESULT D3DXFilterTexture(d3d9::IDirect3DBaseTexture9* texture, const d3d9::PALETTEENTRY* palette,
                          uint32_t sourceLevel, uint32_t filter);

// Every texel of every level from the callback.
HRESULT D3DXFillTexture(d3d9::IDirect3DTexture9* texture, LPD3DXFILL2D fill, void* data);

// A DDS file of the texture (plain or cube, every level) in a new buffer.
// Only D3DXIFF_DDS; formats R8G8B8, A8R8G8B8, X8R8G8B8 and DXT1 to DXT5.
HRESULT D3DXSaveTextureToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format,
                                      d3d9::IDirect3DBaseTexture9* texture,
                                      const d3d9::PALETTEENTRY* palette);

}  // namespace d3dx
