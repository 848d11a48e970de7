/*
 * Moves pixels between bitmaps and surfaces through the engine's table of standard driver
 * functions, and carries the gamma-corrected mark along with them. RwSurface_ReadBitmapFile chains
 * the pieces: read the file, ask for a format, resample if the size differs, create the surface
 * and write into it.
 */
#include "engine/core/image/conversion.h"

#include "engine/core/image/bitmap.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/resample.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"

RwBitmap* RwBitmap_FromSurface(RwBitmap* bitmap, RwSurface* surface) {
    if (!RwEngine->standard[RW_STD_BITMAP_FROM_SURFACE](bitmap, surface, 0)) return nullptr;
    // The mark is only ever added: a bitmap already marked stays so even if the surface is not.
    if (surface->privateFlags & RW_SURFACE_GAMMA_CORRECTED)
        bitmap->flags |= RW_BITMAP_GAMMA_CORRECTED;
    return bitmap;
}

RwSurface* RwSurface_FromBitmap(RwSurface* surface, RwBitmap* bitmap) {
    if (!RwEngine->standard[RW_STD_SURFACE_FROM_BITMAP](surface, bitmap, 0)) return nullptr;
    if (bitmap->flags & RW_BITMAP_GAMMA_CORRECTED)
        surface->privateFlags |= RW_SURFACE_GAMMA_CORRECTED;
    return surface;
}

RwBitmap* RwSurface_FindFormat(RwBitmap* bitmap, uint32_t flags, int32_t* width, int32_t* height,
                               int32_t* depth, uint32_t* flagsOut) {
    // The driver fills only size, depth, type and format of the template.
    RwSurface proposal{};
    proposal.parent = &proposal;
    // On refusal the four outputs stay unwritten, so a caller must not read them after null.
    if (!RwEngine->standard[RW_STD_CHOOSE_SURFACE_FORMAT](&proposal, bitmap, int32_t(flags)))
        return nullptr;
    *width = proposal.width;
    *height = proposal.height;
    *depth = proposal.depth;
    *flagsOut = RwRasterFormat_Word(proposal.format) | proposal.type;
    return bitmap;
}

RwSurface* RwSurface_ReadBitmapFile(const char* name) {
    RwBitmap* bitmap = RwBitmap_Read(name);
    if (!bitmap) return nullptr;
    int32_t width, height, depth;
    uint32_t flags;
    if (!RwSurface_FindFormat(bitmap, 0, &width, &height, &depth, &flags)) {
        RwBitmap_Destroy(bitmap);
        return nullptr;
    }
    if (width != bitmap->width || height != bitmap->height) {
        RwBitmap* resized = RwBitmap_Resample(bitmap, width, height);
        // The original is finished with whether or not resampling worked, so it goes before the
        // check.
        RwBitmap_Destroy(bitmap);
        if (!resized) return nullptr;
        bitmap = resized;
    }
    RwSurface* surface = RwSurface_Create(width, height, depth, flags);
    // A surface whose pixels could not be written is no result.
    if (surface && !RwSurface_FromBitmap(surface, bitmap)) {
        RwSurface_Destroy(surface);
        surface = nullptr;
    }
    // The surface holds its own pixels by now, so the bitmap is released on success and failure
    // alike.
    RwBitmap_Destroy(bitmap);
    return surface;
}
