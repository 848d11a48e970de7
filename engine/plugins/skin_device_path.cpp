/*
 * Turns the device's capabilities into limits for shader skinning, and answers for each drawable
 * which path and pipeline it gets. The limits from RpSkinDeviceLimits_FromCaps are stored by
 * RpBoneSkin_SetDeviceLimits in one shared record that the path tests read. Until then the record
 * is all zero, so no drawable fits the device path and each counts as written in place.
 */
#include "engine/plugins/skin_device_path.h"

#include "engine/plugins/bone_skin.h"
#include "engine/plugins/mat_effect.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/mesh_set.h"
#include "platform/d3d9/d3d9_caps.h"

namespace {

constexpr uint32_t kHardwareTransform = 0x10000;  // DevCaps: hardware transform and lighting
// Major version in the high byte, minor in the low one, so 2.0 (0x200) compares above 1.1. The
// upper 16 bits of the capability words mark the shader kind and are masked off before comparing.
constexpr uint32_t kShaderVersion11 = 0x101;
constexpr uint32_t kRegistersBeforeBones = 12;
constexpr uint32_t kRegistersPerBone = 3;

RpSkinDeviceLimits gLimits{};

bool effectsAttached() { return RpDrawable_GetExtensionOffset(RP_OWNER_MAT_EFFECT) >= 0; }

bool hasBumpMaterial(const RpGeomData* geometry) {
    if (!geometry->meshSet || !effectsAttached()) return false;
    for (uint32_t m = 0; m < geometry->meshSet->numMeshes; ++m) {
        const RpSurfaceMat* material = geometry->meshSet->meshes[m].material;
        if (!material) continue;
        const uint32_t type = RpMatEffect_GetMaterialType(material);
        if (type == RP_MATFX_BUMP || type == RP_MATFX_BUMP_ENV) return true;
    }
    return false;
}

}  // namespace

RpSkinDeviceLimits RpSkinDeviceLimits_FromCaps(const d3d9::D3DCAPS9* caps) {
    RpSkinDeviceLimits limits{};
    limits.hardwareTransform = (caps->DevCaps & kHardwareTransform) != 0;
    limits.shaderPath = limits.hardwareTransform &&
                        (caps->VertexShaderVersion & 0xFFFFu) >= kShaderVersion11 &&
                        (caps->PixelShaderVersion & 0xFFFFu) >= kShaderVersion11;
    if (!limits.shaderPath) return limits;
    // 256 constants leave (256 - 12) / 3 = 81 bones, rounded down.
    limits.constantBudget = caps->MaxVertexShaderConst;
    // A budget below the fixed registers holds no bones rather than wrapping.
    if (caps->MaxVertexShaderConst >= kRegistersBeforeBones)
        limits.maxBones = (caps->MaxVertexShaderConst - kRegistersBeforeBones) / kRegistersPerBone;
    return limits;
}

// Copies the limits, so the caller's record need not outlive the call.
void RpBoneSkin_SetDeviceLimits(const RpSkinDeviceLimits* limits) { gLimits = *limits; }

const RpSkinDeviceLimits* RpBoneSkin_GetDeviceLimits() { return &gLimits; }

// Reads the skin's paletteSize, which must be up to date; instanceSkin sets it just before asking.
bool RpBoneSkin_FitsDevicePath(const RpDrawable* drawable) {
    const RpBoneSkin* skin =
        drawable->geometry ? RpBoneSkin_GetOfGeom(drawable->geometry) : nullptr;
    return gLimits.hardwareTransform && gLimits.shaderPath && skin &&
           skin->paletteSize <= gLimits.maxBones;
}

bool RpBoneSkin_WritesInPlace(const RpDrawable* drawable) {
    return RpBoneSkin_FitsDevicePath(drawable) || !gLimits.hardwareTransform ||
           (drawable->geometry && hasBumpMaterial(drawable->geometry));
}

uint32_t RpBoneSkin_ReadPipelineType(const RpDrawable* drawable) {
    return effectsAttached() && RpMatEffect_GetDrawableFlag(drawable) ? RP_SKIN_PIPE_EFFECTS
                                                                      : RP_SKIN_PIPE_PLAIN;
}

uint32_t RpBoneSkin_PipelineIndex(uint32_t type, bool effects) {
    return type == RP_SKIN_PIPE_EFFECTS && effects ? 1u : 0u;
}
