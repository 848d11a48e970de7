// Storage facts of each format, shared by every backend: pixel size or DXT block size,
// pitches, level sizes, depth and stencil layout.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace d3d9 {

struct FormatInfo {
    uint8_t bitsPerPixel;  // 0 for an unknown format; per block for DXT
    bool compressed;       // 4x4 blocks of bitsPerPixel * 2 bytes each
    bool depth;
    uint8_t depthBits;    // depth formats: bits of depth, stored above the stencil bits
    uint8_t stencilBits;  // stencil in the low bits
    bool floatDepth;      // depth stored as a 32-bit float
};

// The facts of format; bitsPerPixel 0 for a format the layer does not know.
FormatInfo Format_Info(D3DFORMAT format);
bool Format_IsKnown(D3DFORMAT format);
bool Format_IsDepth(D3DFORMAT format);
bool Format_IsCompressed(D3DFORMAT format);
bool Format_HasStencil(D3DFORMAT format);

// Bytes of one row as stored: rows of pixels are padded to 4 bytes; a compressed
// format's row is one row of 4x4 blocks.
uint32_t Format_Pitch(D3DFORMAT format, uint32_t width);
// Rows as stored: the height, or the rows of blocks of a compressed format.
uint32_t Format_RowCount(D3DFORMAT format, uint32_t height);
// Bytes of a whole surface, or 0 when it would be unreasonably large.
uint64_t Format_SurfaceBytes(D3DFORMAT format, uint32_t width, uint32_t height);

// Size of mip level `level` of a side of `size` texels (never below 1).
uint32_t Mip_LevelSize(uint32_t size, uint32_t level);
// Levels of a full chain down to 1 x 1 of the larger side.
uint32_t Mip_FullChainLevels(uint32_t width, uint32_t height);

}  // namespace d3d9
