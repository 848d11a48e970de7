/*
 * Checks the arguments of state, binding and constant calls and answers with a result code. Each
 * rule is a function of its arguments alone: nothing is stored, and data behind a pointer is not
 * read except for a light's type. The two shader constant rules share Fits and differ only in the
 * register limit they pass.
 */
#include "platform/d3d9/state_rules.h"

#include "platform/d3d9/device_bindings.h"

namespace d3d9 {

namespace {

constexpr uint32_t kPaletteLimit = 0x10000;
constexpr uint32_t kSoftwareVertexConstants = 8192;
constexpr uint32_t kShaderModel20 = 0x200;

// Subtracts rather than adding start and count, which could wrap: start 0xFFFFFFFF with count 2
// would sum to 1. With limit 8, start 6 admits a count of 2 but not 3. A zero count passes even at
// start 8, but null data is refused whatever the count.
HRESULT Fits(const float* data, uint32_t start, uint32_t count, uint32_t limit) {
    return data != nullptr && start <= limit && count <= limit - start ? D3D_OK
                                                                       : D3DERR_INVALIDCALL;
}

}  // namespace

HRESULT StateRules_Transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    const bool known = state == D3DTS_VIEW || state == D3DTS_PROJECTION ||
                       (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) ||
                       (state >= D3DTS_WORLD && state <= D3DTS_WORLDMATRIX_LAST);
    return matrix != nullptr && known ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT StateRules_Material(const D3DMATERIAL9* material) {
    return material != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT StateRules_Light(const D3DLIGHT9* light) {
    return light != nullptr && light->Type >= D3DLIGHT_POINT && light->Type <= D3DLIGHT_DIRECTIONAL
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}

// Only the range is tested, not whether the interface names a state with that number.
HRESULT StateRules_RenderState(D3DRENDERSTATETYPE state) {
    return state != 0 && state < kRenderStateCount ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT StateRules_StageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type) {
    return stage < kTextureStageCount && type != 0 && type < kTextureStageStateCount
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}

HRESULT StateRules_SamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type) {
    return sampler < kSamplerCount && type != 0 && type < kSamplerStateCount ? D3D_OK
                                                                             : D3DERR_INVALIDCALL;
}

// The bound is the number of samplers, not of texture stages.
HRESULT StateRules_Texture(uint32_t stage) {
    return stage < kSamplerCount ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT StateRules_PaletteEntries(uint32_t palette, const PALETTEENTRY* entries) {
    return entries != nullptr && palette < kPaletteLimit ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT StateRules_CurrentPalette(uint32_t palette) {
    return palette < kPaletteLimit ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT StateRules_StreamSource(const D3DCAPS9& caps, uint32_t stream, uint32_t offset) {
    // Both the local stream count and the device's must admit the stream. A zero offset needs no
    // capability bit.
    if (stream >= kStreamCount || stream >= caps.MaxStreams ||
        (offset != 0 && !(caps.DevCaps2 & D3DDEVCAPS2_STREAMOFFSET)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT StateRules_VertexConstants(const D3DCAPS9& caps, bool hardwareProcessing, uint32_t start,
                                   const float* data, uint32_t count) {
    return Fits(data, start, count,
                hardwareProcessing ? caps.MaxVertexShaderConst : kSoftwareVertexConstants);
}

HRESULT StateRules_PixelConstants(const D3DCAPS9& caps, uint32_t start, const float* data,
                                  uint32_t count) {
    // The low word of the version is major << 8 | minor: 1.1 gives 0x101 and so 8 registers, 2.0
    // gives 0x200 and so 32. The mask drops the high word, which would otherwise make every
    // version pass.
    return Fits(data, start, count, (caps.PixelShaderVersion & 0xFFFF) >= kShaderModel20 ? 32 : 8);
}

}  // namespace d3d9
