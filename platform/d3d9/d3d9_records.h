// Records passed to and from the device: modes, presentation parameters, surface
// descriptions, locks, vertex elements, viewports, matrices, materials and lights.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace d3d9 {

// Right and bottom lie just outside the area: {10, 20, 110, 70} covers 100x50 pixels, and equal
// edges make it empty.
struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct POINT {
    int32_t x;
    int32_t y;
};

// Laid out like RECT but a type of its own, taken by Clear; one does not convert to the other.
struct D3DRECT {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

struct PALETTEENTRY {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
};

struct D3DDISPLAYMODE {
    uint32_t Width;
    uint32_t Height;
    uint32_t RefreshRate;
    D3DFORMAT Format;
};

struct D3DADAPTER_IDENTIFIER9 {
    char Description[512];
    uint32_t VendorId;
    uint32_t DeviceId;
};

struct D3DPRESENT_PARAMETERS {
    uint32_t BackBufferWidth;
    uint32_t BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    uint32_t BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    uint32_t MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    uint32_t Flags;
    uint32_t FullScreen_RefreshRateInHz;
    uint32_t PresentationInterval;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    uint32_t Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    uint32_t MultiSampleQuality;
    uint32_t Width;
    uint32_t Height;
};

struct D3DLOCKED_RECT {
    // Bytes from one row to the next, which may exceed the row's own pixels. With a pitch of 64,
    // the 32-bit pixel at x 3, y 2 is at 2 * 64 + 3 * 4 = 140.
    int32_t Pitch;
    void* pBits;
};

struct D3DVERTEXELEMENT9 {
    uint16_t Stream;
    // In bytes from the start of the vertex within its own stream.
    uint16_t Offset;
    uint8_t Type;
    uint8_t Method;
    uint8_t Usage;
    uint8_t UsageIndex;
};

// The element that ends every declaration: {0xFF, 0, UNUSED, 0, 0, 0}.
constexpr D3DVERTEXELEMENT9 D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
// On the platform the end marker comes on top of this, so a full array has 65 elements.
constexpr uint32_t MAXD3DDECLLENGTH = 64;

// Depth 0 to 1 is mapped onto MinZ to MaxZ: with 0 and 0.25, a depth of 0.5 is stored as 0.125.
struct D3DVIEWPORT9 {
    uint32_t X;
    uint32_t Y;
    uint32_t Width;
    uint32_t Height;
    float MinZ;
    float MaxZ;
};

// Row-major 4x4 matrix; points are row vectors multiplied on the left.
struct D3DMATRIX {
    float m[4][4];
};

struct D3DVECTOR {
    float x;
    float y;
    float z;
};

struct D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

struct D3DLIGHT9 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    // Brightness at distance d is divided by A0 + A1 * d + A2 * d * d: with 1, 0 and 0.25, a
    // distance of 2 halves it.
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    // The inner cone's full angle in radians; Phi is the outer one and must not be smaller.
    float Theta;
    float Phi;
};

}  // namespace d3d9
