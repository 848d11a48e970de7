// Tinting through the framework's per-drawable overrides: the drawable's
// colour override, its style override built from its first material's
// style word (which itself stays as it is) and its render layer.

#include <cstring>

#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_names.h"
#include "game/city/district.h"

namespace {

// Fields of a material's style word.
constexpr uint32_t kSrcShift = 3, kDstShift = 7, kBlendMask = 0xF;
constexpr uint32_t kAlphaRefShift = 15, kAlphaRefMask = 0xFF;
constexpr uint32_t kDepthWrite = 1u << 24;
constexpr uint32_t kTintSrcAlpha = 5, kTintInvSrcAlpha = 6;
constexpr uint8_t kTintOpaque = 255;

uint32_t TintedStyle(uint32_t style, uint8_t alpha) {
    const uint32_t alphaRef = (style >> kAlphaRefShift & kAlphaRefMask) * alpha / kTintOpaque;
    style &= ~(kAlphaRefMask << kAlphaRefShift | kBlendMask << kSrcShift | kBlendMask << kDstShift);
    style |=
        alphaRef << kAlphaRefShift | kTintSrcAlpha << kSrcShift | kTintInvSrcAlpha << kDstShift;
    return alpha == kTintOpaque ? style : style & ~kDepthWrite;
}

// Translucent country stores sort with the other blended drawables.
int32_t TintedLayer(RpSurfaceMat* material, uint8_t alpha) {
    if (alpha == kTintOpaque) return LAYER_D0;
    return std::strstr(GetMaterialName(material), "rural") ? LAYER_X0 : LAYER_D0;
}

}  // namespace

RpDrawable* TintDrawable(RpDrawable* drawable, const RwColour32* tint) {
    RpGeomData* geometry = drawable->geometry;
    if (!geometry || geometry->matList.count < 1) return drawable;
    RpSurfaceMat* material = geometry->matList.materials[0];
    FwAtomicData* data = FwAtomicData_Of(drawable);
    if (!tint) {
        data->flags &= ~FW_ATOMIC_COLOUR_OVERRIDE;
        data->layerIndex = LAYER_D1;
        return drawable;
    }
    geometry->format |= RP_GEOM_MODULATE;
    data->colourOverride = *tint;
    data->styleOverride = TintedStyle(FwMaterialStyle_Of(material)->word, tint->alpha);
    data->flags |= FW_ATOMIC_COLOUR_OVERRIDE | FW_ATOMIC_STYLE_OVERRIDE;
    data->layerIndex = static_cast<uint8_t>(TintedLayer(material, tint->alpha));
    return drawable;
}
