#pragma once
// Decoding the top level of a DDS image into red, green, blue, alpha bytes,
// for files whose format the device does not take: DXT blocks, 16-bit
// channels, and the uncompressed formats through the pixel readers.

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

struct RwBitmap;

// One 4x4 block into 16 texels of 4 bytes, rows of 4 texels. The DXT1
// decoder answers whether a texel took the transparent index.
bool RwDxDds_DecodeDxt1(const uint8_t* block, uint8_t* texels);
// DXT2 and DXT3 (explicit alpha), DXT4 and DXT5 (interpolated alpha); the
// premultiplied ones are not divided by alpha.
void RwDxDds_DecodeDxt3(const uint8_t* block, uint8_t* texels);
void RwDxDds_DecodeDxt5(const uint8_t* block, uint8_t* texels);
// The 8-byte alpha block of DXT4 and DXT5 into the alpha bytes of 16 texels.
void RwDxDds_DecodeDxt5Alpha(const uint8_t* block, uint8_t* texels);

inline uint32_t RwDxDds_BlockBytes(d3d9::D3DFORMAT format) {
    return format == d3d9::D3DFMT_DXT1 ? 8 : 16;
}

// Bytes one pixel of an uncompressed format takes in a file (0 when unknown).
uint32_t RwDxDds_PixelBytes(d3d9::D3DFORMAT format);

// Decodes `data` (the level's rows, tightly packed) into the 32-bit bitmap of
// the level's size; `palette` holds 256 entries for P8. False for a format
// without decoder. `transparent` is set when a DXT1 texel decoded transparent.
bool RwDxDds_DecodeImage(d3d9::D3DFORMAT format, const uint8_t* data, const uint8_t* palette,
                         RwBitmap* bitmap, bool* transparent);
