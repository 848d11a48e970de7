// The render states of a material's style word, as the atomic layers send
// them and as 3D immediate layers record them.

#include "framework/scene/material_state.h"

#include "engine/core/render_state.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/drawable.h"
#include "engine/world/material.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager_internal.h"

namespace {

// Turns a material's style word into render states through one shared routine that feeds either
// the device or an immediate layer's command list. ApplyMaterialStyle takes the device path, skips
// a material already in effect and may patch its opacity; RecordMaterialStyle only records and
// leaves the cached state alone. The last material, the fog colour in effect and the list of
// patched materials live in the layer manager's state, so a patch lasts until
// ReleaseMaterialPatch. ApplyAtomicOverrides changes the material itself, so its begin call must
// come before the style call that should see the override.
constexpr uint32_t kMaterialBlendZero = 1, kMaterialBlendOne = 2, kMaterialCullBack = 2,
                   kMaterialAlwaysPass = 8;
constexpr uint8_t kOpaque = 255, kNearlyOpaque = 254;
constexpr uint32_t kCullBackWhenBlending = 1u << 27;
constexpr uint16_t kOverrideFlags = FW_ATOMIC_COLOUR_OVERRIDE | FW_ATOMIC_STYLE_OVERRIDE |
                                    FW_ATOMIC_TEXTURE_OVERRIDE | FW_ATOMIC_UV_TIME_OVERRIDE;

using StateSink = void (*)(void* target, RwRenderState state, intptr_t value);

void SendToDevice(void*, RwRenderState state, intptr_t value) { SendRenderState(state, value); }

void RecordInLayer(void* layer, RwRenderState state, intptr_t value) {
    static_cast<ImmediateLayer3D*>(layer)->SetState(state, value);
}

void PatchOpacity(RpSurfaceMat* material) {
    // A patched material has alpha 254 and fails this test, so while it keeps that alpha it is not
    // listed a second time.
    if (material->colour.alpha != kOpaque) return;
    LayerArray<RpSurfaceMat*>& patched = LayerManager_State().patched;
    // The alpha changes only once the material has its slot; without one, ReleaseMaterialPatch
    // could not find it to put 255 back.
    if (RpSurfaceMat** slot = patched.Append(1)) {
        *slot = material;
        material->colour.alpha = kNearlyOpaque;
    }
}

// The states of steps 2 to 5; answers the destination blend and whether the
// alpha test was overridden, which decide the fog colour.
uint32_t EmitStyleStates(StateSink sink, void* target, RpSurfaceMat* material,
                         const RpDrawable* atomic, bool patch, bool* alphaOverride) {
    // These defaults serve a null material, for which no blend or cull state is sent at all.
    uint32_t depthTest = 1, depthWrite = 1, dst = kMaterialBlendOne;
    *alphaOverride = false;
    if (atomic && (FwAtomicData_Of(atomic)->flags & FW_ATOMIC_PARTICLES)) {
        sink(target, RW_STATE_ALPHA_FUNCTION, kMaterialAlwaysPass);
        depthWrite = 0;
        *alphaOverride = true;
    }
    if (material) {
        const uint32_t style = FwMaterialStyle_Of(material)->word;
        // The shift binds tighter than the mask. A word of 0x804112, for example, gives function
        // 8, cull 2, source and destination blend 2, depth test 1 and depth write 0.
        const uint32_t function = style >> 11 & 0xF;
        sink(target, RW_STATE_ALPHA_FUNCTION, function);
        if (function != kMaterialAlwaysPass) sink(target, RW_STATE_ALPHA_REF, style >> 15 & 0xFF);
        const uint32_t src = style >> 3 & 0xF;
        uint32_t cull = style & 0x7;
        dst = style >> 7 & 0xF;
        depthTest = style >> 23 & 1;
        depthWrite = style >> 24 & 1;
        if (patch && src != kMaterialBlendOne) PatchOpacity(material);
        // A zero destination blend keeps nothing of the frame buffer, so vertex alpha goes off.
        // Any other blend turns it on and, with bit 27 set, culls back faces whatever the word's
        // own cull mode says.
        if (dst == kMaterialBlendZero) {
            sink(target, RW_STATE_VERTEX_ALPHA, 0);
        } else {
            sink(target, RW_STATE_VERTEX_ALPHA, 1);
            if (style & kCullBackWhenBlending) cull = kMaterialCullBack;
        }
        sink(target, RW_STATE_SRC_BLEND, src);
        sink(target, RW_STATE_DEST_BLEND, dst);
        sink(target, RW_STATE_CULL_MODE, cull);
    }
    sink(target, RW_STATE_DEPTH_TEST, depthTest);
    sink(target, RW_STATE_DEPTH_WRITE, depthWrite);
    return dst;
}

// Additive materials fog to black, which keeps them from glowing in the fog.
uint32_t FogColourFor(uint32_t dst, bool alphaOverride) {
    return dst == kMaterialBlendOne && !alphaOverride ? 0 : LayerManager_State().fogColour;
}

}  // namespace

bool ApplyMaterialStyle(RpSurfaceMat* material, RpDrawable* atomic) {
    LayerManagerState& s = LayerManager_State();
    // Null is a valid material here, so a separate flag tells "null was applied last" from
    // "nothing applied yet".
    if (s.materialLock || (s.haveLastMaterial && s.lastMaterial == material)) return false;
    bool alphaOverride = false;
    const uint32_t dst =
        EmitStyleStates(SendToDevice, nullptr, material, atomic, true, &alphaOverride);
    if (s.fogEnabled) {
        const uint32_t colour = FogColourFor(dst, alphaOverride);
        if (colour != s.fogColourInEffect) {
            s.fogColourInEffect = colour;
            SendRenderState(RW_STATE_FOG_COLOUR, colour);
        }
    }
    s.haveLastMaterial = true;
    s.lastMaterial = material;
    return true;
}

bool RecordMaterialStyle(ImmediateLayer3D* layer, RpSurfaceMat* material, RpDrawable* atomic) {
    bool alphaOverride = false;
    const uint32_t dst =
        EmitStyleStates(RecordInLayer, layer, material, atomic, false, &alphaOverride);
    if (LayerManager_State().fogEnabled)
        layer->SetState(RW_STATE_FOG_COLOUR, FogColourFor(dst, alphaOverride));
    return true;
}

void ReleaseMaterialPatch(RpSurfaceMat*) {
    LayerArray<RpSurfaceMat*>& patched = LayerManager_State().patched;
    // The list takes only materials whose alpha was 255, so no old value is stored. The pointers
    // must stay valid until this call.
    for (int32_t i = 0; i < patched.count; ++i) patched.data[i]->colour.alpha = kOpaque;
    patched.count = 0;
}

bool HasAtomicOverrides(const RpDrawable* atomic) {
    return (FwAtomicData_Of(atomic)->flags & kOverrideFlags) != 0;
}

// Begin fills only the saved fields whose flags are set, so the matching end needs the same save
// and unchanged flags on the atomic.
void ApplyAtomicOverrides(bool begin, RpDrawable* atomic, AtomicOverrideSave* saved) {
    RpSurfaceMat* material = FirstMaterialOf(atomic);
    if (!material) return;
    const FwAtomicData* data = FwAtomicData_Of(atomic);
    FwMaterialStyle* style = FwMaterialStyle_Of(material);
    if (data->flags & FW_ATOMIC_COLOUR_OVERRIDE) {
        if (begin) saved->colour = material->colour;
        material->colour = begin ? data->colourOverride : saved->colour;
    }
    if (data->flags & FW_ATOMIC_STYLE_OVERRIDE) {
        if (begin) saved->style = style->word;
        style->word = begin ? data->styleOverride : saved->style;
    }
    if (data->flags & FW_ATOMIC_TEXTURE_OVERRIDE) {
        if (begin) saved->texture = material->texture;
        material->texture = begin ? data->textureOverride : saved->texture;
    }
    if (data->flags & FW_ATOMIC_UV_TIME_OVERRIDE) {
        if (begin) {
            // Only slot 0 is asked for its time; with no player there, the end call sets time 0.
            const RtKeyPlayer* player = RpMatUVAnim_GetSlotPlayer(material, 0);
            saved->uvTime = player ? player->time : 0.0f;
        }
        RpMatUVAnim_SetTime(material, begin ? data->uvTimeOverride : saved->uvTime);
    }
}
