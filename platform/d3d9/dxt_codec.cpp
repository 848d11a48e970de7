/*
 * Walks an image block by block and lets squish convert each 4x4 block through a small texel
 * buffer on the stack. Both directions share the same block geometry: blocksAcross gives the loop
 * bounds and extentOf limits the copying at the right and bottom edges. The buffer always has full
 * block size, so squish never touches the caller's pixels directly and image sizes need not be
 * multiples of four. Pitches are in bytes, and the caller must provide buffers large enough for
 * all rows and blocks.
 */
#include "platform/d3d9/dxt_codec.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

namespace d3d9 {
namespace {

constexpr uint32_t kBlockEdge = 4;
constexpr uint32_t kTexelBytes = 4;

// Zero doubles as the mark for an unsupported format, which works because the squish format flags
// are nonzero. The other functions rely on it.
int squishFlags(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_DXT1:
            return squish::kDxt1;
        case D3DFMT_DXT3:
            return squish::kDxt3;
        case D3DFMT_DXT5:
            return squish::kDxt5;
        default:
            return 0;
    }
}

// The part of the block at (bx, by) that lies inside the image.
struct BlockExtent {
    uint32_t columns;
    uint32_t rows;
};

// Needs bx and by inside the block grid, or the unsigned subtraction wraps. For width 10, block 2
// starts at texel 8 and gets min(4, 2) = 2 columns.
BlockExtent extentOf(uint32_t bx, uint32_t by, uint32_t width, uint32_t height) {
    return {std::min(kBlockEdge, width - bx * kBlockEdge),
            std::min(kBlockEdge, height - by * kBlockEdge)};
}

// Rounds up so that a partial block counts as a whole one: 10 texels give 13 / 4 = 3 blocks. Size
// 0 gives 0, so an empty image converts nothing and still returns true.
uint32_t blocksAcross(uint32_t size) { return (size + kBlockEdge - 1) / kBlockEdge; }

}  // namespace

bool Dxt_IsSupported(D3DFORMAT format) { return squishFlags(format) != 0; }

uint32_t Dxt_BlockBytes(D3DFORMAT format) {
    if (!Dxt_IsSupported(format)) return 0;
    return format == D3DFMT_DXT1 ? 8 : 16;
}

bool Dxt_Compress(D3DFORMAT format, const uint8_t* rgba, uint32_t pitch, uint32_t width,
                  uint32_t height, uint8_t* blocks, uint32_t blockPitch) {
    const int flags = squishFlags(format);
    if (!flags || !rgba || !blocks) return false;
    const uint32_t blockBytes = Dxt_BlockBytes(format);
    for (uint32_t by = 0; by < blocksAcross(height); ++by) {
        // Each block row starts from `blockPitch`, not from where the last one ended, so padding
        // between rows is skipped. The cast widens the product before it can overflow 32 bits.
        uint8_t* out = blocks + size_t(by) * blockPitch;
        for (uint32_t bx = 0; bx < blocksAcross(width); ++bx, out += blockBytes) {
            const BlockExtent extent = extentOf(bx, by, width, height);
            // Zeroed because an edge block fills only part of it, and the whole array is passed to
            // squish.
            uint8_t texels[kBlockEdge * kBlockEdge * kTexelBytes] = {};
            int mask = 0;
            for (uint32_t y = 0; y < extent.rows; ++y) {
                const uint8_t* row = rgba + size_t(by * kBlockEdge + y) * pitch +
                                     size_t(bx) * kBlockEdge * kTexelBytes;
                std::memcpy(texels + y * kBlockEdge * kTexelBytes, row,
                            extent.columns * kTexelBytes);
                // One bit per texel, four per row, with the leftmost texel lowest. A full block
                // gives 0xFFFF; a corner block of 2 columns and 2 rows gives 0x3 | 0x30 = 0x33,
                // which leaves the other texels out of the fit.
                mask |= ((1 << extent.columns) - 1) << (y * kBlockEdge);
            }
            squish::CompressMasked(texels, mask, out, flags);
        }
    }
    return true;
}

bool Dxt_Decompress(D3DFORMAT format, const uint8_t* blocks, uint32_t blockPitch, uint32_t width,
                    uint32_t height, uint8_t* rgba, uint32_t pitch) {
    const int flags = squishFlags(format);
    if (!flags || !rgba || !blocks) return false;
    const uint32_t blockBytes = Dxt_BlockBytes(format);
    for (uint32_t by = 0; by < blocksAcross(height); ++by) {
        const uint8_t* in = blocks + size_t(by) * blockPitch;
        for (uint32_t bx = 0; bx < blocksAcross(width); ++bx, in += blockBytes) {
            const BlockExtent extent = extentOf(bx, by, width, height);
            uint8_t texels[kBlockEdge * kBlockEdge * kTexelBytes];
            // squish writes all 16 texels, so decoding straight into the image would run past its
            // edge on partial blocks.
            squish::Decompress(texels, in, flags);
            for (uint32_t y = 0; y < extent.rows; ++y) {
                uint8_t* row = rgba + size_t(by * kBlockEdge + y) * pitch +
                               size_t(bx) * kBlockEdge * kTexelBytes;
                // Rows are packed 16 bytes apart in the block buffer but `pitch` bytes apart in
                // the image, so they are copied one at a time, and only the columns inside the
                // image.
                std::memcpy(row, texels + y * kBlockEdge * kTexelBytes,
                            extent.columns * kTexelBytes);
            }
        }
    }
    return true;
}

}  // namespace d3d9
