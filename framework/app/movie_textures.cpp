/*
 * Spreads a movie's picture over Direct3D 9 textures and fills them through Bink.
 * MovieTextureSet_Create chooses one texture or a grid of tiles from the device's limits.
 * MovieTextureSet_Tile alone turns an index into a tile's place and size, so creation and copying
 * agree on the layout. MovieTextureSet_CopyFrame locks each texture in turn and has Bink write
 * that tile's part of the picture into it.
 */
#include "framework/app/movie_textures.h"

#include <algorithm>
#include <cstring>

using namespace d3d9;

namespace {

// 0 passes too, while sizes above 2048 fail because they round to 2048: 4096 does not count as a
// power of two here.
bool IsPowerOfTwo(uint32_t n) { return Movie_RoundPowerOfTwo(n) == n; }

// Dynamic in the default pool when the device allows, else managed; cleared to zeros.
IDirect3DTexture9* CreateCleared(IDirect3DDevice9* device, uint32_t width, uint32_t height,
                                 D3DFORMAT format, uint32_t bytesPerPixel) {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, format, D3DPOOL_DEFAULT,
                                     &texture, nullptr)) &&
        FAILED(
            device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        // Cleared row by row, because the locked Pitch may be wider than width * bytesPerPixel.
        for (uint32_t row = 0; row < height; ++row)
            std::memset(
                static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(row) * locked.Pitch, 0,
                static_cast<size_t>(width) * bytesPerPixel);
        texture->UnlockRect(0);
    }
    return texture;
}

}  // namespace

uint32_t Movie_RoundPowerOfTwo(uint32_t n) {
    if (n <= 2) return n;
    for (uint32_t size = 4; size <= 1024; size *= 2)
        if (size >= n) return size;
    return 2048;
}

// Builds a local set and hands it over only when complete, so a failure leaves *set as it was.
// Success overwrites *set without releasing its old textures, so it must hold none on entry.
bool MovieTextureSet_Create(MovieTextureSet* set, const MovieContext& context, uint32_t width,
                            uint32_t height, bool alpha) {
    D3DCAPS9 caps{};
    if (FAILED(context.device->GetDeviceCaps(&caps))) return false;
    MovieTextureSet made{};
    made.device = context.device;
    made.format = alpha ? context.alphaFormat : context.opaqueFormat;
    made.bytesPerPixel = alpha ? context.alphaBytes : context.opaqueBytes;
    made.surfaceIndex = alpha ? context.alphaSurface : context.opaqueSurface;
    made.width = width;
    made.height = height;
    made.alpha = alpha;
    made.tiled = !(context.nonPowerOfTwo || (IsPowerOfTwo(width) && IsPowerOfTwo(height)));
    if (!made.tiled) {
        made.fullColumns = made.fullRows = made.columns = 1;
    } else {
        const uint32_t tile = std::min(caps.MaxTextureWidth, caps.MaxTextureHeight);
        if (tile == 0) return false;
        made.tileSize = tile;
        // With 256-pixel tiles a 640x480 movie has 2 full columns and a remainder of 128, and 1
        // full row and a remainder of 224 rounded to 256: 3 columns by 2 rows, 6 textures.
        made.fullColumns = width / tile;
        made.fullRows = height / tile;
        made.remainderWidth = width % tile ? Movie_RoundPowerOfTwo(width % tile) : 0;
        made.remainderHeight = height % tile ? Movie_RoundPowerOfTwo(height % tile) : 0;
        made.columns = made.fullColumns + (made.remainderWidth ? 1 : 0);
    }
    // 322 pixels of 2 bytes make 644, rounded up to 656.
    made.pitch = (width * made.bytesPerPixel + 15) & ~15u;
    const uint32_t rows = made.tiled ? made.fullRows + (made.remainderHeight ? 1 : 0) : 1;
    made.textures.reserve(static_cast<size_t>(made.columns) * rows);
    for (uint32_t i = 0; i < made.columns * rows; ++i) {
        // The texture is not in the list yet, so the tile's pointer is null and only its size is
        // used. The layout fields must therefore be set before this loop.
        const MovieTile tile = MovieTextureSet_Tile(made, i);
        IDirect3DTexture9* texture =
            CreateCleared(made.device, tile.width, tile.height, made.format, made.bytesPerPixel);
        if (!texture) {
            MovieTextureSet_Destroy(&made);
            return false;
        }
        made.textures.push_back(texture);
    }
    *set = std::move(made);
    return true;
}

// Direct3D 9 cannot reset a device while default-pool textures are alive, so they have to be
// released here first.
void MovieTextureSet_Destroy(MovieTextureSet* set) {
    for (IDirect3DTexture9* texture : set->textures) texture->Release();
    set->textures.clear();
}

// Needs a set filled by Create, since columns is a divisor. In the 640x480 example index 5 is
// column 2, row 1: x 512, y 256, size 128x256, reaching 32 rows past the frame.
MovieTile MovieTextureSet_Tile(const MovieTextureSet& set, uint32_t index) {
    const uint32_t column = index % set.columns;
    const uint32_t row = index / set.columns;
    MovieTile tile{index < set.textures.size() ? set.textures[index] : nullptr,
                   column,
                   row,
                   0,
                   0,
                   set.width,
                   set.height};
    if (!set.tiled) return tile;
    tile.x = column * set.tileSize;
    tile.y = row * set.tileSize;
    tile.width = column < set.fullColumns ? set.tileSize : set.remainderWidth;
    tile.height = row < set.fullRows ? set.tileSize : set.remainderHeight;
    return tile;
}

void MovieTextureSet_CopyFrame(const MovieTextureSet& set, bink::HBINK movie,
                               const uint32_t (&surfaceTypes)[kMovieSurfaceTypeCount]) {
    const uint32_t flags = surfaceTypes[set.surfaceIndex] | bink::BINKNOSKIP | bink::BINKCOPYALL;
    for (uint32_t i = 0; i < set.textures.size(); ++i) {
        const MovieTile tile = MovieTextureSet_Tile(set, i);
        D3DLOCKED_RECT locked{};
        // A texture that cannot be locked keeps its old picture, and the others are still updated.
        if (FAILED(tile.texture->LockRect(0, &locked, nullptr, 0))) continue;
        // The row step is the locked texture's Pitch, not set.pitch. The tile's x and y choose the
        // part of the frame, which lands at 0, 0 of the texture.
        bink::BinkCopyToBufferRect(movie, locked.pBits, static_cast<uint32_t>(locked.Pitch),
                                   tile.height, 0, 0, tile.x, tile.y, tile.width, tile.height,
                                   flags);
        tile.texture->UnlockRect(0);
    }
}
