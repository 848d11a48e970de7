#pragma once
// RwDxSurfaceExt: the driver's extension of every surface (raster), holding
// the device object behind it, and the format tables that relate Direct3D
// formats to engine raster formats.

#include <cstdint>

#include "engine/core/image/raster_format.h"
#include "engine/core/image/surface.h"
#include "engine/core/owner_ids.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/window.h"

// A palettised raster's palette: 256 entries and the device palette number.
struct RwDxPalette {
    d3d9::PALETTEENTRY entries[256];
    uint32_t number;
};

struct RwDxSurfaceExt {
    // IDirect3DTexture9, IDirect3DCubeTexture9, or IDirect3DSurface9 for
    // z-buffer and camera rasters; GetType tells which.
    d3d9::IDirect3DResource9* object;
    RwDxPalette* palette;
    uint8_t alpha;
    uint8_t cube;         // low nibble 1 for a cube texture; high nibble the face in use
    uint8_t mipGen;       // low nibble: the device makes the levels; high nibble: DXT
    uint8_t lockedLevel;  // 255 when none
    d3d9::IDirect3DSurface9* lockedSurface;
    int32_t lockedPitch;
    void* lockedBits;
    d3d9::D3DFORMAT format;
    d3d9::IDirect3DSwapChain9* swapChain;  // released by the destructor
    win32::HWND window;
    uint8_t sharesDepth;  // a z raster using the device's own depth surface
};

inline constexpr uint8_t RW_DX_NO_LEVEL = 255;

// Raster types beyond the surface module's, and the type mask.
enum : uint32_t { RW_RASTER_TYPE_MASK = 0x7 };

// A raster's type without its flag bits, and the types that lock and render
// as textures or as cameras.
inline uint32_t RwDxSurface_TypeOf(const RwSurface* raster) {
    return raster->type & RW_RASTER_TYPE_MASK;
}
inline bool RwDxSurface_IsTextureType(uint32_t type) {
    return type == RW_SURFACE_NORMAL || type == RW_SURFACE_TEXTURE;
}
inline bool RwDxSurface_IsCameraType(uint32_t type) {
    return type == RW_SURFACE_CAMERA || type == RW_SURFACE_CAMERA_TEXTURE;
}

// One row of the Direct3D format table.
struct RwDxFormatInfo {
    uint8_t alpha;
    uint8_t depth;          // bits per pixel
    uint32_t engineFormat;  // 0 when the engine has no format for it
};

// One row of the engine format table, by pixel-format nibble.
struct RwDxEngineFormat {
    d3d9::D3DFORMAT format;
    uint8_t depth;
    uint8_t alpha;
};

// Any format; formats outside the table answer {0, 0, 0}.
RwDxFormatInfo RwDxSurface_FormatInfo(d3d9::D3DFORMAT format);
// The engine format word's pixel format (bits 8-11); unknown nibbles answer {0, 0, 0}.
RwDxEngineFormat RwDxSurface_EngineFormat(uint32_t formatWord);
bool RwDxSurface_IsDepthFormat(d3d9::D3DFORMAT format);
bool RwDxSurface_IsDxtFormat(d3d9::D3DFORMAT format);

// The extension of a surface (valid once registered).
RwDxSurfaceExt* RwDxSurface_Ext(RwSurface* raster);
const RwDxSurfaceExt* RwDxSurface_Ext(const RwSurface* raster);

// Registers the extension on the surface class (owner id 1036).
int RwDxSurface_RegisterExtension();

// Releases the device object, leaving none.
void RwDxSurface_ReleaseObject(RwDxSurfaceExt* ext);

// The device texture of a texture or cube-texture raster; null for rasters
// whose device object is a surface, or that have none.
d3d9::IDirect3DBaseTexture9* RwDxSurface_BaseTexture(const RwDxSurfaceExt* ext);

// The surface of a mip level of the raster's device object (the face in the
// cube byte for cube textures; the object itself for surface rasters), with
// an added reference the caller releases; null when there is none.
d3d9::IDirect3DSurface9* RwDxSurface_GetLevelSurface(const RwDxSurfaceExt* ext, uint32_t level);
