#pragma once
// DXT1, DXT3 and DXT5 blocks to and from red, green, blue, alpha bytes (over
// libsquish): for the texture helpers that load into or out of compressed
// surfaces, and for a backend that must decode blocks itself.

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace d3d9 {

// True for DXT1, DXT3 and DXT5.
bool Dxt_IsSupported(D3DFORMAT format);
// Bytes of one 4x4 block: 8 for DXT1, 16 for DXT3 and DXT5, 0 for any other format.
uint32_t Dxt_BlockBytes(D3DFORMAT format);

// Compresses width x height pixels (rows `pitch` bytes apart) into rows of blocks
// `blockPitch` bytes apart. Texels of edge blocks beyond the image take no part in
// the fit. DXT1 makes texels with alpha below 128 transparent (three-colour blocks).
// False for an unsupported format or a null buffer.
bool Dxt_Compress(D3DFORMAT format, const uint8_t* rgba, uint32_t pitch, uint32_t width,
                  uint32_t height, uint8_t* blocks, uint32_t blockPitch);

// Decompresses the blocks covering width x height texels into rows `pitch` bytes
// apart; texels of edge blocks beyond the image are not written.
bool Dxt_Decompress(D3DFORMAT format, const uint8_t* blocks, uint32_t blockPitch, uint32_t width,
                    uint32_t height, uint8_t* rgba, uint32_t pitch);

}  // namespace d3d9
