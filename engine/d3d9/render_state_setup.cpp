// Starting the render-state shadow with the device, and rebuilding the
// device's states from the engine copies after a reset.

#include <cstring>
#include <iterator>

#include "engine/d3d9/device_state.h"
#include "engine/d3d9/render_state_shadow.h"
#include "engine/d3d9/render_states.h"

using namespace d3d9;

namespace {

// Opaque black as a D3DCOLOR: the top byte is alpha.
constexpr uint32_t kBorderColour = 0xFF000000u;
// Either bit is enough. Restore only tests whether the masked value is non-zero.
constexpr uint32_t kRasterFogCaps = D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE;

// Pairs the eight stencil copies with RW_DX_STENCIL_STATES by index. The two lists must keep the
// same order and length, or a value goes to the wrong state.
void setStencilStates() {
    const RwDxEngineStates& e = RwDxEngine;
    const uint32_t values[] = {e.stencilEnable, e.stencilFail,     e.stencilDepthFail,
                               e.stencilPass,   e.stencilFunction, e.stencilRef,
                               e.stencilMask,   e.stencilWriteMask};
    for (uint32_t i = 0; i < std::size(values); ++i)
        RwDxStates_SetRender(RW_DX_STENCIL_STATES[i], values[i]);
}

// Unbinds the stage and sends its sampler states from its copy.
void restoreStage(uint32_t stage) {
    RwDxStageCopy& st = RwDxEngine.stages[stage];
    // Textures are not shadowed, so this goes straight to the device. The raster copy is cleared
    // with it, so that the copy keeps agreeing with what is bound.
    RwDx.device->SetTexture(stage, nullptr);
    st.raster = nullptr;
    RwDxStates_ApplyFilter(stage, st.filter);
    RwDxStates_SetSampler(stage, D3DSAMP_ADDRESSU, st.addressU);
    RwDxStates_SetSampler(stage, D3DSAMP_ADDRESSV, st.addressV);
    RwDxStates_SetSampler(stage, D3DSAMP_BORDERCOLOR, st.borderColour);
    RwDxStates_SetSampler(stage, D3DSAMP_MAXANISOTROPY, st.maxAnisotropy);
    // Stage 0 is left out because setCommonStates gives it its operations. Disabling the later
    // stages ends the texture cascade after stage 0.
    if (stage > 0) {
        RwDxStates_SetStage(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        RwDxStates_SetStage(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
}

// The stage-0 combiner and the lighting states both sequences end with.
void setCommonStates() {
    // SELECTARG2 with a diffuse second argument passes the vertex colour and alpha through
    // unchanged, which suits a stage that has just lost its texture.
    RwDxStates_SetStage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    RwDxStates_SetStage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    RwDxStates_SetStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    RwDxStates_SetStage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Taking the colours from the material means that vertex colours do not replace them while
    // lighting is on.
    RwDxStates_SetRender(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    RwDxStates_SetRender(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    RwDxStates_SetRender(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    // The dither capability is bit 0, so the masked value is already the 0 or 1 that the state
    // takes.
    RwDxStates_SetRender(D3DRS_DITHERENABLE, RwDx.caps.RasterCaps & D3DPRASTERCAPS_DITHER);
    RwDxStates_SetRender(D3DRS_SPECULARENABLE, 0);
    RwDxStates_SetRender(D3DRS_LOCALVIEWER, 0);
    RwDxStates_SetRender(D3DRS_AMBIENT, 0xFFFFFFFFu);
    RwDxStates_SetRender(D3DRS_NORMALIZENORMALS, 0);
}

// Blending follows vertexAlpha alone, while the alpha test also needs alphaTestWanted. With
// vertexAlpha 0 both are off, whatever the wish says.
void setBlendingFromVertexAlpha() {
    const RwDxEngineStates& e = RwDxEngine;
    RwDxStates_SetRender(D3DRS_ALPHABLENDENABLE, e.vertexAlpha);
    RwDxStates_SetRender(D3DRS_ALPHATESTENABLE, e.vertexAlpha ? e.alphaTestWanted : 0);
}

}  // namespace

// Writes each starting value to the engine copy and queues it for the device, then flushes. The
// device and its caps must be in place before the call, since sampler states and textures are sent
// at once and the caps choose the filter and dithering.
void RwDxStates_Init() {
    RwDxStates_ResetShadows();
    RwDxStates_ResetMaterial();
    RwDxEngineStates& e = RwDxEngine;
    const int32_t anisotropyOffset = e.anisotropyOffset;  // set by a plug-in before start
    // Clears every copy to zero, so fields not assigned below, such as vertexAlpha, stencilEnable
    // and fogEnable, start off. The anisotropy offset is carried across because it was set before
    // this call.
    e = RwDxEngineStates{};
    e.anisotropyOffset = anisotropyOffset;

    e.fogType = 1;
    // 1.0 is also Direct3D's default density, so only the copy is written here.
    e.fogDensity = 1.0f;
    RwDxStates_SetRender(D3DRS_FOGENABLE, 0);
    RwDxStates_ApplyFogType(e.fogType);
    // ResetShadows starts FOGCOLOR at 0, so this call finds no change and queues nothing.
    RwDxStates_SetRender(D3DRS_FOGCOLOR, 0);
    e.shadeMode = D3DSHADE_GOURAUD;
    RwDxStates_SetRender(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    e.depthTest = e.depthWrite = 1;
    RwDxStates_SetRender(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    RwDxStates_SetRender(D3DRS_ZWRITEENABLE, 1);
    RwDxStates_SetRender(D3DRS_ZENABLE, 1);
    // KEEP is 1, and 0 is not a stencil operation, so the cleared copies would not do.
    e.stencilFail = e.stencilDepthFail = e.stencilPass = D3DSTENCILOP_KEEP;
    e.stencilFunction = D3DCMP_ALWAYS;
    e.stencilMask = e.stencilWriteMask = 0xFFFFFFFFu;
    setStencilStates();

    // The result is 2 for linear or 1 for point, and restoreStage passes that number on as a
    // filter-table entry.
    const uint32_t filter =
        RwDx.caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFLINEAR ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    for (uint32_t stage = 0; stage < RW_DX_STAGES; ++stage) {
        e.stages[stage] = {nullptr, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, filter, kBorderColour, 1};
        restoreStage(stage);
    }

    e.srcBlend = D3DBLEND_SRCALPHA;
    e.destBlend = D3DBLEND_INVSRCALPHA;
    RwDxStates_SetRender(D3DRS_SRCBLEND, e.srcBlend);
    RwDxStates_SetRender(D3DRS_DESTBLEND, e.destBlend);
    // GREATER against a reference of 0 rejects only pixels whose alpha is exactly 0; an alpha of 1
    // passes.
    e.alphaFunction = D3DCMP_GREATER;
    e.alphaTestWanted = 1;
    RwDxStates_SetRender(D3DRS_ALPHAFUNC, e.alphaFunction);
    RwDxStates_SetRender(D3DRS_ALPHAREF, 0);
    // vertexAlpha is still 0 here, so blending and the alpha test both start off, although
    // alphaTestWanted is 1.
    setBlendingFromVertexAlpha();
    RwDxStates_SetRender(D3DRS_LIGHTING, 0);
    e.cullMode = D3DCULL_CW;
    RwDxStates_SetRender(D3DRS_CULLMODE, e.cullMode);
    setCommonStates();
    // Until now the render and stage states were only queued; the sampler states have already gone
    // out.
    RwDxStates_Flush();
}

void RwDxStates_Restore() {
    // These three have no field in RwDxEngineStates, so the shadow holds their only record. They
    // must be read before ResetShadows wipes it.
    const uint32_t fogStart = RwDxStates_RecordedRender(D3DRS_FOGSTART);
    const uint32_t fogEnd = RwDxStates_RecordedRender(D3DRS_FOGEND);
    const uint32_t alphaRef = RwDxStates_RecordedRender(D3DRS_ALPHAREF);
    RwDxStates_ResetShadows();
    RwDxStates_ResetMaterial();

    RwDxEngineStates& e = RwDxEngine;
    uint32_t density;
    // Direct3D takes float states as raw bits in a 32-bit integer, so 1.0f is sent as 0x3F800000.
    // A numeric conversion would send 1 instead.
    std::memcpy(&density, &e.fogDensity, sizeof density);
    RwDxStates_SetRender(D3DRS_FOGDENSITY, density);
    // The copy keeps the caller's wish even where the device has neither kind of fog and is sent
    // 0.
    RwDxStates_SetRender(D3DRS_FOGENABLE,
                         e.fogEnable && (RwDx.caps.RasterCaps & kRasterFogCaps) ? 1 : 0);
    RwDxStates_ApplyFogType(e.fogType);
    RwDxStates_SetRender(D3DRS_FOGSTART, fogStart);
    RwDxStates_SetRender(D3DRS_FOGEND, fogEnd);
    RwDxStates_SetRender(D3DRS_FOGCOLOR, e.fogColour);
    RwDxStates_SetRender(D3DRS_SHADEMODE, e.shadeMode);
    RwDxStates_SetRender(D3DRS_ZWRITEENABLE, e.depthWrite);
    // Direct3D writes depth only while ZENABLE is on. With depthTest 0 and depthWrite 1 the buffer
    // therefore stays enabled and ALWAYS lets every pixel through to be written. With both 0 it is
    // switched off.
    RwDxStates_SetRender(D3DRS_ZFUNC, e.depthTest ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
    RwDxStates_SetRender(D3DRS_ZENABLE, e.depthTest ? 1 : e.depthWrite);
    setStencilStates();

    for (uint32_t stage = 0; stage < RW_DX_STAGES; ++stage) restoreStage(stage);

    RwDxStates_SetRender(D3DRS_SRCBLEND, e.srcBlend);
    RwDxStates_SetRender(D3DRS_DESTBLEND, e.destBlend);
    RwDxStates_SetRender(D3DRS_ALPHAFUNC, e.alphaFunction);
    RwDxStates_SetRender(D3DRS_ALPHAREF, alphaRef);
    setBlendingFromVertexAlpha();
    // restoreStage has just unbound every raster, so no texture can be contributing alpha.
    // vertexAlpha is kept and has already been applied above.
    e.textureAlpha = 0;
    RwDxStates_SetRender(D3DRS_LIGHTING, 0);
    RwDxStates_SetRender(D3DRS_CULLMODE, e.cullMode);
    setCommonStates();
    RwDxStates_Flush();
}
