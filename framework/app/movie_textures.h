#pragma once

// The movie player's Direct3D side: the texture formats a device offers for
// movie frames, the textures one movie's frames are copied into (one texture,
// or tiles no larger than the device's maximum where it needs powers of two),
// and their draw stretched over the screen.

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/movie/bink.h"

// The device, its Direct3D object (both held) and the formats chosen for it.
struct MovieContext {
    d3d9::IDirect3D9* direct3d;
    d3d9::IDirect3DDevice9* device;
    d3d9::D3DFORMAT opaqueFormat;
    uint32_t opaqueBytes;
    uint32_t opaqueSurface;  // index into the surface-type table
    d3d9::D3DFORMAT alphaFormat;
    uint32_t alphaBytes;
    uint32_t alphaSurface;
    bool nonPowerOfTwo;
};

// Entries of the surface-type table: index -> the library's copy surface type.
inline constexpr uint32_t kMovieSurfaceTypeCount = 10;
void Movie_FillSurfaceTypes(uint32_t (&types)[kMovieSurfaceTypeCount]);

// False, holding nothing, when the adapter accepts no opaque or no alpha
// candidate format.
bool MovieContext_Open(MovieContext* context, d3d9::IDirect3DDevice9* device);
void MovieContext_Close(MovieContext* context);

// n for n <= 2, else the next power of two up to 1024, else 2048.
uint32_t Movie_RoundPowerOfTwo(uint32_t n);

struct MovieTile {
    d3d9::IDirect3DTexture9* texture;
    uint32_t column, row;
    // The frame's rectangle this tile shows (it may reach past the frame).
    uint32_t x, y, width, height;
};

struct MovieTextureSet {
    d3d9::IDirect3DDevice9* device;
    d3d9::D3DFORMAT format;
    uint32_t bytesPerPixel;
    uint32_t surfaceIndex;
    uint32_t width, height;
    bool alpha;
    bool tiled;
    uint32_t tileSize;
    uint32_t fullColumns, fullRows;
    uint32_t remainderWidth, remainderHeight;        // rounded; 0 without a remainder
    uint32_t pitch;                                  // row bytes rounded up to 16
    uint32_t columns;                                // remainder column included
    std::vector<d3d9::IDirect3DTexture9*> textures;  // row order
};

// The textures for a width x height movie; false, holding nothing, when one
// cannot be made.
bool MovieTextureSet_Create(MovieTextureSet* set, const MovieContext& context, uint32_t width,
                            uint32_t height, bool alpha);
void MovieTextureSet_Destroy(MovieTextureSet* set);
MovieTile MovieTextureSet_Tile(const MovieTextureSet& set, uint32_t index);
// Copies the movie's newest picture into every texture.
void MovieTextureSet_CopyFrame(const MovieTextureSet& set, bink::HBINK movie,
                               const uint32_t (&surfaceTypes)[kMovieSurfaceTypeCount]);
struct MovieQuad {
    float left, top, width, height;
};
// Where the texture `index` goes in a draw at (x, y) scaled by (sx, sy).
MovieQuad MovieTextureSet_Quad(const MovieTextureSet& set, uint32_t index, float x, float y,
                               float sx, float sy);
// Draws at (x, y) scaled by (sx, sy) with opacity a, restoring every state it changes.
void MovieTextureSet_Draw(const MovieTextureSet& set, float x, float y, float sx, float sy,
                          float a);
