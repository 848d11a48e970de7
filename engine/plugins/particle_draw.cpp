// The draw of a particle batch: light it, set the fixed-function states its
// vertices need and draw the vertices the instance stage wrote, as point
// lists or as indexed triangle lists over the shared quad indices.
#include <bit>
#include <cstdint>

#include "engine/core/render_state.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_lights.h"
#include "engine/d3d9/render_states.h"
#include "engine/plugins/particle_render.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"

using namespace d3d9;

namespace {

constexpr uint32_t kMaxPointRun = 65535;
// A multiple of 4, so no quad is split between runs; the highest index, 65531, fits in 16 bits.
constexpr uint32_t kQuadRunVertices = 65532;  // 16383 quads
constexpr uint32_t kCornerColours = rpBATCHCORNERCOLOURS | rpBATCHSHAREDCORNERCOLOURS;

// Colour and alpha get the same setup. With SELECTARG2 as the op only arg2 counts, so the texture
// argument can stay set for untextured batches.
void setStage0(uint32_t op, uint32_t arg2) {
    RwDxStates_SetStage(0, D3DTSS_COLOROP, op);
    RwDxStates_SetStage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    RwDxStates_SetStage(0, D3DTSS_COLORARG2, arg2);
    RwDxStates_SetStage(0, D3DTSS_ALPHAOP, op);
    RwDxStates_SetStage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    RwDxStates_SetStage(0, D3DTSS_ALPHAARG2, arg2);
}

// Stage 0 and the shading for the batch's colour source.
void setColourSource(const RpParticleBatchData* data, uint32_t geometryFlags, bool lighting,
                     bool textured) {
    const uint32_t op = textured ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
    const bool vertexColours = (geometryFlags & RP_GEOM_PRELIT) != 0;
    // Lighting and prelit vertices both deliver their colour as diffuse; without either, the
    // batch-wide colour goes through the texture factor.
    if (lighting || vertexColours) {
        setStage0(op, D3DTA_DIFFUSE);
        // A quad of one colour needs no interpolation. Corner colours do, so they keep the current
        // shade mode.
        if (vertexColours && !(data->layout.dataFlags & kCornerColours))
            RwDxStates_SetRender(D3DRS_SHADEMODE, D3DSHADE_FLAT);
        return;
    }
    setStage0(op, D3DTA_TFACTOR);
    RwDxStates_SetRender(D3DRS_TEXTUREFACTOR, RpParticle_DeviceColour(data->colour));
    RwDxStates_SetRender(D3DRS_SHADEMODE, D3DSHADE_FLAT);
}

// The value travels inside the pointer argument and is not an address.
void setEngineState(RwRenderState code, uint32_t value) {
    RwDxStates_SetEngineState(code, reinterpret_cast<void*>(uintptr_t{value}));
}

// Float states go in as raw bits, so 1.0f is 0x3F800000. With A and B at 0 and C at 0.5 the size
// falls off with distance: on a viewport 600 pixels high, a width of 1 at distance 10 gives 600 *
// sqrt(2) / 10, about 85 pixels, capped at maxPointSize. POINTSIZE serves only vertices without a
// size of their own.
void drawSprites(const RpParticleBatchData* data, uint32_t base, uint32_t count) {
    const float maxSize = RpParticle_Shared()->maxPointSize;
    RwDxStates_SetRender(D3DRS_POINTSPRITEENABLE, 1);
    RwDxStates_SetRender(D3DRS_POINTSCALEENABLE, 1);
    RwDxStates_SetRender(D3DRS_POINTSIZE, std::bit_cast<uint32_t>(data->width));
    RwDxStates_SetRender(D3DRS_POINTSIZE_MIN, std::bit_cast<uint32_t>(0.0f));
    RwDxStates_SetRender(D3DRS_POINTSIZE_MAX, std::bit_cast<uint32_t>(maxSize));
    RwDxStates_SetRender(D3DRS_POINTSCALE_A, std::bit_cast<uint32_t>(0.0f));
    RwDxStates_SetRender(D3DRS_POINTSCALE_B, std::bit_cast<uint32_t>(0.0f));
    RwDxStates_SetRender(D3DRS_POINTSCALE_C, std::bit_cast<uint32_t>(0.5f));
    // 100000 sprites go out as runs of 65535 and 34465.
    for (uint32_t done = 0; done < count;) {
        const uint32_t run = count - done < kMaxPointRun ? count - done : kMaxPointRun;
        RwDxDevice_Draw(D3DPT_POINTLIST, base + done, run);
        done += run;
    }
    RwDxStates_SetRender(D3DRS_POINTSPRITEENABLE, 0);
    RwDxStates_SetRender(D3DRS_POINTSCALEENABLE, 0);
}

// Each run reuses the indices from 0 while base moves on. 20000 quads are 80000 vertices, drawn as
// 65532 and then 14468, with half as many triangles as vertices. count must be at least 1; the
// strict comparison then leaves the last draw at least one quad.
void drawQuads(uint32_t base, uint32_t count) {
    RwDxDevice_SetIndices(RpParticle_Shared()->indices);
    uint32_t remaining = count * 4;
    for (; remaining > kQuadRunVertices; remaining -= kQuadRunVertices, base += kQuadRunVertices)
        RwDxDevice_DrawIndexed(D3DPT_TRIANGLELIST, int32_t(base), 0, kQuadRunVertices, 0,
                               kQuadRunVertices / 2);
    RwDxDevice_DrawIndexed(D3DPT_TRIANGLELIST, int32_t(base), 0, remaining, 0, remaining / 2);
}

}  // namespace

int RpParticleBatch_Draw(RpDrawable* drawable, RpParticleBatchData* data, int32_t activeCount) {
    RpParticleShared* shared = RpParticle_Shared();
    // Only vertices written for this batch, this time, are drawn.
    if (shared->filled != data || shared->filledCount != activeCount || activeCount <= 0) return 0;
    // Claimed once: drawing again needs a new pass of the instance stage.
    shared->filled = nullptr;
    const bool sprites = shared->spriteMode != 0;
    RpGeomData* geometry = drawable->geometry;
    uint32_t stride = 0;
    const uint32_t fvf = RpParticle_VertexFormat(
        geometry->format, sprites && (data->layout.dataFlags & rpBATCHSIZE), &stride);

    // Comes before the states are read back, because the lighting flag found then decides the
    // colour source and the surface material.
    RwDxDefaultPipes_LightDrawable(drawable);
    RwDxDevice_SetWorldMatrix(nullptr);
    uint32_t lighting = 0, shadeMode = 0;
    RwDxStates_GetRender(D3DRS_LIGHTING, &lighting);
    RwDxStates_GetRender(D3DRS_SHADEMODE, &shadeMode);
    RwDxStates_SetRender(D3DRS_NORMALIZENORMALS, 0);

    // The geometry must have a first material, as its texture and colours are read directly.
    RpSurfaceMat* material = RpSurfaceMatList_Get(&geometry->matList, 0);
    setColourSource(data, geometry->format, lighting != 0, material->texture != nullptr);
    RwDxStates_SetRender(D3DRS_CLIPPING, 1);
    RwDxDevice_SetPixelShader(nullptr);
    RwDxDevice_SetVertexShader(nullptr);
    RwDxDevice_SetFVF(fvf);
    RwDxStates_SetStageTexture(material->texture, 0);

    uint32_t srcBlend = 0, destBlend = 0;
    // Without vertex alpha the blend modes are neither changed here nor restored at the end.
    if (data->vertexAlpha) {
        RwDxStates_GetEngineState(RW_STATE_SRC_BLEND, &srcBlend);
        RwDxStates_GetEngineState(RW_STATE_DEST_BLEND, &destBlend);
        setEngineState(RW_STATE_SRC_BLEND, uint32_t(data->srcBlend));
        setEngineState(RW_STATE_DEST_BLEND, uint32_t(data->destBlend));
        setEngineState(RW_STATE_VERTEX_ALPHA, 1);
    } else {
        setEngineState(RW_STATE_VERTEX_ALPHA, 0);
    }
    if (lighting) {
        const RwDxSurfaceProps props = {material->ambient, material->specular, material->diffuse};
        RwDxStates_SetSurfaceMaterial(&props, &material->colour, geometry->format);
    }
    // Bound at offset 0; baseVertex picks out this batch's vertices in the shared buffer.
    RwDxDevice_BindStream(0, shared->vertexBuffer, 0, stride);

    if (sprites)
        drawSprites(data, shared->baseVertex, uint32_t(activeCount));
    else
        drawQuads(shared->baseVertex, uint32_t(activeCount));

    // Undoes the flat shading setColourSource may have set.
    RwDxStates_SetRender(D3DRS_SHADEMODE, shadeMode);
    if (data->vertexAlpha) {
        setEngineState(RW_STATE_SRC_BLEND, srcBlend);
        setEngineState(RW_STATE_DEST_BLEND, destBlend);
    }
    // As a batch's renderCb, an answer other than 1 keeps RpParticleBatch_Render from calling the
    // original callback.
    return 0;
}
