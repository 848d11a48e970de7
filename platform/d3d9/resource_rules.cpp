/*
 * Checks the arguments of resource creation against caps, adapter format answers and shared
 * helpers, keeping no state. Where a format matters, sizes and pools are tested before the adapter
 * is asked. Only the texture check writes something back, the level count, and it does so last,
 * once nothing else has refused.
 */
#include "platform/d3d9/resource_rules.h"

#include "platform/d3d9/format_info.h"
#include "platform/d3d9/memory_texture.h"
#include "platform/d3d9/vertex_declaration.h"

namespace d3d9 {

namespace {

constexpr uint32_t kShaderModel11 = 0x101;

// Clearing the lowest set bit leaves 0 for a power of two: 256 & 255 is 0, 640 & 639 is 512. Zero
// would pass that test too, so it is ruled out first.
bool IsPowerOfTwoSize(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

HRESULT CheckTextureSize(const D3DCAPS9& caps, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // With POW2 alone 640 x 480 is refused; with NONPOW2CONDITIONAL beside it the size passes
    // here.
    const bool powersOnly = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) &&
                            !(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
    if (powersOnly && !(IsPowerOfTwoSize(width) && IsPowerOfTwoSize(height)))
        return D3DERR_INVALIDCALL;
    if ((caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) && width != height)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT CheckCubeSize(const D3DCAPS9& caps, uint32_t edge) {
    if (!(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP)) return D3DERR_INVALIDCALL;
    if ((caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP_POW2) && !IsPowerOfTwoSize(edge))
        return D3DERR_INVALIDCALL;
    // Zero needs its own test, as without CUBEMAP_POW2 nothing above turns it away.
    return edge == 0 || edge > caps.MaxTextureWidth ? D3DERR_INVALIDCALL : D3D_OK;
}

}  // namespace

HRESULT ResourceRules_Texture(const D3DCAPS9& caps, const AdapterFacts& facts, uint32_t width,
                              uint32_t height, uint32_t* levels, uint32_t usage, D3DFORMAT format,
                              D3DPOOL pool, D3DRESOURCETYPE type) {
    const HRESULT size = type == D3DRTYPE_CUBETEXTURE ? CheckCubeSize(caps, width)
                                                      : CheckTextureSize(caps, width, height);
    if (FAILED(size) || FAILED(Texture_CheckPool(usage, pool))) return D3DERR_INVALIDCALL;
    // Only these three usage bits take part in the format question; others, such as
    // D3DUSAGE_DYNAMIC, are masked off and cannot change the answer.
    const uint32_t checked =
        usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_AUTOGENMIPMAP);
    if (FAILED(facts.CheckDeviceFormat(checked, type, format))) return D3DERR_INVALIDCALL;
    return Texture_SettleLevels(width, height, usage, levels);
}

HRESULT ResourceRules_Buffer(D3DPOOL pool) {
    return pool > D3DPOOL_SCRATCH ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT ResourceRules_DepthSurface(const AdapterFacts& facts, uint32_t width, uint32_t height,
                                   D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample) {
    if (multiSample != D3DMULTISAMPLE_NONE || width == 0 || height == 0 ||
        FAILED(facts.CheckDeviceFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT ResourceRules_PlainSurface(const AdapterFacts& facts, uint32_t width, uint32_t height,
                                   D3DFORMAT format, D3DPOOL pool) {
    // Depth formats are refused here even if the adapter would accept them with usage 0.
    if (pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH || width == 0 || height == 0 ||
        Format_IsDepth(format) || FAILED(facts.CheckDeviceFormat(0, D3DRTYPE_SURFACE, format)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT ResourceRules_Declaration(const D3DCAPS9& caps, bool hardwareProcessing,
                                  const D3DVERTEXELEMENT9* elements) {
    const uint32_t count = Declaration_Count(elements);
    if (count == 0) return D3DERR_INVALIDCALL;
    // The last counted element is not checked: with a count of 3, elements 0 and 1 are. Without
    // hardware processing the loop never runs.
    for (uint32_t i = 0; hardwareProcessing && i + 1 < count; ++i) {
        const uint32_t needed = Declaration_TypeCaps(elements[i].Type);
        if ((caps.DeclTypes & needed) != needed) return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT ResourceRules_VertexShader(const D3DCAPS9& caps, bool hardwareProcessing) {
    // The low word holds the major and minor version: 0xFFFE0101 gives 0x101. Left in, the high
    // word would make the comparison pass for any version.
    return hardwareProcessing && (caps.VertexShaderVersion & 0xFFFF) < kShaderModel11
               ? D3DERR_INVALIDCALL
               : D3D_OK;
}

HRESULT ResourceRules_PixelShader(const D3DCAPS9& caps) {
    // Unlike vertex shaders, there is no software processing to fall back on, so the caps alone
    // decide.
    return (caps.PixelShaderVersion & 0xFFFF) < kShaderModel11 ? D3DERR_INVALIDCALL : D3D_OK;
}

}  // namespace d3d9
