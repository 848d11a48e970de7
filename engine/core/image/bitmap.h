#pragma once
// RwBitmap: the engine's image in system memory. Every image file, texture
// level and surface transfer passes through one.

#include <cstdint>

#include "engine/core/extension.h"

struct RwBitmap {
    uint32_t flags;  // RW_BITMAP_OWNS_PIXELS | RW_BITMAP_GAMMA_CORRECTED
    int32_t width;
    int32_t height;
    int32_t depth;   // 4 or 8 (one palette index byte per pixel) or 32 (red, green, blue, alpha)
    int32_t stride;  // bytes from one row to the next
    uint8_t* pixels;
    uint8_t* palette;  // 1 << depth entries of red, green, blue, alpha; null for 32-bit
    // extension blocks follow
};

enum : uint32_t {
    RW_BITMAP_OWNS_PIXELS = 0x1,
    RW_BITMAP_GAMMA_CORRECTED = 0x2,
};

// A palette entry of a 4- or 8-bit bitmap. Indices are masked to the palette,
// so a stray byte in a 4-bit image never reads past its 16 entries.
inline const uint8_t* RwBitmap_PaletteEntry(const RwBitmap* bitmap, uint8_t index) {
    const uint32_t mask = bitmap->depth == 4 ? 0x0Fu : 0xFFu;
    return bitmap->palette + 4u * (index & mask);
}

// The largest image any file reader accepts: sides of 16384, 2^26 pixels.
inline constexpr int64_t RW_IMAGE_MAX_SIDE = 16384;
inline constexpr int64_t RW_IMAGE_MAX_PIXELS = int64_t(1) << 26;
inline bool RwImage_SizeAccepted(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= RW_IMAGE_MAX_SIDE && height <= RW_IMAGE_MAX_SIDE &&
           width * height <= RW_IMAGE_MAX_PIXELS;
}

RwBitmap* RwBitmap_Create(int32_t width, int32_t height, int32_t depth);
RwBitmap* RwBitmap_AllocPixels(RwBitmap* bitmap);
RwBitmap* RwBitmap_FreePixels(RwBitmap* bitmap);
int RwBitmap_Destroy(RwBitmap* bitmap);

// Copies or converts the source into the destination, which has its pixels;
// the area both bitmaps cover is copied.
RwBitmap* RwBitmap_Copy(RwBitmap* destination, const RwBitmap* source);

RwBitmap* RwBitmap_AlphaFromIntensity(RwBitmap* bitmap);
RwBitmap* RwBitmap_ApplyMask(RwBitmap* image, const RwBitmap* mask);

int RwBitmap_SetGamma(float gamma);
RwBitmap* RwBitmap_GammaCorrect(RwBitmap* bitmap);

int32_t RwBitmap_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                   RwExtCtorFn destruct, RwExtCopyFn copy);

// The bitmap module (owner id 0x406): its pools, search path, image formats
// and gamma table live in its engine-instance block from start to stop.
bool RwBitmap_AttachModule();
void* RwBitmap_OpenModule(void* instance, int32_t offset, int32_t size);
void* RwBitmap_CloseModule(void* instance, int32_t offset, int32_t size);
