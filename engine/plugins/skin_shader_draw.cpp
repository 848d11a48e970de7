// Skinned drawables through a generated vertex shader: the key, the constant
// block from c0, the key cut down until the bones fit the device's budget,
// and the bones uploaded in runs of consecutive registers.

#include <algorithm>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/geometry_instance.h"
#include "engine/d3d9/render_states.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/skin_device_path.h"
#include "engine/plugins/skin_node.h"
#include "engine/plugins/skin_palette.h"
#include "engine/plugins/skin_pipelines.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"

using namespace d3d9;

namespace {

constexpr uint32_t kConstantsPerBone = 3;
constexpr uint32_t kWorldRegisters = RW_DX_AMBIENT_REGISTER;
constexpr uint32_t kConstantCount = kWorldRegisters + RW_DX_LIGHT_CONSTANTS;
constexpr uint8_t kNoSlot = 255;

uint32_t fogBits() {
    uint32_t enabled = 0, table = 0, vertex = 0;
    RwDxStates_GetRender(D3DRS_FOGENABLE, &enabled);
    if (!enabled) return 0;
    RwDxStates_GetRender(D3DRS_FOGTABLEMODE, &table);
    RwDxStates_GetRender(D3DRS_FOGVERTEXMODE, &vertex);
    switch (table != D3DFOG_NONE ? table : vertex) {
        case D3DFOG_LINEAR:
            return 1;
        case D3DFOG_EXP:
            return 2;
        case D3DFOG_EXP2:
            return 3;
        default:
            return 0;
    }
}

// A light block of the full key cut to fewer lights: the reciprocal
// registers of the groups kept, then the kept lights' registers.
RwDxFloat4* packBlock(const RwDxFloat4* from, uint32_t lights, uint32_t kept, uint32_t perLight,
                      bool reciprocals, RwDxFloat4* to) {
    const uint32_t groups = reciprocals ? (lights + 3) / 4 : 0;
    const uint32_t keptGroups = reciprocals ? (kept + 3) / 4 : 0;
    to = std::copy(from, from + keptGroups, to);
    return std::copy(from + groups, from + groups + kept * perLight, to);
}

// The light constants (from c4) of the full key laid out for the reduced
// one: lights drop from the end of each block. Answers one past the last.
RwDxFloat4* packLights(const RwDxFloat4* full, RwDxShaderKey fullKey, RwDxShaderKey key,
                       RwDxFloat4* out) {
    const auto at = [full](uint32_t reg) { return full + (reg - RW_DX_AMBIENT_REGISTER); };
    *out++ = full[0];
    out = packBlock(at(RW_DX_FIRST_LIGHT_REGISTER), RwDxShaderKey_Directionals(fullKey),
                    RwDxShaderKey_Directionals(key), 2, false, out);
    out = packBlock(at(RwDxShaderKey_FirstPointRegister(fullKey)), RwDxShaderKey_Points(fullKey),
                    RwDxShaderKey_Points(key), 2, true, out);
    return packBlock(at(RwDxShaderKey_FirstSpotRegister(fullKey)), RwDxShaderKey_Spots(fullKey),
                     RwDxShaderKey_Spots(key), 4, true, out);
}

struct ShaderDraw {
    const RpSkinPipeCallbacks* cb;
    RwDxInstanceSet* instance;
    const RpBoneSkin* skin;
    const RpBoneTree* tree;
    const RpSkinPalette* palette;
    uint32_t budget;
    RwDxShaderKey fullKey;
    RwDxFloat4 constants[kConstantCount];  // c0 onward, collected for the full key
    RwDxFloat4 packed[RW_DX_LIGHT_CONSTANTS];
    uint32_t end;  // one past the last register collected
    RwDxShaderKey uploadedKey;
    float ambient, diffuse;  // the factors applied to the uploaded colours
    uint32_t materialRegister, fogRegister, boneRegister;
    RwColour32 materialColour;
};

uint32_t clampToBudget(const ShaderDraw& s, uint32_t first, uint32_t count) {
    if (first >= s.budget) return 0;
    return std::min(count, s.budget - first);
}

void uploadConstants(ShaderDraw& s, uint32_t first, const RwDxFloat4* registers, uint32_t count) {
    if (const uint32_t n = clampToBudget(s, first, count))
        RwDxShaderConst_Upload(first, registers, n);
}

// Palette entries [first, first + count) into registers from reg.
void uploadBones(ShaderDraw& s, uint32_t reg, uint32_t first, uint32_t count) {
    if (first >= s.palette->count) return;
    count = std::min(count, s.palette->count - first);
    const auto* entries = reinterpret_cast<const RwDxFloat4*>(s.palette->entries);
#ifndef NDEBUG
    // The key was fitted to leave room for every bone: one cut off is a
    // fault of this code, never silent in a debug build.
    if (uint64_t(reg) + count * kConstantsPerBone > s.budget)
        RwFault_Report(0, RW_ERR_BAD_STATE, "Skin bones past the device's constant budget");
#endif
    uploadConstants(s, reg, entries + first * kConstantsPerBone, count * kConstantsPerBone);
}

// Runs of consecutive bones from list[0..n), each bone b at R + 3 x slot(b),
// joined while both bones and slots follow on.
template <typename BoneAt, typename SlotOf>
void uploadRuns(ShaderDraw& s, uint32_t base, uint32_t n, BoneAt boneAt, SlotOf slotOf) {
    for (uint32_t i = 0; i < n;) {
        uint32_t j = i + 1;
        while (j < n && boneAt(j) == boneAt(j - 1) + 1 && slotOf(j) == slotOf(j - 1) + 1) ++j;
        uploadBones(s, base + kConstantsPerBone * slotOf(i), boneAt(i), j - i);
        i = j;
    }
}

void uploadSplitBones(ShaderDraw& s, uint32_t meshIndex, uint32_t base) {
    const RpBoneSkin* skin = s.skin;
    if (meshIndex >= skin->partCount) return;
    const uint8_t firstRun = skin->parts[2 * meshIndex];
    const uint8_t runCount = skin->parts[2 * meshIndex + 1];
    for (uint32_t r = firstRun; r < uint32_t(firstRun) + runCount && r < skin->runCount; ++r) {
        const uint32_t first = skin->runs[2 * r], count = skin->runs[2 * r + 1];
        for (uint32_t b = first; b < first + count && b < skin->boneCount; ++b) {
            const uint8_t slot = skin->split[b];
            if (slot != kNoSlot && slot < skin->boneLimit)
                uploadBones(s, base + kConstantsPerBone * slot, b, 1);
        }
    }
}

void uploadAllBones(ShaderDraw& s, uint32_t base) {
    const RpBoneSkin* skin = s.skin;
    const uint32_t nodes = uint32_t(std::max(s.tree->nodeCount, 0));
    const uint8_t* used = skin->usedBones;
    if (nodes > RpBoneSkin_GetDeviceLimits()->maxBones)
        uploadRuns(
            s, base, skin->usedCount, [used](uint32_t k) { return uint32_t(used[k]); },
            [](uint32_t k) { return k; });
    else if (skin->usedCount < nodes)
        uploadRuns(
            s, base, skin->usedCount, [used](uint32_t k) { return uint32_t(used[k]); },
            [used](uint32_t k) { return uint32_t(used[k]); });
    else
        uploadBones(s, base, 0, nodes);
}

// Lights dropped one at a time until the key's registers and the bones fit;
// a key that cannot fit is never made into a shader.
RwDxShaderKey fitKey(const ShaderDraw& s, RwDxShaderKey key) {
    const uint32_t bones = kConstantsPerBone * s.skin->paletteSize;
    while (RwDxShaderGen_CountConstants(key) + bones > s.budget && RwDxShaderKey_DropOne(&key)) {
    }
    return key;
}

// The light colours the mesh's key reads, scaled by its material: the
// collected (unscaled) lights laid out for the key, scaled and uploaded only
// when the key or the coefficients differ from the last upload.
void uploadLights(ShaderDraw& s, RwDxShaderKey key, const RpSurfaceMat* material) {
    const float ambient = material ? material->ambient : 1.0f;
    const float diffuse = material ? material->diffuse : 1.0f;
    if (key == s.uploadedKey && ambient == s.ambient && diffuse == s.diffuse) return;
    packLights(s.constants + kWorldRegisters, s.fullKey, key, s.packed);
    RwDxShaderConst_ScaleColours(s.packed, key, ambient, diffuse);
    s.uploadedKey = key;
    s.ambient = ambient;
    s.diffuse = diffuse;
}

void drawMesh(ShaderDraw& s, RwDxMeshInstance* mesh, uint32_t meshIndex) {
    const RpSurfaceMat* material = mesh->material;
    const int32_t vertexAlpha = (material && material->colour.alpha != 255) || mesh->vertexAlpha;
    if (vertexAlpha != RwDxStates_GetVertexAlpha()) RwDxStates_SetVertexAlpha(vertexAlpha);
    RwDxShaderInfo info = RwDxShaderInfo_None();
    // Selection completes the key (an effect adds registers), so the fit
    // comes after it, and a reduced key is selected again.
    RwDxShaderKey key = s.fullKey;
    s.cb->select(mesh, &key, &info);
    const RwDxShaderKey fitted = fitKey(s, key);
    if (fitted != key) {
        key = fitted;
        s.cb->select(mesh, &key, &info);
    }
    uploadLights(s, key, material);
    static const RwColour32 kOpaqueWhite = {255, 255, 255, 255};
    const RwColour32& colour = material ? material->colour : kOpaqueWhite;
    if (info.materialColour != s.materialRegister ||
        std::memcmp(&colour, &s.materialColour, sizeof colour) != 0) {
        RwDxShaderConst_SetMaterialColour(&colour, &info);
        s.materialColour = colour;
        s.materialRegister = info.materialColour;
    }
    if (info.fog != s.fogRegister) {
        RwDxShaderConst_SetFog(key, &info);
        s.fogRegister = info.fog;
    }
    if (info.bones != RW_DX_NO_REGISTER) {
        if (s.skin->split)
            uploadSplitBones(s, meshIndex, info.bones);
        else if (info.bones != s.boneRegister)
            uploadAllBones(s, info.bones);
        s.boneRegister = info.bones;
    }
    s.cb->draw(s.instance, mesh, key);
}

}  // namespace

void RpBoneSkin_ShaderKey(void* object, int32_t, RwDxShaderKey* key) {
    const RpGeomData* g = static_cast<RpDrawable*>(object)->geometry;
    RwDxShaderKey k = uint32_t(std::min(g->numTexSets, 15)) << 12;
    if (g->format & RP_GEOM_PRELIT) k |= RW_DX_KEY_PRELIT;
    if (g->format & RP_GEOM_NORMALS) k |= RW_DX_KEY_NORMALS | RW_DX_KEY_RENORMALISE;
    if (g->format & RP_GEOM_MODULATE) k |= RW_DX_KEY_MATERIAL_COLOUR;
    *key = k | fogBits() << RW_DX_KEY_FOG_SHIFT;
}

void RpBoneSkin_DrawWithShader(const RpSkinPipeCallbacks* cb, RpDrawable* drawable,
                               RwDxInstanceSet* instance, RpBoneSkin* skin,
                               const RpBoneTree* tree) {
    ShaderDraw s{};
    s.cb = cb;
    s.instance = instance;
    s.skin = skin;
    s.tree = tree;
    s.budget = RpBoneSkin_GetDeviceLimits()->constantBudget;
    RwDxShaderKey key = 0;
    cb->key(drawable, RW_DX_OBJECT_DRAWABLE, &key);
    key |= std::min(skin->maxWeights, 4u) << RW_DX_KEY_WEIGHTS_SHIFT;
    RwDxStates_SetRender(D3DRS_CLIPPING, 1);
    RwXform* frame = drawable->object.xform;
    RwDxShaderConst_SetWorld(frame ? RwXform_GetWorldMatrix(frame) : nullptr);
    D3DMATRIX wvp;
    RwDxShaderConst_GetWorldViewProj(&wvp);
    std::memcpy(s.constants, &wvp, sizeof wvp);
    const RwDxFloat4* end =
        cb->lights(drawable, RW_DX_OBJECT_DRAWABLE, s.constants + kWorldRegisters, &key);
    s.fullKey = s.uploadedKey = key;
    s.ambient = s.diffuse = 1.0f;
    s.materialRegister = s.fogRegister = s.boneRegister = RW_DX_NO_REGISTER;
    s.materialColour = {255, 255, 255, 255};
    uploadConstants(s, 0, s.constants, uint32_t(end - s.constants));

    s.palette = RpBoneSkin_BuildDevicePalette(drawable, skin, tree);
    if (!s.palette) return;
    RwDxInstance_Bind(instance);
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t m = 0; m < instance->meshCount; ++m) drawMesh(s, &meshes[m], m);
    cb->end(drawable);
}
