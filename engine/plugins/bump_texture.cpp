// The bump-mapped texture of the bump effect: the material's texture with the
// intensity of the bump texture as its alpha, shared through the current
// texture set under a name interleaving the two texture names.

#include <algorithm>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/resample.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/plugins/mat_effect_store.h"
#include "engine/world/material.h"

namespace {

constexpr uint32_t kTextureFlags = RW_SURFACE_CREATE_TEXTURE;
constexpr uint32_t kAutoMipmapFlags =
    kTextureFlags | RW_SURFACE_CREATE_MIPMAP | RW_SURFACE_CREATE_AUTO_MIPMAP;

int32_t widthOf(const RwTex* texture) {
    return texture && texture->surface ? texture->surface->width : 0;
}

// Owns a bitmap for the length of a build.
class BitmapHold {
public:
    explicit BitmapHold(RwBitmap* bitmap) : bitmap_(bitmap) {}
    ~BitmapHold() {
        if (bitmap_) RwBitmap_Destroy(bitmap_);
    }
    // A copy would destroy the bitmap twice.
    BitmapHold(const BitmapHold&) = delete;
    BitmapHold& operator=(const BitmapHold&) = delete;
    RwBitmap* get() const { return bitmap_; }
    // The argument is evaluated before the old bitmap goes, so a replacement may be made from it,
    // as mergedImage does when it resamples.
    void reset(RwBitmap* bitmap) {
        if (bitmap_) RwBitmap_Destroy(bitmap_);
        bitmap_ = bitmap;
    }

private:
    RwBitmap* bitmap_;
};

// 32 bits give the four bytes per pixel that whiteBitmap and copyIntensity step by. When the
// pixels cannot be allocated the bitmap is destroyed, so a null result leaves nothing to free.
RwBitmap* blankBitmap(int32_t width, int32_t height) {
    RwBitmap* bitmap = RwBitmap_Create(width, height, 32);
    if (bitmap && !RwBitmap_AllocPixels(bitmap)) {
        RwBitmap_Destroy(bitmap);
        return nullptr;
    }
    return bitmap;
}

// The driver refuses to read compressed rasters, which refuses the build.
RwBitmap* readSurface(RwSurface* surface) {
    RwBitmap* bitmap = blankBitmap(surface->width, surface->height);
    if (bitmap && !RwBitmap_FromSurface(bitmap, surface)) {
        RwBitmap_Destroy(bitmap);
        return nullptr;
    }
    return bitmap;
}

// Rows are filled one by one because the stride may exceed width * 4. The white alpha is replaced
// by copyIntensity afterwards.
RwBitmap* whiteBitmap(int32_t width, int32_t height) {
    RwBitmap* bitmap = blankBitmap(width, height);
    if (!bitmap) return nullptr;
    for (int32_t y = 0; y < height; ++y)
        std::fill_n(bitmap->pixels + size_t(y) * size_t(bitmap->stride), size_t(width) * 4,
                    uint8_t(0xFF));
    return bitmap;
}

// The bump intensity (largest of red, green and blue) becomes the base's alpha.
void copyIntensity(RwBitmap* base, const RwBitmap* bump) {
    // Both bitmaps must have the same size, as the loops run over the base's alone; mergedImage
    // sees to it. A bump pixel of 10, 200, 30 gives alpha 200, and the base keeps its colour.
    for (int32_t y = 0; y < base->height; ++y) {
        uint8_t* to = base->pixels + size_t(y) * size_t(base->stride);
        const uint8_t* from = bump->pixels + size_t(y) * size_t(bump->stride);
        for (int32_t x = 0; x < base->width; ++x, to += 4, from += 4)
            to[3] = std::max({from[0], from[1], from[2]});
    }
}

RwSurface* surfaceFor(RwBitmap* bitmap, bool mipmapped) {
    int32_t width = 0, height = 0, depth = 0;
    uint32_t flags = 0;
    if (!RwSurface_FindFormat(bitmap, mipmapped ? kAutoMipmapFlags : kTextureFlags, &width, &height,
                              &depth, &flags))
        return nullptr;
    RwSurface* surface = RwSurface_Create(width, height, depth, flags);
    if (!surface) return nullptr;
    bool written = false;
    if (RwSurface_Lock(surface, 0, RW_SURFACE_LOCK_WRITE)) {
        written = RwSurface_FromBitmap(surface, bitmap) != nullptr;
        RwSurface_Unlock(surface);
    }
    if (!written) {
        RwSurface_Destroy(surface);
        return nullptr;
    }
    return surface;
}

// The merged image at the base's size (the bump texture's without a base).
RwBitmap* mergedImage(RwTex* base, RwTex* bump) {
    // The holder frees the bump image on every way out, while image is handed to the caller and so
    // is freed by hand when resampling fails.
    BitmapHold bumpImage(readSurface(bump->surface));
    if (!bumpImage.get()) return nullptr;
    RwBitmap* image = base ? readSurface(base->surface)
                           : whiteBitmap(bumpImage.get()->width, bumpImage.get()->height);
    if (!image) return nullptr;
    if (image->width != bumpImage.get()->width || image->height != bumpImage.get()->height) {
        bumpImage.reset(RwBitmap_Resample(bumpImage.get(), image->width, image->height));
        if (!bumpImage.get()) {
            RwBitmap_Destroy(image);
            return nullptr;
        }
    }
    copyIntensity(image, bumpImage.get());
    return image;
}

uint32_t filterAddressingOf(const RwTex* like) {
    const uint32_t word = like->filterAddressing;
    // The shifts bring both address fields to the same position so that they can be compared.
    // Equal modes are copied along with the filter; when they differ the addressing is left 0.
    const uint32_t u = (word & RW_TEX_ADDRESS_U_MASK) >> 8;
    const uint32_t v = (word & RW_TEX_ADDRESS_V_MASK) >> 12;
    const uint32_t addressing = word & (RW_TEX_ADDRESS_U_MASK | RW_TEX_ADDRESS_V_MASK);
    return (word & RW_TEX_FILTER_MASK) | (u == v ? addressing : 0);
}

// Looks in the current set first, so materials with the same pair of names share one texture; the
// extra reference on a hit balances the release in RpMatEffect_SetBumpTexture. Without a base the
// bump name is interleaved with itself, ab giving aabb. Without a current set a texture is built
// at every call.
RwTex* findOrBuild(RwTex* base, RwTex* bump) {
    char name[RW_TEX_NAME_BYTES];
    RpMatEffect_BumpName(name, base ? base->name : bump->name, bump->name);
    RwTexSet* set = RwTexSet_GetCurrent();
    if (RwTex* found = set ? RwTexSet_FindTex(set, name) : nullptr) {
        ++found->refCount;
        return found;
    }
    RwTex* built = RpMatEffect_BuildBumpTexture(base, bump, name);
    if (built && set) RwTexSet_AddTex(set, built);
    return built;
}

}  // namespace

// The names wood and bmp give wbomopd: once one name ends, the rest of the other follows. The
// limit is tested before a pass that can add two characters, so the text may reach
// RP_MATFX_NAME_LIMIT + 2 characters and out needs room for one more.
void RpMatEffect_BumpName(char* out, const char* baseName, const char* bumpName) {
    int32_t n = 0;
    while ((*baseName || *bumpName) && n <= RP_MATFX_NAME_LIMIT) {
        if (*baseName) out[n++] = *baseName++;
        if (*bumpName) out[n++] = *bumpName++;
    }
    out[n] = 0;
}

// The base, or the bump texture without one, decides the mipmaps, filter and addressing. Null when
// a surface is missing or a step fails; the surface is destroyed here if no texture could take it
// over.
RwTex* RpMatEffect_BuildBumpTexture(RwTex* base, RwTex* bump, const char* name) {
    if (!bump->surface || (base && !base->surface)) return nullptr;
    BitmapHold image(mergedImage(base, bump));
    if (!image.get()) return nullptr;
    const RwTex* like = base ? base : bump;
    RwSurface* surface =
        surfaceFor(image.get(), (like->surface->format & RW_SURFACE_FORMAT_MIPMAP) != 0);
    if (!surface) return nullptr;
    RwTex* texture = RwTex_Create(surface);
    if (!texture) {
        RwSurface_Destroy(surface);
        return nullptr;
    }
    texture->filterAddressing = filterAddressingOf(like);
    RwTex_SetName(texture, name);
    return texture;
}

RpSurfaceMat* RpMatEffect_SetBumpTexture(RpSurfaceMat* material, RwTex* texture) {
    RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_BUMP);
    if (!slot) return nullptr;
    RpMatEffectBump& bump = slot->bump;
    if (bump.bumped) RwTex_Release(bump.bumped);
    if (bump.source) RwTex_Release(bump.source);
    // Cleared at once so that the early returns below do not leave released textures in the slot.
    bump.bumped = bump.source = nullptr;
    bump.texelStep = 0.0f;
    // Without a bump texture the material's own texture sets the step, when it has a width.
    if (!texture) {
        const int32_t width = widthOf(material->texture);
        bump.texelStep = width > 0 ? 1.0f / float(width) : 0.0f;
        return material;
    }
    ++texture->refCount;
    bump.source = texture;
    // With a width of 0 on either side there is nothing to merge: the bump texture stays as
    // source, no bumped texture is made and the step remains 0.
    if (widthOf(texture) == 0 || (material->texture && widthOf(material->texture) == 0))
        return material;
    bump.bumped = findOrBuild(material->texture, texture);
    if (!bump.bumped) return nullptr;
    // One texel in texture coordinates: a width of 256 gives 1/256.
    bump.texelStep = 1.0f / float(widthOf(bump.bumped));
    return material;
}
