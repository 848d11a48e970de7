#pragma once
// The rasters whose device objects live in Direct3D's default pool or need
// work after a device reset, and the palettes of palettised textures. Both
// live from device start to stop.

#include <cstdint>

struct RwSurface;
struct RwDxPalette;

int RwDxSurface_OpenList();
void RwDxSurface_CloseList();
int RwDxSurface_AddToList(RwSurface* raster);
void RwDxSurface_RemoveFromList(RwSurface* raster);
bool RwDxSurface_IsListed(const RwSurface* raster);

// Around a device reset: default-pool objects are dropped, then made again.
int RwDxSurface_ReleaseForReset();
int RwDxSurface_RestoreAfterReset();

// A palette record with a device palette number, reusing freed numbers.
RwDxPalette* RwDxSurface_NewPalette();
void RwDxSurface_FreePalette(RwDxPalette* palette);

// The palette pool and its numbers, opened and closed with the list.
int RwDxSurface_OpenPalettes();
void RwDxSurface_ClosePalettes();
