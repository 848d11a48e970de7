/*
 * Builds a profile by filling in a full one and then taking away what the chosen kind of hardware
 * lacks. The checks answer from the profile's format lists and pairings, and read the caps record
 * only to see whether mipmaps can be generated. Caps and lists are not derived from each other, so
 * a change of hardware that touches both has to be made in both. The checks change nothing, so
 * they may be called in any order.
 */
#include "platform/d3d9/caps_profiles.h"

#include <algorithm>

#include "platform/d3d9/format_info.h"

namespace d3d9 {

namespace {

// Operation n has bit n - 1, so bits 0 to 25 are set.
constexpr uint32_t kAllTextureOps = (1u << 26) - 1;  // operations 1 (DISABLE) to 26 (LERP)

bool Contains(const std::vector<D3DFORMAT>& formats, D3DFORMAT format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// The remaining formats keep their order, and a format that is not in the list is passed over.
void Remove(std::vector<D3DFORMAT>& formats, std::initializer_list<D3DFORMAT> removed) {
    for (D3DFORMAT format : removed)
        formats.erase(std::remove(formats.begin(), formats.end(), format), formats.end());
}

D3DCAPS9 FullCaps() {
    // The record starts zeroed, so a field not set below reports no support or a limit of 0.
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    caps.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET;
    caps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                      D3DPRASTERCAPS_WFOG;
    // POW2 together with NONPOW2CONDITIONAL allows other sizes under restrictions; POW2 alone
    // would rule them out.
    caps.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL |
                       D3DPTEXTURECAPS_ALPHAPALETTE | D3DPTEXTURECAPS_MIPMAP |
                       D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPCUBEMAP |
                       D3DPTEXTURECAPS_CUBEMAP_POW2;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                             D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT |
                             D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                             D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                 D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxAnisotropy = 16;
    caps.TextureOpCaps = kAllTextureOps;
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    caps.FVFCaps = D3DFVFCAPS_PSIZE | 8;  // low bits: texture coordinate sets
    caps.MaxActiveLights = 8;
    caps.MaxPointSize = 64.0f;
    caps.MaxStreams = 16;
    caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
    caps.DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_SHORT4N |
                     D3DDTCAPS_USHORT2N | D3DDTCAPS_USHORT4N | D3DDTCAPS_UDEC3 | D3DDTCAPS_DEC3N |
                     D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;
    caps.VS20Caps = {1, 24, 32, 4};  // vs_2_x: predication and dynamic flow control
    caps.NumSimultaneousRTs = 4;
    return caps;
}

CapsProfile FullProfile() {
    CapsProfile profile;
    profile.caps = FullCaps();
    profile.displayFormat = D3DFMT_X8R8G8B8;
    // Alpha appears only on the back buffer side: the 32-bit display takes a back buffer with or
    // without it, the 16-bit display just its own format.
    profile.deviceTypes = {{D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8},
                           {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8},
                           {D3DFMT_R5G6B5, D3DFMT_R5G6B5}};
    profile.textureFormats = {D3DFMT_R8G8B8,
                              D3DFMT_A8R8G8B8,
                              D3DFMT_X8R8G8B8,
                              D3DFMT_R5G6B5,
                              D3DFMT_X1R5G5B5,
                              D3DFMT_A1R5G5B5,
                              D3DFMT_A4R4G4B4,
                              D3DFMT_R3G3B2,
                              D3DFMT_A8,
                              D3DFMT_A8R3G3B2,
                              D3DFMT_X4R4G4B4,
                              D3DFMT_A2B10G10R10,
                              D3DFMT_A8B8G8R8,
                              D3DFMT_X8B8G8R8,
                              D3DFMT_G16R16,
                              D3DFMT_A2R10G10B10,
                              D3DFMT_A16B16G16R16,
                              D3DFMT_P8,
                              D3DFMT_L8,
                              D3DFMT_A8L8,
                              D3DFMT_A4L4,
                              D3DFMT_V8U8,
                              D3DFMT_Q8W8V8U8,
                              D3DFMT_V16U16,
                              D3DFMT_L16,
                              D3DFMT_R16F,
                              D3DFMT_G16R16F,
                              D3DFMT_A16B16G16R16F,
                              D3DFMT_R32F,
                              D3DFMT_G32R32F,
                              D3DFMT_A32B32G32R32F,
                              D3DFMT_DXT1,
                              D3DFMT_DXT2,
                              D3DFMT_DXT3,
                              D3DFMT_DXT4,
                              D3DFMT_DXT5};
    // A render target is looked up here and not among the textures. The float, luminance and DXT
    // formats above can thus be sampled but not drawn to.
    profile.renderTargetFormats = {D3DFMT_A8R8G8B8,   D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                                   D3DFMT_X1R5G5B5,   D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
                                   D3DFMT_A2R10G10B10};
    profile.depthFormats = {D3DFMT_D16_LOCKABLE, D3DFMT_D32,           D3DFMT_D15S1,
                            D3DFMT_D24S8,        D3DFMT_D24X8,         D3DFMT_D24X4S4,
                            D3DFMT_D16,          D3DFMT_D32F_LOCKABLE, D3DFMT_D24FS8};
    // Each of these is a depth surface format too, but most surface formats, such as D32, cannot
    // be a texture.
    profile.depthTextureFormats = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16};
    profile.autoGenMipFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                 D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_L8,     D3DFMT_A8L8};
    profile.depthMatchesAnyTarget = true;
    return profile;
}

}  // namespace

CapsProfile CapsProfile_Make(CapsProfileId id) {
    CapsProfile profile = FullProfile();
    D3DCAPS9& caps = profile.caps;
    switch (id) {
        // The full profile as it stands; the other cases cut it down.
        case CapsProfileId::hw_vs2:
            break;
        case CapsProfileId::hw_vs11:
            caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
            caps.MaxVertexShaderConst = 96;
            // These caps describe vs_2_x features, so they go when the version drops to 1.1.
            caps.VS20Caps = {};
            caps.DeclTypes = D3DDTCAPS_UBYTE4;
            caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
            // Pixel shader 1.1 samples at most four textures, so this limit falls with the
            // version. The eight blend stages stay as they are.
            caps.MaxSimultaneousTextures = 4;
            break;
        case CapsProfileId::no_tnl:
            // A pure device needs hardware vertex processing, so both bits go together. The pixel
            // shader version stays at 1.4.
            caps.DevCaps &= ~(D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE);
            caps.VertexShaderVersion = D3DVS_VERSION(0, 0);
            caps.MaxVertexShaderConst = 0;
            caps.VS20Caps = {};
            caps.DeclTypes = 0;
            break;
        case CapsProfileId::pow2_square:
            // POW2 stays set, and without the conditional bit it becomes strict. A 256 x 256
            // texture fits, while 256 x 128 fails the square rule and 100 x 100 the power of two.
            // Only the caps say so; the format checks are not told a size.
            caps.TextureCaps = (caps.TextureCaps & ~D3DPTEXTURECAPS_NONPOW2CONDITIONAL) |
                               D3DPTEXTURECAPS_SQUAREONLY;
            break;
        case CapsProfileId::no_p8_no_l8:
            Remove(profile.textureFormats, {D3DFMT_P8, D3DFMT_L8});
            // L8 is in this list as well, while P8 never was, so only L8 is taken out here.
            Remove(profile.autoGenMipFormats, {D3DFMT_L8});
            break;
        case CapsProfileId::no_dxt:
            // No other list holds a DXT format, so one removal is enough.
            Remove(profile.textureFormats,
                   {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5});
            break;
        case CapsProfileId::depth16:
            profile.displayFormat = D3DFMT_R5G6B5;
            // The only pairing uses the display format set above; the two must agree, since
            // IsDisplayFormat looks at the pairings alone.
            profile.deviceTypes = {{D3DFMT_R5G6B5, D3DFMT_R5G6B5}};
            profile.depthFormats = {D3DFMT_D16_LOCKABLE, D3DFMT_D16};
            profile.depthTextureFormats = {D3DFMT_D16};
            // Depth and target are now compared by width, see CapsProfile_CheckDepthStencilMatch.
            profile.depthMatchesAnyTarget = false;
            break;
    }
    return profile;
}

bool CapsProfile_IsDisplayFormat(const CapsProfile& profile, D3DFORMAT format) {
    for (const DisplayPairing& pairing : profile.deviceTypes) {
        // Only the display half counts: A8R8G8B8 is a back buffer format in the full profile, yet
        // no display format.
        if (pairing.display == format) return true;
    }
    return false;
}

HRESULT CapsProfile_CheckDeviceType(const CapsProfile& profile, D3DFORMAT display,
                                    D3DFORMAT backBuffer) {
    for (const DisplayPairing& pairing : profile.deviceTypes) {
        // Both halves must come from the same pairing. The full profile lists R5G6B5 and X8R8G8B8
        // as displays, but refuses the first with the second as back buffer.
        if (pairing.display == display && pairing.backBuffer == backBuffer) return D3D_OK;
    }
    return D3DERR_NOTAVAILABLE;
}

HRESULT CapsProfile_CheckDeviceFormat(const CapsProfile& profile, uint32_t usage,
                                      D3DRESOURCETYPE type, D3DFORMAT format) {
    // Volume textures and buffers end here, before any format is looked up.
    if (type != D3DRTYPE_SURFACE && type != D3DRTYPE_TEXTURE && type != D3DRTYPE_CUBETEXTURE)
        return D3DERR_NOTAVAILABLE;
    // Depth is tested first, so a query that also asks for a render target is answered from the
    // depth lists alone, and the mipmap flag is not looked at.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        const std::vector<D3DFORMAT>& formats =
            type == D3DRTYPE_SURFACE ? profile.depthFormats : profile.depthTextureFormats;
        // A cube texture is refused for depth whatever its format, although the choice above gave
        // it the depth texture list.
        return type != D3DRTYPE_CUBETEXTURE && Contains(formats, format) ? D3D_OK
                                                                         : D3DERR_NOTAVAILABLE;
    }
    const bool accepted = (usage & D3DUSAGE_RENDERTARGET)
                              ? Contains(profile.renderTargetFormats, format)
                              : Contains(profile.textureFormats, format);
    if (!accepted) return D3DERR_NOTAVAILABLE;
    if (!(usage & D3DUSAGE_AUTOGENMIPMAP)) return D3D_OK;
    // Reached only for an accepted format, so a missing generator is no refusal: D3DOK_NOAUTOGEN
    // is a success code. With the full profile A8R8G8B8 gives D3D_OK and DXT1 gives
    // D3DOK_NOAUTOGEN.
    const bool generates = (profile.caps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP) &&
                           Contains(profile.autoGenMipFormats, format);
    return generates ? D3D_OK : D3DOK_NOAUTOGEN;
}

HRESULT CapsProfile_CheckDepthStencilMatch(const CapsProfile& profile, D3DFORMAT target,
                                           D3DFORMAT depth) {
    // Being in either list is enough. The target is not checked against the render target formats,
    // here or below.
    if (!Contains(profile.depthFormats, depth) && !Contains(profile.depthTextureFormats, depth))
        return D3DERR_NOTAVAILABLE;
    if (profile.depthMatchesAnyTarget) return D3D_OK;
    // With depth16 an R5G6B5 target and D16 are both 16 bits wide and match, while a 32-bit
    // X8R8G8B8 target with D16 is refused.
    return Format_Info(target).bitsPerPixel == Format_Info(depth).bitsPerPixel
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

}  // namespace d3d9
