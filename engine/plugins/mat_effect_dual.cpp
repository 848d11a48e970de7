// The dual pass: a second texture over the base, in one pass on the texture
// stages when the blend pair has a stage equivalent the device can do, else
// drawn again over the base with the pair as the frame-buffer blend.

#include "engine/core/image/texture.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/geometry_instance.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_shader_cache.h"
#include "engine/d3d9/vertex_shader_constants.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/mat_effect_passes.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"

using namespace d3d9;

namespace {

// Draws a mesh with two textures, either in one draw across several texture stages or in two draws
// blended in the frame buffer. RpMatEffect_DrawDualPass gathers its inputs in a DualDraw and
// offers it to setUpSinglePass, which looks for stage arithmetic equal to the blend pair. If that
// declines, the stages are reset, the plain material is drawn and drawSecondLayer blends the
// second texture on top. RpMatEffect_DrawDualShaderPass goes straight to two draws, swapping the
// mesh's vertex shader between them. Coordinate indices and stage transforms are put back after
// drawing, so the next mesh does not inherit them.
constexpr uint32_t kTextured = RP_GEOM_TEXCOORDS1 | RP_GEOM_TEXCOORDS2;
constexpr uint32_t kDualWhite = 0xFFFFFFFF;
// Six bits wide, so modes up to 7 fit; the old mode is cleared with this mask before a new one
// goes in.
constexpr uint32_t kDualEffectBits = 0x3Fu << RW_DX_KEY_EFFECT_SHIFT;
// Effect modes of the generated shaders.
constexpr uint32_t kDualModeSecondSet = 4;
constexpr uint32_t kDualModeTransform = 6;
constexpr uint32_t kDualModeTransformSecond = 7;

// Lives only for the call that fills it, as it holds a reference and bare pointers. A null base
// moves the second texture down to stage 0. In src and dst the second texture is the blend source
// and the layer beneath it the destination.
struct DualDraw {
    const RpMatEffectMesh& m;
    RwTex* base;
    RwTex* second;
    uint32_t src, dst;
    uint32_t stages;
    uint32_t secondSet;  // the coordinate set the second texture reads
    // A UV-transform dual's matrices (null otherwise): the base's on stage 0,
    // the second's on the second texture's stage.
    const RwXformMatrix* baseMatrix;
    const RwXformMatrix* secondMatrix;
};

bool isPair(const DualDraw& d, uint32_t src, uint32_t dst) { return d.src == src && d.dst == dst; }

// A null matrix sets nothing, so the stage must arrive with its transform off; the resets after
// each draw see to that.
void setSecond(const DualDraw& d, uint32_t stage) {
    RwDxStates_SetStageTexture(d.second, stage);
    RwDxStates_SetStage(stage, D3DTSS_TEXCOORDINDEX, d.secondSet);
    RpMatEffect_SetUVTransform(stage, d.secondMatrix);
}

// Base on stage 0 as the set-ups want it: kept alone when a later stage
// modulates by the diffuse colour, else modulated here.
void setBase(const DualDraw& d, bool diffuseLater) {
    RwDxStates_SetStageTexture(d.base, 0);
    RpMatEffect_SetUVTransform(0, d.baseMatrix);
    if (diffuseLater)
        RwDxStates_SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    else
        RwDxStates_SetStageOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
}

// The second stage combining with what came before, then the diffuse colour
// on the third when there is one.
void secondOverBase(const DualDraw& d, uint32_t op, uint32_t arg1) {
    // With two stages the diffuse colour goes in at stage 0 instead. This suits only ops that
    // multiply, where the order does not matter: base 0.8, second 0.5 and diffuse 0.5 give 0.2
    // under MODULATE either way.
    const bool three = d.stages >= 3;
    setBase(d, three);
    setSecond(d, 1);
    RwDxStates_SetStageOp(1, op, arg1, D3DTA_CURRENT);
    if (three) RwDxStates_SetStageOp(2, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT);
}

// The stages for the pair; false when it has none on this device.
bool setUpSinglePass(const DualDraw& d) {
    RpMatEffectDevice* device = RpMatEffect_GetDeviceState();
    // Both pairs come to source x destination: 0.5 over 0.6 gives 0.3.
    if (isPair(d, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO) ||
        isPair(d, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR)) {
        if (d.base) {
            secondOverBase(d, D3DTOP_MODULATE, D3DTA_TEXTURE);
        } else {
            // With no base the layer beneath is the diffuse colour alone, which takes the base's
            // place in the product.
            setSecond(d, 0);
            RwDxStates_SetStageOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
        }
        return true;
    }
    if (isPair(d, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA)) {
        if (d.base) {
            // The diffuse colour must come after the blend to light both layers. Folded into stage
            // 0 it would light the base only, so two stages are not enough.
            if (d.stages < 3) return false;
            setBase(d, true);
            setSecond(d, 1);
            RwDxStates_SetStageOp(1, D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_CURRENT);
            RwDxStates_SetStageOp(2, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT);
        } else {
            // White stands in for the missing base. A texel of 0.2 with alpha 0.25 gives 0.05 +
            // 0.75 = 0.8, which stage 1 then multiplies by the diffuse colour.
            RwDxStates_SetRender(D3DRS_TEXTUREFACTOR, kDualWhite);
            setSecond(d, 0);
            RwDxStates_SetStageOp(0, D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR);
            RwDxStates_SetStageOp(1, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT);
        }
        return true;
    }
    if (isPair(d, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR)) {
        // Source x destination is added to itself here, so a second texture of 0.5 leaves the base
        // unchanged.
        if (!device->modulate2x) return false;
        if (d.base) {
            secondOverBase(d, D3DTOP_MODULATE2X, D3DTA_TEXTURE);
        } else {
            setSecond(d, 0);
            RwDxStates_SetStageOp(0, D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE);
        }
        // The first draw of this pair asks the device about the stages just set, so the test has
        // to follow the set-up. The answer stays in modulate2x for later draws. On failure the
        // stages are left set, and the caller must reset them.
        if (device->validateModulate2x) {
            device->validateModulate2x = false;
            device->modulate2x = RpMatEffect_Validates();
        }
        return device->modulate2x;
    }
    if (isPair(d, D3DBLEND_ONE, D3DBLEND_ONE)) {
        // Over a base both layers are lit before they are summed: base 0.4, second 0.6 and diffuse
        // 0.5 give 0.2 + 0.3 = 0.5.
        if (!device->multiplyAdd) return false;
        if (d.base) {
            setBase(d, false);
            setSecond(d, 1);
            RpMatEffect_SetMultiplyAdd(1, D3DTA_DIFFUSE);
        } else {
            setSecond(d, 0);
            RwDxStates_SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
            RwDxStates_SetStageOp(1, D3DTOP_ADD, D3DTA_DIFFUSE, D3DTA_CURRENT);
        }
        return true;
    }
    // Only the second texture's alpha counts, copied into the colour channels by
    // D3DTA_ALPHAREPLICATE. Alpha 0.25 over 0.8 gives 0.2.
    if (isPair(d, D3DBLEND_ZERO, D3DBLEND_SRCALPHA)) {
        if (d.base) {
            setBase(d, false);
            setSecond(d, 1);
            RwDxStates_SetStageOp(1, D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE,
                                  D3DTA_CURRENT);
        } else {
            setSecond(d, 0);
            RwDxStates_SetStageOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE,
                                  D3DTA_DIFFUSE);
        }
        return true;
    }
    return false;
}

// Either matrix switches the transform off on the given stage, whichever stage it was meant for.
void resetTransform(const DualDraw& d, uint32_t stage) {
    if (d.baseMatrix || d.secondMatrix)
        RwDxStates_SetStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

void resetStages(const DualDraw& d) {
    // The set-ups reach stage 2 at most; on a two-stage device only stage 1 is cleared here.
    for (uint32_t s = 1; s < 3 && s < d.stages; ++s) {
        RpMatEffect_DisableStage(s);
        RwDxStates_SetStage(s, D3DTSS_TEXCOORDINDEX, s);
        resetTransform(d, s);
    }
    RwDxStates_SetStage(0, D3DTSS_TEXCOORDINDEX, 0);
    resetTransform(d, 0);
}

void drawSecondLayer(const DualDraw& d) {
    uint32_t src = 0, dst = 0, zwrite = 0, alphaTest = 0, fog = 0, fogColour = 0;
    // Read before the first change, so that the caller's values can go back after the draw.
    RwDxStates_GetRender(D3DRS_SRCBLEND, &src);
    RwDxStates_GetRender(D3DRS_DESTBLEND, &dst);
    RwDxStates_GetRender(D3DRS_ZWRITEENABLE, &zwrite);
    RwDxStates_GetRender(D3DRS_ALPHATESTENABLE, &alphaTest);
    RwDxStates_GetRender(D3DRS_FOGENABLE, &fog);
    RwDxStates_GetRender(D3DRS_FOGCOLOR, &fogColour);
    const int32_t vertexAlpha = RwDxStates_GetVertexAlpha();

    setSecond(d, 0);
    RwDxStates_SetStageOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    RwDxStates_SetVertexAlpha(1);
    const bool modulating = isPair(d, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO) ||
                            isPair(d, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR) ||
                            isPair(d, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR);
    // These pairs take no alpha from the source, so an alpha test would drop texels that still
    // have to modulate the base.
    if (modulating) RwDxStates_SetRender(D3DRS_ALPHATESTENABLE, 0);
    RwDxStates_SetSrcBlend(d.src);
    RwDxStates_SetDestBlend(d.dst);
    RwDxStates_SetRender(D3DRS_ZWRITEENABLE, 0);
    // The base is already fogged. Black fog makes an added layer fade to nothing with distance
    // instead of adding the fog colour twice.
    if (fog && d.dst == D3DBLEND_ONE) RwDxStates_SetRender(D3DRS_FOGCOLOR, 0);
    // White is the neutral factor in a product: with DESTCOLOR and ZERO, a fully fogged texel
    // multiplies the base by 1 and leaves its fog as it was.
    if (fog && (d.src == D3DBLEND_DESTCOLOR || d.dst == D3DBLEND_SRCCOLOR))
        RwDxStates_SetRender(D3DRS_FOGCOLOR, kDualWhite);
    RwDxInstance_DrawMesh(d.m.instance, *d.m.mesh);

    RwDxStates_SetStage(0, D3DTSS_TEXCOORDINDEX, 0);
    resetTransform(d, 0);
    RwDxStates_SetSrcBlend(src);
    RwDxStates_SetDestBlend(dst);
    RwDxStates_SetRender(D3DRS_ZWRITEENABLE, zwrite);
    RwDxStates_SetRender(D3DRS_ALPHATESTENABLE, alphaTest);
    if (fog) RwDxStates_SetRender(D3DRS_FOGCOLOR, fogColour);
    RwDxStates_SetVertexAlpha(vertexAlpha);
}

}  // namespace

void RpMatEffect_DrawDualPass(const RpMatEffectMesh& m, const RpMatEffectSlot* slot) {
    RwTex* second = slot ? slot->dual.texture : nullptr;
    if (!second || !second->surface) {
        RpMatEffect_DrawPlain(m);
        return;
    }
    const RpGeomData* g = m.objectType == RW_DX_OBJECT_DRAWABLE
                              ? static_cast<RpDrawable*>(m.object)->geometry
                              : nullptr;
    // Other objects have no geometry to ask, so their format flags decide between one set and two.
    // With a single set both textures share set 0.
    const int32_t sets = g ? g->numTexSets : ((m.flags & RP_GEOM_TEXCOORDS2) ? 2 : 1);
    RwTex* base = (m.flags & kTextured) && m.mesh->material ? m.mesh->material->texture : nullptr;
    RpMatEffect_RebuildIfBothPalettised(base, second);
    const RpMatEffectSlot* uv = RpMatEffect_UVSlot(m);
    const RpMatEffectDevice* device = RpMatEffect_GetDevice();
    const DualDraw d{m,
                     base,
                     second,
                     slot->dual.srcBlend,
                     slot->dual.dstBlend,
                     device->stages,
                     sets >= 2 ? 1u : 0u,
                     uv && base ? uv->uv.base : nullptr,
                     uv ? uv->uv.second : nullptr};
    // The texture stages take effect only while no pixel shader is bound.
    RwDxDevice_SetPixelShader(nullptr);
    if (device->multiTexture && setUpSinglePass(d)) {
        RwDxInstance_DrawMesh(m.instance, *m.mesh);
        resetStages(d);
        return;
    }
    // A refused set-up may already have changed the later stages, as a failed modulate2x
    // validation does; they would otherwise still combine into the plain draw.
    resetStages(d);
    RpMatEffect_DrawPlain(m);
    drawSecondLayer(d);
}

void RpMatEffect_DrawDualShaderPass(const RpMatEffectMesh& m, const RpMatEffectSlot* slot,
                                    uint32_t key) {
    RwTex* base = (m.flags & kTextured) && m.mesh->material ? m.mesh->material->texture : nullptr;
    const uint32_t sets = RwDxShaderKey_TexSets(key);
    RpMatEffect_RebuildIfBothPalettised(base, slot->dual.texture);
    // Set 0 and null matrices, because the vertex shader transforms the coordinates itself and a
    // stage transform would apply on top. The slot is read untested, so the caller must pass one.
    const DualDraw d{m,
                     base,
                     slot->dual.texture,
                     slot->dual.srcBlend,
                     slot->dual.dstBlend,
                     RpMatEffect_GetDevice()->stages,
                     0,
                     nullptr,
                     nullptr};
    RpMatEffect_DrawPlain(m);

    // The second layer's own shader: its coordinates (set 1 when there is
    // one, through the second matrix for a UV transform) land in oT0.
    const RpMatEffectSlot* uv = RpMatEffect_UVSlot(m);
    const bool transform = uv && uv->uv.second;
    // One set without a matrix gives mode 0, two sets without one give 4; with a matrix they give
    // 6 and 7.
    const uint32_t mode = transform ? (sets >= 2 ? kDualModeTransformSecond : kDualModeTransform)
                                    : (sets >= 2 ? kDualModeSecondSet : 0);
    const RwDxShaderKey second = (key & ~kDualEffectBits) | mode << RW_DX_KEY_EFFECT_SHIFT;
    RwDxShaderInfo info;
    IDirect3DVertexShader9* first = m.mesh->vertexShader;
    // The mesh carries the shader for its draw, so the second layer's takes its place for that
    // draw and the first goes back afterwards. With no shader the second layer is left out and the
    // plain draw stands.
    m.mesh->vertexShader = RwDxShaderGen_GetShader(second, &info);
    if (m.mesh->vertexShader) {
        // Needs the info that the shader lookup filled in, and must precede the draw that uses the
        // matrix.
        if (transform) RwDxShaderGen_UploadTexTransform(uv->uv.second, &info);
        drawSecondLayer(d);
    }
    m.mesh->vertexShader = first;
}
