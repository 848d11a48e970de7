// The capability record of an adapter, limited to the fields the driver and the
// plug-ins read, and the caps bits they test.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace d3d9 {

struct D3DVSHADERCAPS2_0 {
    uint32_t Caps;
    int32_t DynamicFlowControlDepth;
    int32_t NumTemps;
    int32_t StaticFlowControlDepth;
};

// A subset of the platform's record, so its size and field offsets differ. Fill and read it by
// field name, never by copying the platform's structure over it.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    uint32_t AdapterOrdinal;
    uint32_t Caps2;
    uint32_t DevCaps;
    uint32_t RasterCaps;
    uint32_t TextureCaps;
    uint32_t TextureFilterCaps;
    uint32_t MaxTextureWidth;
    uint32_t MaxTextureHeight;
    uint32_t MaxAnisotropy;
    uint32_t TextureOpCaps;
    uint32_t MaxTextureBlendStages;
    uint32_t MaxSimultaneousTextures;
    uint32_t FVFCaps;
    uint32_t MaxActiveLights;
    float MaxPointSize;
    uint32_t MaxStreams;
    // Compare with D3DVS_VERSION values, not with a bare major number: the upper half holds the
    // shader kind.
    uint32_t VertexShaderVersion;
    uint32_t MaxVertexShaderConst;
    uint32_t PixelShaderVersion;
    uint32_t DevCaps2;
    uint32_t DeclTypes;
    D3DVSHADERCAPS2_0 VS20Caps;
    uint32_t StretchRectFilterCaps;
    // Render target indices run below this; the device's bindings have room for
    // kRenderTargetCount, which is 4.
    uint32_t NumSimultaneousRTs;
};

// Packs the major number above the minor one: (2, 0) gives 0xFFFE0200 and (3, 0) gives 0xFFFE0300,
// so versions of one kind can be ordered with a plain comparison. The minor number must stay below
// 256 or it would spill into the major.
constexpr uint32_t D3DVS_VERSION(uint32_t major, uint32_t minor) {
    return 0xFFFE0000u | major << 8 | minor;
}
// The different upper half puts every pixel version above every vertex version, so the two kinds
// must not be compared; (1, 4) gives 0xFFFF0104.
constexpr uint32_t D3DPS_VERSION(uint32_t major, uint32_t minor) {
    return 0xFFFF0000u | major << 8 | minor;
}

// Caps2.
constexpr uint32_t D3DCAPS2_CANAUTOGENMIPMAP = 0x40000000;
// DevCaps.
constexpr uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr uint32_t D3DDEVCAPS_PUREDEVICE = 0x100000;
// DevCaps2.
constexpr uint32_t D3DDEVCAPS2_STREAMOFFSET = 0x1;
// RasterCaps.
constexpr uint32_t D3DPRASTERCAPS_DITHER = 0x1;
constexpr uint32_t D3DPRASTERCAPS_FOGVERTEX = 0x80;
constexpr uint32_t D3DPRASTERCAPS_FOGTABLE = 0x100;
constexpr uint32_t D3DPRASTERCAPS_WFOG = 0x100000;
// TextureCaps.
constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
constexpr uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x20;
constexpr uint32_t D3DPTEXTURECAPS_ALPHAPALETTE = 0x80;
// Read together with D3DPTEXTURECAPS_POW2. If both are set, sizes that are not powers of two work
// under restrictions; if neither is set, they work without them.
constexpr uint32_t D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;
constexpr uint32_t D3DPTEXTURECAPS_CUBEMAP = 0x800;
constexpr uint32_t D3DPTEXTURECAPS_MIPMAP = 0x4000;
constexpr uint32_t D3DPTEXTURECAPS_MIPCUBEMAP = 0x10000;
constexpr uint32_t D3DPTEXTURECAPS_CUBEMAP_POW2 = 0x20000;
// Texture filter caps (also the StretchRect filter caps).
constexpr uint32_t D3DPTFILTERCAPS_MINFPOINT = 0x100;
// The MIN, MIP and MAG groups sit in separate bytes, so one word answers for all three filters.
constexpr uint32_t D3DPTFILTERCAPS_MINFLINEAR = 0x200;
constexpr uint32_t D3DPTFILTERCAPS_MINFANISOTROPIC = 0x400;
constexpr uint32_t D3DPTFILTERCAPS_MIPFPOINT = 0x10000;
constexpr uint32_t D3DPTFILTERCAPS_MIPFLINEAR = 0x20000;
constexpr uint32_t D3DPTFILTERCAPS_MAGFPOINT = 0x1000000;
constexpr uint32_t D3DPTFILTERCAPS_MAGFLINEAR = 0x2000000;
constexpr uint32_t D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x4000000;
// Texture operation caps: the bit of operation D3DTOP_x.
constexpr uint32_t D3DTEXOPCAPS(uint32_t op) { return 1u << (op - 1); }
// FVFCaps.
constexpr uint32_t D3DFVFCAPS_PSIZE = 0x100000;
// DeclTypes.
constexpr uint32_t D3DDTCAPS_UBYTE4 = 0x1;
constexpr uint32_t D3DDTCAPS_UBYTE4N = 0x2;
constexpr uint32_t D3DDTCAPS_SHORT2N = 0x4;
constexpr uint32_t D3DDTCAPS_SHORT4N = 0x8;
constexpr uint32_t D3DDTCAPS_USHORT2N = 0x10;
constexpr uint32_t D3DDTCAPS_USHORT4N = 0x20;
constexpr uint32_t D3DDTCAPS_UDEC3 = 0x40;
constexpr uint32_t D3DDTCAPS_DEC3N = 0x80;
constexpr uint32_t D3DDTCAPS_FLOAT16_2 = 0x100;
constexpr uint32_t D3DDTCAPS_FLOAT16_4 = 0x200;

}  // namespace d3d9
