/*
 * Creates, copies and adjusts images in system memory. A bitmap starts as a pooled header without
 * pixels; AllocPixels then gives it one zeroed block with the rows first and any palette behind
 * them, and the ownership flag decides whether the block is freed with the bitmap. Copying and
 * masking build on these calls, and masking widens a palettised image to 32 bits. The pool and the
 * gamma table live in the module's engine-instance block, so the module must be open before a
 * bitmap is created, destroyed or gamma corrected.
 */
#include "engine/core/image/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/image/bitmap_module.h"
#include "engine/core/kernel.h"

namespace {

constexpr uint32_t kBitmapHint = 0x30018;
constexpr uint32_t kBitmapPoolHint = 0x40018;
constexpr uint32_t kBitmapsPerBlock = 16;

int32_t gBitmapModuleOffset = -1;
RwExtensionTable gBitmapExtensions = RwExtensionTable_For(sizeof(RwBitmap));

// Whole bytes per pixel, rows padded to 4 bytes.
int64_t strideFor(int32_t depth, int32_t width) {
    // Depth 4 still takes a whole byte a pixel: width 5 gives 5 bytes, padded to 8, while depth 32
    // gives 20. Working in 64 bits keeps a huge width from wrapping before RwBitmap_AllocPixels
    // checks the result.
    return ((int64_t(depth) + 7) / 8 * width + 3) & ~int64_t(3);
}

bool isPalettised(int32_t depth) { return depth == 4 || depth == 8; }
bool isKnownDepth(int32_t depth) { return isPalettised(depth) || depth == 32; }

// Pixels (and the palette of a palettised bitmap) present.
bool hasPixelData(const RwBitmap* bitmap) {
    return bitmap->pixels && (!isPalettised(bitmap->depth) || bitmap->palette);
}

// The other flags stay the destination's own, above all pixel ownership, which must not travel
// with a copy.
void copyGammaBit(RwBitmap* to, const RwBitmap* from) {
    to->flags =
        (to->flags & ~RW_BITMAP_GAMMA_CORRECTED) | (from->flags & RW_BITMAP_GAMMA_CORRECTED);
}

// Strides may differ between the two bitmaps, so rows are copied one at a time without their
// padding. The palette takes 4 bytes an entry: 64 bytes at depth 4, 1024 at depth 8.
void copySameDepth(RwBitmap* destination, const RwBitmap* source, int32_t width, int32_t height) {
    if (isPalettised(source->depth) && destination->palette && source->palette)
        std::memcpy(destination->palette, source->palette, 4u << source->depth);
    const size_t rowBytes = size_t((source->depth + 7) / 8) * width;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(destination->pixels + size_t(y) * destination->stride,
                    source->pixels + size_t(y) * source->stride, rowBytes);
}

void copyIndices(RwBitmap* destination, const RwBitmap* source, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(destination->pixels + size_t(y) * destination->stride,
                    source->pixels + size_t(y) * source->stride, size_t(width));
}

void expandPalette(RwBitmap* destination, const RwBitmap* source, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = source->pixels + size_t(y) * source->stride;
        uint8_t* out = destination->pixels + size_t(y) * destination->stride;
        for (int32_t x = 0; x < width; ++x, out += 4)
            std::memcpy(out, RwBitmap_PaletteEntry(source, in[x]), 4);
    }
}

uint8_t intensity(const uint8_t* rgba) { return std::max({rgba[0], rgba[1], rgba[2]}); }

// Turns a palettised image into a 32-bit one in place, through its palette.
bool expandInPlace(RwBitmap* image) {
    // The conversion goes into a second bitmap, so a failure leaves the image as it was.
    RwBitmap* wide = RwBitmap_Create(image->width, image->height, 32);
    if (!wide) return false;
    if (!RwBitmap_AllocPixels(wide) || !RwBitmap_Copy(wide, image)) {
        RwBitmap_Destroy(wide);
        return false;
    }
    if (image->flags & RW_BITMAP_OWNS_PIXELS) RwKernel_Free(image->pixels);
    image->pixels = wide->pixels;
    // An owned palette needs no free of its own, because RwBitmap_AllocPixels puts it in the pixel
    // block just released.
    image->palette = nullptr;
    image->depth = 32;
    image->stride = wide->stride;
    image->flags |= RW_BITMAP_OWNS_PIXELS;
    copyGammaBit(image, wide);
    // The image owns the new block now. Without this hand-over, destroying the temporary bitmap
    // would free it.
    wide->pixels = nullptr;
    wide->flags &= ~RW_BITMAP_OWNS_PIXELS;
    RwBitmap_Destroy(wide);
    return true;
}

void correct(uint8_t* rgba, const uint8_t* table) {
    rgba[0] = table[rgba[0]];
    rgba[1] = table[rgba[1]];
    rgba[2] = table[rgba[2]];
}

}  // namespace

RwBitmapModule* RwBitmap_Module() {
    return static_cast<RwBitmapModule*>(RwKernel_Block(gBitmapModuleOffset));
}

RwBitmap* RwBitmap_Create(int32_t width, int32_t height, int32_t depth) {
    RwBitmapModule* module = RwBitmap_Module();
    auto* bitmap = static_cast<RwBitmap*>(RwKernel_PoolAlloc(&module->bitmapPool, kBitmapHint));
    if (!bitmap) return nullptr;
    *bitmap = RwBitmap{0, width, height, depth, 0, nullptr, nullptr};
    // Extension blocks are constructed after the plain fields are set, so constructors can read
    // the size and depth, but there are no pixels yet.
    if (!RwExtensionTable_ConstructAll(&gBitmapExtensions, bitmap)) {
        RwKernel_PoolFree(&module->bitmapPool, bitmap);
        return nullptr;
    }
    return bitmap;
}

// Lays out pixels and palette in one block: an 8-bit image of 5 by 2 has stride 8, so 16 pixel
// bytes, then 1024 palette bytes from offset 16. An earlier pixel pointer is overwritten and not
// freed, so call RwBitmap_FreePixels first when reusing a bitmap. A failure leaves the bitmap
// unchanged.
RwBitmap* RwBitmap_AllocPixels(RwBitmap* bitmap) {
    const bool sized = bitmap->width >= 0 && bitmap->height >= 0 && bitmap->depth > 0;
    const int64_t stride = sized ? strideFor(bitmap->depth, bitmap->width) : 0;
    const uint64_t paletteBytes = isPalettised(bitmap->depth) ? (4u << bitmap->depth) : 0;
    const uint64_t pixelBytes = sized ? uint64_t(bitmap->height) * uint64_t(stride) : 0;
    // The stride test also means a wrapped 64-bit product cannot pass, as both factors are then
    // below 2^31. Negative sizes, depths of zero or below and totals of 2 GB or more end in the
    // out-of-memory fault.
    const bool sane = sized && stride <= 0x7FFFFFFF && pixelBytes + paletteBytes <= 0x7FFFFFFFu;
    // Zeroed so that palette entries a reader does not set stay black and transparent.
    auto* block = sane ? static_cast<uint8_t*>(
                             RwKernel_Calloc(size_t(pixelBytes + paletteBytes), 1, kBitmapHint))
                       : nullptr;
    if (!block) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Cannot allocate bitmap pixels");
        return nullptr;
    }
    bitmap->stride = int32_t(stride);
    bitmap->pixels = block;
    bitmap->palette = paletteBytes ? block + pixelBytes : nullptr;
    bitmap->flags |= RW_BITMAP_OWNS_PIXELS;
    return bitmap;
}

RwBitmap* RwBitmap_FreePixels(RwBitmap* bitmap) {
    if (bitmap->flags & RW_BITMAP_OWNS_PIXELS) RwKernel_Free(bitmap->pixels);
    bitmap->pixels = nullptr;
    bitmap->palette = nullptr;
    bitmap->flags &= ~RW_BITMAP_OWNS_PIXELS;
    return bitmap;
}

int RwBitmap_Destroy(RwBitmap* bitmap) {
    if (bitmap->flags & RW_BITMAP_OWNS_PIXELS) RwKernel_Free(bitmap->pixels);
    // Extension destructors run after owned pixels are gone, so they must not touch them.
    RwExtensionTable_DestructAll(&gBitmapExtensions, bitmap);
    RwKernel_PoolFree(&RwBitmap_Module()->bitmapPool, bitmap);
    return 1;
}

RwBitmap* RwBitmap_Copy(RwBitmap* destination, const RwBitmap* source) {
    if (!hasPixelData(source) || !destination->pixels) {
        RwFault_Report(0, RW_ERR_NULL_ARG, "Bitmap without pixels");
        return nullptr;
    }
    // Only the area both cover: a larger destination must not read past the source.
    const int32_t width = std::min(destination->width, source->width);
    const int32_t height = std::min(destination->height, source->height);
    // The same-depth case comes first, so the later ones see real conversions: 4 to 8 keeps the
    // indices, 4 or 8 to 32 looks up colours. Others, such as 32 to 8, are refused.
    if (source->depth == destination->depth && isKnownDepth(source->depth)) {
        copySameDepth(destination, source, width, height);
    } else if (source->depth == 4 && destination->depth == 8) {
        copyIndices(destination, source, width, height);
    } else if (isPalettised(source->depth) && destination->depth == 32) {
        expandPalette(destination, source, width, height);
    } else {
        RwFault_Report(0, RW_ERR_BAD_FORMAT, "Bitmap depth conversion not supported");
        return nullptr;
    }
    copyGammaBit(destination, source);
    return destination;
}

// Sets alpha to the largest of red, green and blue, so 10, 200, 30 gives 200. A palettised bitmap
// changes in its palette alone, which reaches the pixels through their indices. A bitmap without
// the needed data comes back unchanged and without a fault.
RwBitmap* RwBitmap_AlphaFromIntensity(RwBitmap* bitmap) {
    if (isPalettised(bitmap->depth) && bitmap->palette) {
        uint8_t* entry = bitmap->palette;
        for (int32_t i = 0; i < (1 << bitmap->depth); ++i, entry += 4) entry[3] = intensity(entry);
    } else if (bitmap->depth == 32 && bitmap->pixels) {
        for (int32_t y = 0; y < bitmap->height; ++y) {
            uint8_t* pixel = bitmap->pixels + size_t(y) * bitmap->stride;
            for (int32_t x = 0; x < bitmap->width; ++x, pixel += 4) pixel[3] = intensity(pixel);
        }
    }
    return bitmap;
}

// Only the mask's alpha is read, so a mask drawn in its colours must go through
// RwBitmap_AlphaFromIntensity first. A palettised image becomes 32-bit, because pixels sharing a
// palette entry could not otherwise differ in alpha.
RwBitmap* RwBitmap_ApplyMask(RwBitmap* image, const RwBitmap* mask) {
    if (image->width != mask->width || image->height != mask->height) {
        RwFault_Report(0, RW_ERR_SIZE_MISMATCH, "Mask size differs from the image");
        return nullptr;
    }
    // Both depths are checked before the image is converted, so a refused
    // mask leaves the image as it was.
    if (!isKnownDepth(mask->depth) || !isKnownDepth(image->depth)) {
        RwFault_Report(0, RW_ERR_BAD_FORMAT, "Mask or image depth not supported");
        return nullptr;
    }
    if (!hasPixelData(mask)) {
        RwFault_Report(0, RW_ERR_NULL_ARG, "Mask without pixels");
        return nullptr;
    }
    if (isPalettised(image->depth) && !expandInPlace(image)) return nullptr;

    for (int32_t y = 0; y < image->height; ++y) {
        uint8_t* out = image->pixels + size_t(y) * image->stride;
        const uint8_t* in = mask->pixels + size_t(y) * mask->stride;
        for (int32_t x = 0; x < image->width; ++x, out += 4) {
            out[3] = mask->depth == 32 ? in[4 * x + 3] : RwBitmap_PaletteEntry(mask, in[x])[3];
        }
    }
    return image;
}

// Fills the table that RwBitmap_GammaCorrect uses from then on; images already corrected do not
// change. With gamma 2, entry 64 is the square root of 64/255, about 0.501, times 255 plus 0.5,
// which truncates to 128.
int RwBitmap_SetGamma(float gamma) {
    RwBitmapModule* module = RwBitmap_Module();
    module->gamma = gamma;
    // A gamma of zero or below has no curve; such a driver value gets the identity.
    const float exponent = gamma > 0.0f ? 1.0f / gamma : 1.0f;
    module->gammaTable[0] = 0;
    for (int i = 1; i < 256; ++i) {
        const float value = powf(float(i) * 0.003921569f, exponent) * 255.0f + 0.5f;
        module->gammaTable[i] = uint8_t(std::min(value, 255.0f));
    }
    return 1;
}

// The flag is set but not tested here, so a second call applies the curve again. Alpha is left
// alone, and a palettised bitmap needs only its palette corrected.
RwBitmap* RwBitmap_GammaCorrect(RwBitmap* bitmap) {
    const uint8_t* table = RwBitmap_Module()->gammaTable;
    if (isPalettised(bitmap->depth)) {
        if (!bitmap->palette) {
            RwFault_Report(0, RW_ERR_NULL_ARG, "Bitmap without palette");
            return nullptr;
        }
        for (int32_t i = 0; i < (1 << bitmap->depth); ++i) correct(bitmap->palette + 4 * i, table);
    } else if (bitmap->depth == 32) {
        if (!bitmap->pixels) {
            RwFault_Report(0, RW_ERR_NULL_ARG, "Bitmap without pixels");
            return nullptr;
        }
        for (int32_t y = 0; y < bitmap->height; ++y) {
            uint8_t* pixel = bitmap->pixels + size_t(y) * bitmap->stride;
            for (int32_t x = 0; x < bitmap->width; ++x, pixel += 4) correct(pixel, table);
        }
    } else {
        RwFault_Report(0, RW_ERR_BAD_DEPTH, "Bitmap depth not supported");
        return nullptr;
    }
    bitmap->flags |= RW_BITMAP_GAMMA_CORRECTED;
    return bitmap;
}

int32_t RwBitmap_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                   RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gBitmapExtensions, size, ownerId, construct, destruct, copy);
}

bool RwBitmap_AttachModule() {
    gBitmapModuleOffset = RwKernel_RegisterExtension(sizeof(RwBitmapModule), RW_OWNER_BITMAP,
                                                     RwBitmap_OpenModule, RwBitmap_CloseModule);
    return gBitmapModuleOffset >= 0;
}

void* RwBitmap_OpenModule(void* instance, int32_t, int32_t) {
    RwBitmapModule* module = RwBitmap_Module();
    // The item size is read from the extension table here, so extensions have to be registered
    // before the module opens to get room behind the header.
    if (!RwBlockPool_CreateIn(gBitmapExtensions.totalSize, kBitmapsPerBlock, 0, 1,
                              &module->bitmapPool, kBitmapPoolHint))
        return nullptr;
    if (!RwImageRegistry_Open(module)) {
        RwBlockPool_Destroy(&module->bitmapPool);
        return nullptr;
    }
    // Modules open at start, after the driver filled its block: the table is
    // built from the driver's gamma here.
    RwBitmap_SetGamma(RwEngine->driver.gamma);
    return instance;
}

void* RwBitmap_CloseModule(void* instance, int32_t, int32_t) {
    RwBitmapModule* module = RwBitmap_Module();
    RwImageRegistry_Close(module);
    RwBlockPool_Destroy(&module->bitmapPool);
    return instance;
}
