// Named capability profiles of the recording backend: the caps record and which
// formats the adapter accepts for each use, so that tests can run the driver against
// the kinds of hardware it distinguishes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace d3d9 {

enum class CapsProfileId : uint8_t {
    hw_vs2,       // hardware T&L, vs_2_x, ps 1.4, every format
    hw_vs11,      // vs_1_1 with 96 constants and only UBYTE4 among the optional declaration types
    no_tnl,       // no hardware T&L: software vertex processing, no vertex shaders in hardware
    pow2_square,  // textures must be square powers of two
    no_p8_no_l8,  // no palettised and no luminance textures
    no_dxt,       // no DXT textures
    depth16,      // 16-bit display: R5G6B5 modes and back buffer, 16-bit depth only
};

struct DisplayPairing {
    D3DFORMAT display;
    D3DFORMAT backBuffer;
};

struct CapsProfile {
    D3DCAPS9 caps;
    D3DFORMAT displayFormat;                  // of the desktop and the full-screen modes
    std::vector<DisplayPairing> deviceTypes;  // accepted by CheckDeviceType
    std::vector<D3DFORMAT> textureFormats;    // usage 0: textures, cube textures, plain surfaces
    std::vector<D3DFORMAT> renderTargetFormats;
    std::vector<D3DFORMAT> depthFormats;  // depth-stencil surfaces
    std::vector<D3DFORMAT> depthTextureFormats;
    std::vector<D3DFORMAT>
        autoGenMipFormats;       // exact D3D_OK for AUTOGENMIPMAP; others D3DOK_NOAUTOGEN
    bool depthMatchesAnyTarget;  // false: depth and render target of equal width only
};

CapsProfile CapsProfile_Make(CapsProfileId id);

// Whether the adapter shows `format`: a display format of one of its pairings.
bool CapsProfile_IsDisplayFormat(const CapsProfile& profile, D3DFORMAT format);

HRESULT CapsProfile_CheckDeviceType(const CapsProfile& profile, D3DFORMAT display,
                                    D3DFORMAT backBuffer);
HRESULT CapsProfile_CheckDeviceFormat(const CapsProfile& profile, uint32_t usage,
                                      D3DRESOURCETYPE type, D3DFORMAT format);
HRESULT CapsProfile_CheckDepthStencilMatch(const CapsProfile& profile, D3DFORMAT target,
                                           D3DFORMAT depth);

}  // namespace d3d9
