/*
 * Makes a clump or a single drawable blend at a given alpha by writing overrides on the drawable,
 * leaving its material as it is. Both entry points pass a Look to SetLook, which picks the layer
 * from the material's style and the overlay flag, so that an overlay gets a different layer from
 * the model under it.
 */
#include "game/shop/blended_look.h"

#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"

namespace {

// The style word's destination blend; "zero" marks an opaque material.
constexpr uint32_t kBlendShift = 3, kLayerShift = 7, kBlendMask = 0xF, kOpaqueLayer = 1;
constexpr uint32_t kSrcAlpha = 5, kInvSrcAlpha = 6;

struct Look {
    uint8_t alpha;
    bool overlay;
};

RpDrawable* SetLook(RpDrawable* drawable, void* data) {
    const Look& look = *static_cast<const Look*>(data);
    RpGeomData* geometry = drawable->geometry;
    if (!geometry || geometry->matList.count < 1) return drawable;
    // Only the first material is read, and its style and colour serve for the whole drawable.
    const RpSurfaceMat* material = geometry->matList.materials[0];
    const uint32_t style = FwMaterialStyle_Of(material)->word;
    const bool opaque = (style >> kLayerShift & kBlendMask) == kOpaqueLayer;
    FwAtomicData* atomic = FwAtomicData_Of(drawable);
    atomic->layerIndex = static_cast<uint8_t>(opaque ? (look.overlay ? LAYER_D1 : LAYER_D0)
                                                     : (look.overlay ? LAYER_X1 : LAYER_X0));
    const uint32_t blendBits = kBlendMask << kBlendShift | kBlendMask << kLayerShift;
    // The two blend fields, mask 0x7F8, are replaced and the other bits kept: style 0x81 counts as
    // opaque and becomes 0x329.
    atomic->styleOverride =
        (style & ~blendBits) | kSrcAlpha << kBlendShift | kInvSrcAlpha << kLayerShift;
    atomic->colourOverride = material->colour;
    // Replaces the material's own alpha rather than scaling it.
    atomic->colourOverride.alpha = look.alpha;
    atomic->flags |= FW_ATOMIC_STYLE_OVERRIDE | FW_ATOMIC_COLOUR_OVERRIDE;
    geometry->format |= RP_GEOM_MODULATE;
    return drawable;
}

}  // namespace

void SetBlendedLook(RpClump* clump, uint8_t alpha, bool overlay) {
    if (!clump) return;
    Look look{alpha, overlay};
    RpClump_ForAllDrawables(clump, SetLook, &look);
}

void SetDrawableBlendedLook(RpDrawable* drawable, uint8_t alpha, bool overlay) {
    if (!drawable) return;
    Look look{alpha, overlay};
    SetLook(drawable, &look);
}
