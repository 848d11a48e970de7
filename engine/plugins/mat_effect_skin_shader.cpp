// The effects steps of the skinned pipeline's vertex-shader route: the key's
// effect mode from the material, and each mesh drawn by its effect with the
// shader writing the coordinates.

#include "engine/core/image/texture.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/vertex_shader_cache.h"
#include "engine/d3d9/vertex_shader_constants.h"
#include "engine/d3d9/vertex_shader_draw.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/mat_effect_passes.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"

using namespace d3d9;

namespace {

// Two steps joined by the shader key. RpMatEffect_CompleteShaderKey writes a mode into the key's
// effect bits, so the shader made for it outputs the coordinates the effect needs.
// RpMatEffect_DrawShaderMeshes later uploads the constants that shader reads and hands the mesh to
// the matching pass, or to the generic shader draw when the effect lacks a texture or coordinates.
// Both steps judge the same material, so their choices have to agree.
constexpr uint32_t kEffectBits = 0x3Fu << RW_DX_KEY_EFFECT_SHIFT;
// The projected variants are the plain ones with bit 0 added: 3 = 2 | 1 and 11 = 10 | 1. The
// largest value, 11, fits the six effect bits.
enum : uint32_t {
    kModeNone = 0,
    kModeProjected = 1,
    kModeEnvironment = 2,
    kModeProjectedEnvironment = 3,
    kModeTransform = 6,
    kModeReflection = 10,
    kModeProjectedReflection = 11,
};

RwTex* envTexture(const RpSurfaceMat* material) {
    const RpMatEffectSlot* slot = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV);
    return slot ? slot->env.texture : nullptr;
}

uint32_t effectMode(const RpSurfaceMat* material, RwDxShaderKey key) {
    // Read from the key, so its coordinate-set count must be filled in before the mode is worked
    // out.
    const bool textured = RwDxShaderKey_TexSets(key) >= 1;
    RwTex* env = envTexture(material);
    switch (RpMatEffect_GetMaterialType(material)) {
        case RP_MATFX_ENV:
            if (!env) return kModeNone;
            return RpMatEffect_TextureIsCube(env) ? kModeReflection : kModeEnvironment;
        // Bump needs texture coordinates to shift. Without them only the environment part remains,
        // and without an environment texture only the bump part.
        case RP_MATFX_BUMP_ENV:
            if (env) {
                if (textured)
                    return RpMatEffect_TextureIsCube(env) ? kModeProjectedReflection
                                                          : kModeProjectedEnvironment;
                return RpMatEffect_TextureIsCube(env) ? kModeReflection : kModeEnvironment;
            }
            return textured ? kModeProjected : kModeNone;
        case RP_MATFX_BUMP:
            return textured ? kModeProjected : kModeNone;
        case RP_MATFX_UV:
        // Chosen by type alone, whether or not the slot holds a matrix. The dual type without a
        // transform needs no mode and falls to the default.
        case RP_MATFX_UV_DUAL:
            return kModeTransform;
        default:
            return kModeNone;
    }
}

// The bump texture: the built one, or the material's own when it has alpha.
RwTex* bumpTexture(const RpSurfaceMat* material) {
    // A null result makes the caller skip the bump pass.
    if (RwTex* bumped = RpMatEffect_GetBumpTexture(material)) return bumped;
    return RpMatEffect_TextureHasAlpha(material->texture) ? material->texture : nullptr;
}

bool hasRaster(const RpMatEffectSlot* slot) {
    return slot && slot->dual.texture && slot->dual.texture->surface;
}

// The shift is one texel's width times the coefficient: a step of 1/128 with a coefficient of -2
// gives -0.015625. Without a bump slot the constants are left as they are.
void projection(const RpSurfaceMat* material, const RwDxShaderInfo& info) {
    const RpMatEffectSlot* bump = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_BUMP);
    if (bump)
        RwDxShaderConst_SetProjection(bump->bump.frame,
                                      bump->bump.texelStep * bump->bump.coefficient, &info);
}

}  // namespace

IDirect3DVertexShader9* RpMatEffect_CompleteShaderKey(void* context, RwDxShaderKey* key,
                                                      RwDxShaderInfo* info) {
    const auto* mesh = static_cast<const RwDxMeshInstance*>(context);
    // The fog bits go back unchanged; only the effect bits are really cleared. That matters
    // because the mode is or-ed in: an old 2 under a new 1 would read as 3.
    const uint32_t fog = *key & (0x3u << RW_DX_KEY_FOG_SHIFT);
    *key = (*key & ~(kEffectBits | 0x3u << RW_DX_KEY_FOG_SHIFT)) | fog;
    if (mesh->material) *key |= effectMode(mesh->material, *key) << RW_DX_KEY_EFFECT_SHIFT;
    return RwDxShaderGen_GetShader(*key, info);
}

void RpMatEffect_DrawShaderMeshes(RwDxInstanceSet* instance, RwDxMeshInstance* mesh,
                                  RwDxShaderKey key) {
    const RpSurfaceMat* material = mesh->material;
    const uint32_t type = material ? RpMatEffect_GetMaterialType(material) : RP_MATFX_NONE;
    RwDxShaderInfo info;
    // Looked up again for the info, which tells the constant uploads below what this shader
    // expects.
    mesh->vertexShader = RwDxShaderGen_GetShader(key, &info);
    const bool textured = RwDxShaderKey_TexSets(key) >= 1;
    if (!mesh->vertexShader || type == RP_MATFX_NONE) {
        RwDxShaderGen_DrawMeshes(instance, mesh, key);
        return;
    }
    // shaderCoords is true, and the flags carry a coordinate bit only when the key has a set, so
    // the passes see a base texture only if the shader writes coordinates for it.
    const RpMatEffectMesh m{instance,
                            mesh,
                            nullptr,
                            RW_DX_OBJECT_DRAWABLE,
                            textured ? uint32_t{RP_GEOM_TEXCOORDS1} : 0u,
                            type,
                            true};
    const RpMatEffectSlot* env = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV);
    // A zero or negative coefficient counts as no environment.
    const bool envUsable = env && env->env.texture && env->env.coefficient > 0.0f;
    switch (type) {
        case RP_MATFX_BUMP:
        case RP_MATFX_BUMP_ENV: {
            // Done before the route is chosen, since the shader's mode follows the texture alone
            // and may compute the environment coordinates even at a coefficient of 0.
            if (type == RP_MATFX_BUMP_ENV && env)
                RwDxShaderConst_SetEnvironment(env->env.frame, &info, key);
            RwTex* bump = bumpTexture(material);
            // Falls back in steps: bump with its optional environment, then environment alone,
            // then the generic draw.
            if (bump && textured) {
                projection(material, info);
                RpMatEffect_DrawBumpShaderPass(m, bump, type == RP_MATFX_BUMP_ENV ? env : nullptr);
            } else if (type == RP_MATFX_BUMP_ENV && envUsable) {
                RpMatEffect_DrawEnvShaderPass(m, env);
            } else {
                RwDxShaderGen_DrawMeshes(instance, mesh, key);
            }
            return;
        }
        case RP_MATFX_ENV:
            // Leaving by break leads to the generic draw at the end; the cases that return have
            // already drawn the mesh.
            if (!envUsable) break;
            RwDxShaderConst_SetEnvironment(env->env.frame, &info, key);
            RpMatEffect_DrawEnvShaderPass(m, env);
            return;
        case RP_MATFX_DUAL:
        case RP_MATFX_UV_DUAL: {
            const RpMatEffectSlot* dual = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_DUAL);
            if (!hasRaster(dual)) break;
            RpMatEffect_DrawDualShaderPass(m, dual, key);
            return;
        }
        case RP_MATFX_UV: {
            const RpMatEffectSlot* uv = RpMatEffect_FindSlot(material, RP_MATFX_SLOT_UV);
            // Only the constants differ for this type, so the generic draw below finishes the job.
            if (uv && uv->uv.base) RwDxShaderGen_UploadTexTransform(uv->uv.base, &info);
            break;
        }
        default:
            break;
    }
    RwDxShaderGen_DrawMeshes(instance, mesh, key);
}
