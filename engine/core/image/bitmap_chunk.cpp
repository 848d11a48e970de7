/*
 * Reads a bitmap from a struct chunk: a 16-byte head, the pixel rows, then the palette of a
 * palettised image. The head is checked against the chunk and the stream before the bitmap is
 * allocated, and later steps rely on those checks for their 32-bit sums. Rows are refitted when
 * the stored stride differs from the bitmap's. Success leaves the stream at the end of the chunk;
 * a failure after creation destroys the bitmap and returns null.
 */
#include "engine/core/image/bitmap_chunk.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kHeadBytes = 16;

struct StoredImage {
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t stride;
};

uint64_t paletteBytes(int32_t depth) { return depth == 32 ? 0 : 4u << depth; }

// The stored rows and palette must lie inside the chunk, and each stored row
// must hold a row of pixels, so that nothing is allocated for data not there.
bool fitsChunk(const StoredImage& image, uint32_t length) {
    if (image.depth != 4 && image.depth != 8 && image.depth != 32) return false;
    if (image.width <= 0 || image.height <= 0 || image.stride <= 0) return false;
    const int64_t rowBytes = int64_t(image.width) * (image.depth == 32 ? 4 : 1);
    if (image.stride < rowBytes) return false;
    // Summed in 64 bits so that large sizes cannot wrap. An 8-bit image of 10 by 4 with stride 12
    // needs 16 + 48 + 1024 = 1088 bytes.
    const uint64_t needed =
        kHeadBytes + uint64_t(image.height) * uint64_t(image.stride) + paletteBytes(image.depth);
    return needed <= length;
}

bool readRows(RwByteStream* stream, RwBitmap* bitmap, uint32_t storedStride) {
    if (storedStride == uint32_t(bitmap->stride))
        return RwByteStream_ReadExact(stream, bitmap->pixels,
                                      storedStride * uint32_t(bitmap->height)) != nullptr;
    // Keeps what fits and skips the rest of a stored row: a stored stride of 16 against 8 reads 8
    // and skips 8. No pixels are cut, since fitsChunk made sure that a row of them fits in the
    // stored stride.
    const uint32_t kept = std::min(storedStride, uint32_t(bitmap->stride));
    for (int32_t y = 0; y < bitmap->height; ++y) {
        if (!RwByteStream_ReadExact(stream, bitmap->pixels + size_t(y) * bitmap->stride, kept) ||
            !RwByteStream_Skip(stream, storedStride - kept))
            return false;
    }
    return true;
}

RwBitmap* bitmapReadFailed(RwBitmap* bitmap) {
    RwBitmap_Destroy(bitmap);
    return nullptr;
}

}  // namespace

RwBitmap* RwBitmap_ReadChunk(RwByteStream* stream) {
    uint32_t length = 0;
    uint8_t head[kHeadBytes];
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, &length, nullptr) || length < kHeadBytes ||
        !RwByteStream_ReadExact(stream, head, kHeadBytes))
        return nullptr;
    const StoredImage image{RwLE_GetI32(head), RwLE_GetI32(head + 4), RwLE_GetI32(head + 8),
                            RwLE_GetI32(head + 12)};
    if (!fitsChunk(image, length)) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Bitmap chunk size does not fit its data");
        return nullptr;
    }
    if (!RwByteStream_Holds(stream, uint64_t(image.height), uint64_t(image.stride),
                            "Bitmap chunk beyond the stream"))
        return nullptr;
    RwBitmap* bitmap = RwBitmap_Create(image.width, image.height, image.depth);
    if (!bitmap) return nullptr;
    // Allocation must come first, as it sets the stride that readRows compares with the stored
    // one.
    if (!RwBitmap_AllocPixels(bitmap) || !readRows(stream, bitmap, uint32_t(image.stride)))
        return bitmapReadFailed(bitmap);
    const uint32_t palette = uint32_t(paletteBytes(image.depth));
    if (palette && !RwByteStream_ReadExact(stream, bitmap->palette, palette))
        return bitmapReadFailed(bitmap);
    // Whatever the chunk holds beyond the image is not ours to interpret.
    const uint32_t used = kHeadBytes + uint32_t(image.stride) * uint32_t(image.height) + palette;
    // fitsChunk has shown that the used bytes do not exceed the length, so the subtraction cannot
    // wrap.
    if (!RwByteStream_Skip(stream, length - used)) return bitmapReadFailed(bitmap);
    return bitmap;
}
