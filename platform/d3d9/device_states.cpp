/*
 * Keeps device state as plain 32-bit words in tables indexed directly by the Direct3D enum values.
 * SetDefaults rewrites all three tables, and the two getter functions read single words back after
 * the state rules have accepted the indices. States that are floats by meaning share the same
 * integer slots as raw bit patterns, which RenderFloat turns back into numbers. A newly
 * constructed object holds only zeros, so SetDefaults has to run before the tables match the
 * platform's defaults.
 */
#include "platform/d3d9/device_states.h"

#include <bit>

#include "platform/d3d9/state_rules.h"

namespace d3d9 {

namespace {

constexpr uint32_t kFillSolid = 3;
constexpr uint32_t kTextureStageResultArgument = D3DTA_CURRENT;

// Reinterprets the bits and does not convert the number: 1.0f becomes 0x3F800000, not 1. This is
// how callers pass float states through the integer SetRenderState.
uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace

// Overwrites every entry, so anything the caller had set before is lost.
void DeviceStates::SetDefaults(bool autoDepth) {
    // Clearing first means that a state not assigned below reads as 0, and that no value survives
    // from before a reset.
    render.fill(0);
    render[D3DRS_ZENABLE] = autoDepth ? 1 : 0;
    render[D3DRS_FILLMODE] = kFillSolid;
    render[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    render[D3DRS_ZWRITEENABLE] = 1;
    render[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    render[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    render[D3DRS_CULLMODE] = D3DCULL_CCW;
    render[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    render[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // D3DRS_FOGSTART needs no line of its own, since the zero word left by the fill is also the
    // bit pattern of 0.0f.
    render[D3DRS_FOGEND] = FloatBits(1.0f);
    render[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    render[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    render[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    render[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    render[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    // The masks need all bits set; the zero from the fill would mask out every stencil bit in
    // comparisons and writes.
    render[D3DRS_STENCILMASK] = 0xFFFFFFFFu;
    render[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    render[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    render[D3DRS_CLIPPING] = 1;
    render[D3DRS_LIGHTING] = 1;
    render[D3DRS_COLORVERTEX] = 1;
    render[D3DRS_LOCALVIEWER] = 1;
    render[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    render[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    render[D3DRS_POINTSIZE] = FloatBits(1.0f);
    render[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    render[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    render[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    for (uint32_t s = 0; s < kTextureStageCount; ++s) {
        std::array<uint32_t, kTextureStageStateCount>& values = stage[s];
        values.fill(0);
        // Only stage 0 starts active. A disabled colour operation at stage 1 ends the texture
        // cascade there, so later stages have no effect until the caller enables them.
        values[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        values[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        values[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        values[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        values[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        values[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number, so stage 3 reads
        // set 3.
        values[D3DTSS_TEXCOORDINDEX] = s;
        values[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        values[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        values[D3DTSS_RESULTARG] = kTextureStageResultArgument;
    }
    for (std::array<uint32_t, kSamplerStateCount>& values : sampler) {
        // D3DSAMP_MIPFILTER stays at the filled zero, which is D3DTEXF_NONE, so mipmapping is off
        // until the caller sets a filter.
        values.fill(0);
        values[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        values[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        values[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        values[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        values[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        values[D3DSAMP_MAXANISOTROPY] = 1;
    }
}

// The inverse of FloatBits, for states whose word holds a float. The index is not checked here, so
// `state` must lie inside the render table; for an integer state the result is a meaningless
// number.
float DeviceStates::RenderFloat(D3DRENDERSTATETYPE state) const {
    return std::bit_cast<float>(render[state]);
}

HRESULT DeviceStates_GetRender(const DeviceStates& states, D3DRENDERSTATETYPE state,
                               uint32_t* value) {
    // The rule check comes before the table access because `state` is used directly as the index.
    // On failure `*value` is left as it was.
    if (!value || FAILED(StateRules_RenderState(state))) return D3DERR_INVALIDCALL;
    *value = states.render[state];
    return D3D_OK;
}

HRESULT DeviceStates_GetStage(const DeviceStates& states, uint32_t stage,
                              D3DTEXTURESTAGESTATETYPE type, uint32_t* value) {
    // Checks stage and type together, since both become indices in the next statement.
    if (!value || FAILED(StateRules_StageState(stage, type))) return D3DERR_INVALIDCALL;
    *value = states.stage[stage][type];
    return D3D_OK;
}

}  // namespace d3d9
