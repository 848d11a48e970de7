/*
 * Builds the capability profile by taking a ready-made hardware profile and overwriting what this
 * backend does differently. The texture operation mask is computed from the same predicate that
 * callers can query, so the two can't disagree. Limits set beforehand sit in file-wide state and
 * are read when a profile is built, so a profile already handed out doesn't change with them.
 */
#include "platform/d3d9/gl/gl_caps.h"

namespace d3d9 {

namespace {

constexpr uint32_t kLastTextureOp = 26;  // LERP
constexpr uint32_t kPremodulate = 17;
constexpr uint32_t kBumpEnvMap = 22;
constexpr uint32_t kBumpEnvMapLuminance = 23;

bool gHaveLimits = false;
// Meaningful only while gHaveLimits is true; clearing the limits leaves the old values here
// unread.
GlCapsLimits gLimits{};

uint32_t TextureOpCaps() {
    uint32_t caps = 0;
    for (uint32_t op = 1; op <= kLastTextureOp; ++op)
        if (GlCaps_HasTextureOp(op)) caps |= D3DTEXOPCAPS(op);
    return caps;
}

}  // namespace

void GlCaps_SetTestLimits(const GlCapsLimits* limits) {
    gHaveLimits = limits != nullptr;
    if (limits) gLimits = *limits;
}

bool GlCaps_HasTextureOp(uint32_t op) {
    // Accepts 23 of the operations 1 to 26. Zero and numbers above 26 are refused, so a value
    // straight from a caller may be tested.
    return op >= D3DTOP_DISABLE && op <= kLastTextureOp && op != kPremodulate &&
           op != kBumpEnvMap && op != kBumpEnvMapLuminance;
}

CapsProfile GlCaps_Profile(D3DFORMAT displayFormat) {
    // Fields not assigned below keep the values of this base profile, so a change to it also
    // changes what this backend reports.
    CapsProfile profile = CapsProfile_Make(CapsProfileId::hw_vs2);
    D3DCAPS9& caps = profile.caps;
    // Per-pixel fog from the eye distance; no dithering.
    caps.RasterCaps = D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG;
    caps.TextureOpCaps = TextureOpCaps();
    // Pixel programs are translated from ps_1_1 only.
    caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
    // One framebuffer colour attachment is drawn into.
    caps.NumSimultaneousRTs = 1;
    // Comes after the backend's own values, so that the limits replace the pixel shader version
    // set above.
    if (gHaveLimits) {
        caps.VertexShaderVersion = gLimits.vertexShaderVersion;
        caps.PixelShaderVersion = gLimits.pixelShaderVersion;
        caps.MaxVertexShaderConst = gLimits.maxVertexShaderConst;
    }
    profile.displayFormat = displayFormat;
    // A 16-bit desktop replaces the whole list with one pair, R5G6B5 for both halves; with another
    // display format the base profile's list stands.
    if (displayFormat == D3DFMT_R5G6B5) profile.deviceTypes = {{D3DFMT_R5G6B5, D3DFMT_R5G6B5}};
    // Palettes and the signed bump-map formats have no GL form here.
    profile.textureFormats = {D3DFMT_R8G8B8,        D3DFMT_A8R8G8B8,    D3DFMT_X8R8G8B8,
                              D3DFMT_R5G6B5,        D3DFMT_X1R5G5B5,    D3DFMT_A1R5G5B5,
                              D3DFMT_A4R4G4B4,      D3DFMT_R3G3B2,      D3DFMT_A8,
                              D3DFMT_X4R4G4B4,      D3DFMT_A2B10G10R10, D3DFMT_A8B8G8R8,
                              D3DFMT_X8B8G8R8,      D3DFMT_G16R16,      D3DFMT_A2R10G10B10,
                              D3DFMT_A16B16G16R16,  D3DFMT_L8,          D3DFMT_A8L8,
                              D3DFMT_L16,           D3DFMT_R16F,        D3DFMT_G16R16F,
                              D3DFMT_A16B16G16R16F, D3DFMT_R32F,        D3DFMT_G32R32F,
                              D3DFMT_A32B32G32R32F, D3DFMT_DXT1,        D3DFMT_DXT2,
                              D3DFMT_DXT3,          D3DFMT_DXT4,        D3DFMT_DXT5};
    return profile;
}

}  // namespace d3d9
