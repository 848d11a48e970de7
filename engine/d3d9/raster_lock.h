#pragma once
// Reading and writing raster pixels and palettes (standard functions 15, 16,
// 23 and 24). Textures lock their level directly; camera rasters and camera
// textures lock a system-memory copy that is written back at unlock.

#include <cstdint>

// (out pixel pointer, raster, mode: bit 0 write, bit 1 read, bits 8-15 the
// mip level) -> 1, or 0 for a raster already locked or that cannot be.
int RwDxSurface_Lock(void* pixels, void* raster, int32_t mode);
// (0, raster) -> 1, or 0 for a raster that is not locked.
int RwDxSurface_Unlock(void* unused, void* raster, int32_t unusedToo);
// (out 256 four-byte entries, raster, mode: bit 0 write) -> 1 or 0.
int RwDxSurface_LockPalette(void* entries, void* raster, int32_t mode);
int RwDxSurface_UnlockPalette(void* unused, void* raster, int32_t unusedToo);

struct RwSurface;
namespace d3d9 {
class IDirect3DSurface9;
}

// The device surface holding a top-level raster's pixels at a mip level, with
// a reference the caller releases: a camera raster's swap-chain or device back
// buffer, else the level (or cube face) of its texture; null when none.
d3d9::IDirect3DSurface9* RwDxSurface_GetPixelSurface(const RwSurface* top, uint32_t level);
