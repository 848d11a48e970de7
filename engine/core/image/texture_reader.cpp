/*
 * Turns named images into textures and builds mip levels for surfaces. A read makes the level
 * names, loads the image at a suitable size and format, creates a surface and writes the pixels;
 * with mipmaps on, further levels come from their own images, or from the generator when the
 * surface has automatic mipmaps. Images for a palettised surface are brought to one common
 * palette, and gamma correction waits until resampling is done. The image arrays own their
 * bitmaps, except one that a caller lends to the generator.
 */
#include "engine/core/image/texture_reader.h"

#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/quantiser.h"
#include "engine/core/image/resample.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_module.h"

namespace {

constexpr uint32_t kTextureFlags = RW_SURFACE_CREATE_TEXTURE;
constexpr uint32_t kMipmapFlags = RW_SURFACE_CREATE_MIPMAP | RW_SURFACE_CREATE_TEXTURE;
constexpr uint32_t kAutoMipmapFlags = kMipmapFlags | RW_SURFACE_CREATE_AUTO_MIPMAP;
constexpr int32_t kWriteLock = 5;  // write; bit 2 is passed to the driver as it is
constexpr uint32_t kBuilderHint = 0x10411;
constexpr int32_t kMaxLevels = 32;
constexpr size_t kPaletteBytes = 256 * 4;

bool isPalettisedSurface(const RwSurface* surface) {
    return surface->format & (RW_SURFACE_FORMAT_PAL8 | RW_SURFACE_FORMAT_PAL4);
}

int32_t paletteDepth(const RwSurface* surface) {
    return (surface->format & RW_SURFACE_FORMAT_PAL4) ? 4 : 8;
}

// A name in a reader buffer, cut to 255 characters.
void fillBuffer(char* buffer, const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length >= size_t(RW_TEX_READ_NAME_BYTES)) {
        RwFault_Report(0, RW_ERR_NAME_TOO_LONG, "Texture name too long");
        length = RW_TEX_READ_NAME_BYTES - 1;
    }
    if (length) std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// The names of one mip level through the module's mip-name callback.
void levelNames(const char* name, const char* maskName, int32_t level, uint32_t flags,
                char* nameBuffer, char* maskBuffer) {
    // The callback appends in place, so it works on copies and the caller's names stay as they
    // were. A null mask name becomes an empty buffer.
    fillBuffer(nameBuffer, name);
    fillBuffer(maskBuffer, maskName);
    RwTex_Module()->mipName(nameBuffer, maskBuffer, level, flags);
}

void completeExtension(char* buffer) {
    // An absent mask must stay empty; a bare extension would look like a file name. When no
    // extension is found, the name is left as it is.
    if (!buffer[0]) return;
    if (const char* extension = RwBitmap_FindExtension(buffer)) std::strcat(buffer, extension);
}

RwPaletteBuilder* newBuilder() {
    auto* builder =
        static_cast<RwPaletteBuilder*>(RwKernel_Malloc(sizeof(RwPaletteBuilder), kBuilderHint));
    if (builder && !RwPaletteBuilder_Init(builder)) {
        RwKernel_Free(builder);
        return nullptr;
    }
    return builder;
}

void deleteBuilder(RwPaletteBuilder* builder) {
    RwPaletteBuilder_Free(builder);
    RwKernel_Free(builder);
}

// The image as indices of the builder's palette, in a bitmap of the depth.
RwBitmap* indexedCopy(RwPaletteBuilder* builder, const RwBitmap* image, int32_t depth) {
    RwBitmap* indexed = RwBitmap_Create(image->width, image->height, depth);
    if (!indexed) return nullptr;
    if (!RwBitmap_AllocPixels(indexed)) {
        RwBitmap_Destroy(indexed);
        return nullptr;
    }
    RwPaletteBuilder_MapPixels(indexed->pixels, indexed->stride, builder, image);
    indexed->flags |= image->flags & RW_BITMAP_GAMMA_CORRECTED;
    return indexed;
}

// A resized 32-bit image back at its old palettised depth; the 32-bit image
// itself when quantising cannot be done.
RwBitmap* quantise(RwBitmap* image, int32_t depth) {
    RwPaletteBuilder* builder = newBuilder();
    if (!builder) return image;
    RwBitmap* indexed = nullptr;
    uint8_t palette[kPaletteBytes];
    if (RwPaletteBuilder_AddImage(builder, image, 1.0f)) {
        // Depth 4 asks for 16 entries, and the copy below moves 4 << 4 = 64 bytes; depth 8 gives
        // 256 entries and 1024 bytes, which fills the buffer.
        RwPaletteBuilder_MakePalette(palette, 1 << depth, builder);
        indexed = indexedCopy(builder, image, depth);
    }
    deleteBuilder(builder);
    if (!indexed) return image;
    std::memcpy(indexed->palette, palette, 4u << depth);
    RwBitmap_Destroy(image);
    return indexed;
}

// Tells whether the images can keep the palettes they have. The loop starts at 0 so that level 0
// itself is checked for a missing or short palette before its bytes are compared. A 4-bit image
// for an 8-bit surface fails, since it has 16 entries where 256 would be compared.
bool sharesPalette(RwBitmap* const* images, int32_t count, int32_t depth) {
    const RwBitmap* first = images[0];
    for (int32_t i = 0; i < count; ++i) {
        const RwBitmap* image = images[i];
        // Only a palette with at least the entries compared can be compared.
        const bool comparable =
            image->palette && (image->depth == 4 || image->depth == 8) && image->depth >= depth;
        if (!comparable || std::memcmp(image->palette, first->palette, 4u << depth) != 0)
            return false;
    }
    return true;
}

// Empty slots are skipped, so callers can pass the whole zeroed array after a partial failure. The
// kept bitmap belongs to the caller, and just its slot is cleared.
void destroyImages(RwBitmap** images, int32_t count, const RwBitmap* keep) {
    for (int32_t i = 0; i < count; ++i) {
        if (images[i] && images[i] != keep) RwBitmap_Destroy(images[i]);
        images[i] = nullptr;
    }
}

// Size, depth and creation flags of one level, from the surface while it is locked.
bool levelFormat(RwSurface* surface, int32_t level, int32_t mode, int32_t* width, int32_t* height,
                 int32_t* depth, uint32_t* flags) {
    if (!RwSurface_Lock(surface, level, mode)) return false;
    *width = surface->width;
    *height = surface->height;
    *depth = surface->depth;
    *flags = RwRasterFormat_Word(surface->format) | surface->type;
    RwSurface_Unlock(surface);
    return true;
}

// A level the driver will not lock is skipped; a failed write fails.
bool writeLevel(RwSurface* surface, int32_t level, RwBitmap* image) {
    if (!RwSurface_Lock(surface, level, kWriteLock)) return true;
    const bool written = RwSurface_FromBitmap(surface, image) != nullptr;
    RwSurface_Unlock(surface);
    return written;
}

// Shared palette and gamma correction before the levels are written: a
// shared palette is corrected once, through level 0.
bool prepareLevels(RwSurface* surface, uint8_t* palette, const RwBitmap* keep, RwBitmap** images,
                   int32_t count) {
    if (isPalettisedSurface(surface)) {
        // The images may be replaced here by indexed copies that point at this buffer, so the
        // caller's palette must stay alive until the levels are written.
        if (!RwTex_BuildSharedPalette(palette, keep, images, count, paletteDepth(surface)))
            return false;
        // After a rebuild the images share one buffer, and correcting it through each level could
        // apply the curve more than once.
        RwBitmap_GammaCorrect(images[0]);
        return true;
    }
    for (int32_t i = 0; i < count; ++i) RwBitmap_GammaCorrect(images[i]);
    return true;
}

// Takes over the surface: it ends up in the texture or is destroyed. The texture gets the name as
// the caller gave it, without level suffix or extension, so that a later find by the same name can
// match.
RwTex* makeTexture(RwSurface* surface, const char* name, const char* maskName) {
    RwTex* texture = RwTex_Create(surface);
    if (!texture) {
        RwSurface_Destroy(surface);
        return nullptr;
    }
    RwTex_SetName(texture, name);
    RwTex_SetMaskName(texture, maskName ? maskName : "");
    return texture;
}

// Writes one corrected image into the surface and wraps a texture around it.
RwTex* singleLevelTexture(RwSurface* surface, RwBitmap* image, const char* name,
                          const char* maskName) {
    uint8_t palette[kPaletteBytes];
    // The address of the pointer goes in because a palettised surface may swap the image for an
    // indexed copy. The destroy below then frees the copy; the original went at the swap.
    bool written = prepareLevels(surface, palette, nullptr, &image, 1);
    written = written && RwSurface_FromBitmap(surface, image);
    RwBitmap_Destroy(image);
    if (!written) {
        RwSurface_Destroy(surface);
        return nullptr;
    }
    return makeTexture(surface, name, maskName);
}

// Reads the image of every further level at that level's size.
bool readLevels(RwSurface* surface, const char* name, const char* maskName, uint32_t creation,
                RwBitmap** images, int32_t count) {
    char nameBuffer[RW_TEX_READ_BUFFER_BYTES];
    char maskBuffer[RW_TEX_READ_BUFFER_BYTES];
    for (int32_t level = 1; level < count; ++level) {
        int32_t width, height, depth;
        uint32_t flags;
        levelNames(name, maskName, level, creation, nameBuffer, maskBuffer);
        // The nonzero size obtained here makes RwTex_ReadImage resample to it instead of looking
        // for a format again. A refused lock fails the read, whereas writeLevel passes over it.
        if (!levelFormat(surface, level, kWriteLock, &width, &height, &depth, &flags)) return false;
        images[level] =
            RwTex_ReadImage(nameBuffer, maskBuffer, creation, &width, &height, &depth, &flags);
        if (!images[level]) return false;
    }
    return true;
}

RwTex* mipmappedRead(const char* name, const char* maskName) {
    // The automatic setting has an effect here just on top of the mipmap setting, since
    // RwTex_DefaultRead comes here when mip levels are enabled.
    const uint32_t creation = RwTex_Module()->autoMipEnabled ? kAutoMipmapFlags : kMipmapFlags;
    char nameBuffer[RW_TEX_READ_BUFFER_BYTES];
    char maskBuffer[RW_TEX_READ_BUFFER_BYTES];
    levelNames(name, maskName, 0, creation, nameBuffer, maskBuffer);
    int32_t width = 0, height = 0, depth = 0;
    uint32_t flags = 0;
    RwBitmap* images[kMaxLevels] = {};
    images[0] = RwTex_ReadImage(nameBuffer, maskBuffer, creation, &width, &height, &depth, &flags);
    if (!images[0]) return nullptr;
    RwSurface* surface = RwSurface_Create(width, height, depth, flags);
    if (!surface) {
        RwBitmap_Destroy(images[0]);
        return nullptr;
    }
    if (!(surface->format & RW_SURFACE_FORMAT_MIPMAP))
        return singleLevelTexture(surface, images[0], name, maskName);

    int32_t count = 1;
    bool ok = true;
    uint8_t palette[kPaletteBytes];
    if (surface->format & RW_SURFACE_FORMAT_AUTO_MIPMAP) {
        // Uncorrected: releasing the level-0 write lock runs the mip
        // generator, which corrects every level.
        ok = writeLevel(surface, 0, images[0]);
    } else {
        count = RwSurface_GetLevelCount(surface);
        // A failed count of -1 stops the chain before another image is read. All levels are read
        // before prepareLevels, because a shared palette needs the colours of every level.
        ok = count >= 1 && count <= kMaxLevels &&
             readLevels(surface, name, maskName, creation, images, count) &&
             prepareLevels(surface, palette, nullptr, images, count);
        for (int32_t level = 0; ok && level < count; ++level)
            ok = writeLevel(surface, level, images[level]);
    }
    // Clears the whole array rather than count slots: count may be -1 or too large here, and
    // unused slots are null.
    destroyImages(images, kMaxLevels, nullptr);
    if (!ok) {
        RwSurface_Destroy(surface);
        return nullptr;
    }
    return makeTexture(surface, name, maskName);
}

// Level 0 of the generator as a 32-bit image: the caller's when it is one.
RwBitmap* levelZero(RwSurface* surface, RwBitmap* bitmap) {
    // Handing back the caller's own bitmap is why the generator names it as the one to keep. In
    // the other cases the 32-bit image is new and belongs to the generator.
    if (bitmap && bitmap->depth == 32) return bitmap;
    RwBitmap* wide = RwBitmap_Create(surface->width, surface->height, 32);
    if (!wide) return nullptr;
    const bool filled =
        RwBitmap_AllocPixels(wide) && (bitmap ? RwBitmap_Copy(wide, bitmap) != nullptr
                                              : RwBitmap_FromSurface(wide, surface) != nullptr);
    if (!filled) {
        RwBitmap_Destroy(wide);
        return nullptr;
    }
    return wide;
}

bool generateLevels(RwSurface* surface, const RwBitmap* keep, RwBitmap** images, int32_t count) {
    for (int32_t level = 1; level < count; ++level) {
        int32_t width, height, depth;
        uint32_t flags;
        if (!levelFormat(surface, level, RW_SURFACE_LOCK_READ, &width, &height, &depth, &flags))
            return false;
        // Each level is made from the one before it, ahead of prepareLevels; correcting first
        // would feed corrected pixels into the filtering of the next level.
        images[level] = RwBitmap_Resample(images[level - 1], width, height);
        if (!images[level]) return false;
    }
    uint8_t palette[kPaletteBytes];
    bool ok = prepareLevels(surface, palette, keep, images, count);
    for (int32_t level = 0; ok && level < count; ++level)
        ok = writeLevel(surface, level, images[level]);
    return ok;
}

}  // namespace

// Loads an image at a size that goes in and out through width and height. If either is 0,
// RwSurface_FindFormat supplies size, depth and flags; otherwise the given size stands and depth
// and flags are not touched. With a size of 128 by 64, a 100 by 60 image is resampled; if it was
// 8-bit it is then quantised back to at most 256 colours, or returned as 32-bit when that fails.
RwBitmap* RwTex_ReadImage(const char* name, const char* maskName, uint32_t creationFlags,
                          int32_t* width, int32_t* height, int32_t* depth, uint32_t* flags) {
    char nameBuffer[RW_TEX_READ_BUFFER_BYTES];
    char maskBuffer[RW_TEX_READ_BUFFER_BYTES];
    fillBuffer(nameBuffer, name);
    completeExtension(nameBuffer);
    fillBuffer(maskBuffer, maskName);
    completeExtension(maskBuffer);
    RwBitmap* bitmap = RwBitmap_ReadMasked(nameBuffer, maskBuffer);
    if (!bitmap) return nullptr;
    if ((*width == 0 || *height == 0) &&
        !RwSurface_FindFormat(bitmap, creationFlags, width, height, depth, flags)) {
        RwBitmap_Destroy(bitmap);
        RwFault_Report(0, RW_ERR_BAD_FORMAT, "No surface format for the image");
        return nullptr;
    }
    if (bitmap->width == *width && bitmap->height == *height) return bitmap;
    const int32_t oldDepth = bitmap->depth;
    RwBitmap* resized = RwBitmap_Resample(bitmap, *width, *height);
    RwBitmap_Destroy(bitmap);
    if (!resized || oldDepth == 32) return resized;
    return quantise(resized, oldDepth);
}

// Leaves the images alone when their palettes already agree, and copies that palette out.
// Otherwise the colours of all images go into one builder before the first is mapped, because
// indices make sense only against the finished palette. Each image is then replaced by an indexed
// copy that uses the caller's buffer. After a failure part way, the slots hold a mix of old and
// new images, still the caller's to destroy.
bool RwTex_BuildSharedPalette(uint8_t* palette, const RwBitmap* keep, RwBitmap** images,
                              int32_t count, int32_t depth) {
    if (sharesPalette(images, count, depth)) {
        std::memcpy(palette, images[0]->palette, 4u << depth);
        return true;
    }
    RwPaletteBuilder* builder = newBuilder();
    if (!builder) return false;
    bool ok = true;
    for (int32_t i = 0; ok && i < count; ++i)
        ok = RwPaletteBuilder_AddImage(builder, images[i], 1.0f);
    if (ok) RwPaletteBuilder_MakePalette(palette, 1 << depth, builder);
    for (int32_t i = 0; ok && i < count; ++i) {
        RwBitmap* indexed = indexedCopy(builder, images[i], depth);
        if (!indexed) {
            ok = false;
            break;
        }
        indexed->palette = palette;
        if (images[i] != keep) RwBitmap_Destroy(images[i]);
        images[i] = indexed;
    }
    deleteBuilder(builder);
    return ok;
}

RwTex* RwTex_DefaultRead(const char* name, const char* maskName) {
    if (RwTex_Module()->mipLevelsEnabled) return mipmappedRead(name, maskName);
    char nameBuffer[RW_TEX_READ_BUFFER_BYTES];
    char maskBuffer[RW_TEX_READ_BUFFER_BYTES];
    levelNames(name, maskName, 0, kTextureFlags, nameBuffer, maskBuffer);
    int32_t width = 0, height = 0, depth = 0;
    uint32_t flags = 0;
    RwBitmap* image =
        RwTex_ReadImage(nameBuffer, maskBuffer, kTextureFlags, &width, &height, &depth, &flags);
    if (!image) return nullptr;
    RwSurface* surface = RwSurface_Create(width, height, depth, flags);
    if (!surface) {
        RwBitmap_Destroy(image);
        return nullptr;
    }
    return singleLevelTexture(surface, image, name, maskName);
}

int RwTex_DefaultMipName(char* name, char* maskName, int32_t level, uint32_t) {
    // Level 0 uses the plain name, and levels past 15 have no single hex digit, so both are left
    // unchanged and still return 1. Level 1 of "wall" gives "wallm1" and level 10 gives "wallma";
    // the file extension is added later.
    if (level < 1 || level > 15) return 1;
    const char suffix[3] = {'m', "0123456789abcdef"[level], '\0'};
    std::strcat(name, suffix);
    if (maskName && maskName[0]) std::strcat(maskName, suffix);
    return 1;
}

RwSurface* RwTex_DefaultMipGenerator(RwSurface* surface, RwBitmap* bitmap) {
    const int32_t count = RwSurface_GetLevelCount(surface);
    if (count < 1 || count > kMaxLevels) return nullptr;
    RwBitmap* images[kMaxLevels] = {};
    images[0] = levelZero(surface, bitmap);
    if (!images[0]) return nullptr;
    // Writing level 0 must not start this generator again.
    const uint8_t autoMipmap = surface->format & RW_SURFACE_FORMAT_AUTO_MIPMAP;
    surface->format &= uint8_t(~RW_SURFACE_FORMAT_AUTO_MIPMAP);
    const bool ok = generateLevels(surface, bitmap, images, count);
    surface->format |= autoMipmap;
    destroyImages(images, kMaxLevels, bitmap);
    return ok ? surface : nullptr;
}
