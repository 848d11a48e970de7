/*
 * Makes the loading screen's rasters by way of 32-bit images in system memory. Each figure picture
 * gives up its alpha to a shared mask image, turns opaque and is copied into a compressed raster;
 * once the figures are done, the mask image becomes a texture. Images are temporary and destroyed
 * here, while finished rasters and the mask pass to the caller.
 */
#include "framework/app/loading_figures.h"

#include <cstdio>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "framework/scene/texture_utilities.h"

namespace {

constexpr int32_t kMaskSide = 128;
constexpr const char* kFigures[kLoadingFigureCount] = {
    "LB_AusGirl",    "LB_BrazilGirl", "LB_ChinaGirl", "LB_FranceGirl", "LB_JapanGirl",
    "LB_KoreanGirl", "LB_SAGirl",     "LB_SofiaGirl", "LB_SpainGirl",  "LB_TaiwanGirl",
    "LB_TurkeyGirl", "LB_UKGirl",     "LB_USAGirl"};

// ORs bits into the mask pixel's 32-bit word (little-endian bytes).
void OrMask(RwBitmap* mask, int32_t x, int32_t y, uint32_t bits) {
    // The row offset is computed in size_t; each pixel takes four bytes.
    uint8_t* p = mask->pixels + size_t(y) * uint32_t(mask->stride) + 4 * x;
    for (int i = 0; i < 4; ++i) p[i] |= uint8_t(bits >> (8 * i));
}

// ORs the figure's transparency into its bit plane and makes it opaque.
void TakeAlpha(RwBitmap* figure, RwBitmap* mask, int32_t k) {
    for (int32_t y = 0; y < figure->height; ++y) {
        uint8_t* row = figure->pixels + size_t(y) * uint32_t(figure->stride);
        for (int32_t x = 0; x < figure->width; ++x) {
            // The shift must stay below the word's 32 bits: figure 10 shifts by 30, while 11 and
            // 12 would need 33 and 36. For figure 2 a fully clear pixel ORs in 255 << 6, or
            // 0x3FC0, and an opaque one adds nothing.
            if (mask && 3 * k < 32 && x < kMaskSide && y < kMaskSide)
                OrMask(mask, x, y, uint32_t(255 - row[4 * x + 3]) << (3 * k));
            row[4 * x + 3] = 255;
        }
    }
}

RwSurface* CompressedCopy(RwBitmap* image, int32_t kind, int32_t flags) {
    RwSurface* raster = CreateDxtRaster(image->width, image->height, image->depth, kind, flags);
    // A raster whose copy fails is destroyed, so callers get a filled one or null.
    if (raster && !CopyImageToRaster(raster, image)) {
        RwSurface_Destroy(raster);
        return nullptr;
    }
    return raster;
}

RwTex* MaskTexture(RwBitmap* mask) {
    RwSurface* raster = CompressedCopy(mask, 4, 0x504);
    RwTex* texture = raster ? RwTex_Create(raster) : nullptr;
    // Without a texture to hold it, the raster is still this function's to destroy.
    if (!texture) {
        if (raster) RwSurface_Destroy(raster);
        return nullptr;
    }
    texture->filterAddressing = 0x3302;
    return texture;
}

}  // namespace

RwSurface* CreateLoadingBackdrop(RwSurface* frameRaster, int32_t width, int32_t height) {
    if (!frameRaster) return nullptr;
    RwSurface* backdrop = RwSurface_Create(width, height, 32, RW_SURFACE_TEXTURE);
    RwBitmap* image = backdrop ? CreateImage32(width, height) : nullptr;
    // The chain stops at the first failure; the image is destroyed either way, the backdrop only
    // on failure.
    const bool copied =
        image && CopyRasterToImage(image, frameRaster) && CopyImageToRaster(backdrop, image);
    if (image) RwBitmap_Destroy(image);
    if (!copied && backdrop) {
        RwSurface_Destroy(backdrop);
        return nullptr;
    }
    return backdrop;
}

void BuildLoadingFigures(std::vector<RwSurface*>* figures, RwTex** mask) {
    // Pixel memory comes zeroed.
    RwBitmap* maskImage = *mask ? nullptr : CreateImage32(kMaskSide, kMaskSide);
    for (int32_t k = 0; k < kLoadingFigureCount; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "Menus/LoadBar/%s.png", kFigures[k]);
        RwBitmap* figure = RwBitmap_Read(name);
        // A skipped picture adds no raster, so later figures sit at an index below their k, while
        // their mask bits still follow k.
        if (!figure) continue;
        if (figure->depth == 32) {
            TakeAlpha(figure, maskImage, k);
            if (RwSurface* raster = CompressedCopy(figure, 1, 4)) figures->push_back(raster);
        }
        RwBitmap_Destroy(figure);
    }
    // Null when the caller already had a mask or the image could not be made.
    if (!maskImage) return;
    *mask = MaskTexture(maskImage);
    RwBitmap_Destroy(maskImage);
}
