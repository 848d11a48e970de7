#pragma once
// The driver's one device record, alive from open to close, shared by every
// part of the driver.

#include <cstdint>

#include "engine/core/cpu_transforms.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/window.h"

struct RwCamera;

// One entry of the mode list.
struct RwDxVideoMode {
    uint32_t width;
    uint32_t height;
    uint32_t refreshRate;
    d3d9::D3DFORMAT format;
    uint32_t flags;  // RW_DX_MODE_FULLSCREEN; 0 for the desktop entry (windowed)
};

enum : uint32_t { RW_DX_MODE_FULLSCREEN = 0x1 };

// The mode in use, with the depth its format gives.
struct RwDxCurrentMode {
    uint32_t width;
    uint32_t height;
    uint32_t refreshRate;
    d3d9::D3DFORMAT format;
    int32_t depth;
    uint32_t flags;
};

using RwDxResetHook = void (*)();

struct RwDxDeviceState {
    win32::HWND window;
    d3d9::IDirect3D9* direct3d;
    uint32_t adapter;
    d3d9::D3DDEVTYPE deviceType;
    d3d9::IDirect3DDevice9* device;
    // Render target 0 and the depth surface of the device; no reference held.
    d3d9::IDirect3DSurface9* backBuffer;
    d3d9::IDirect3DSurface9* depthSurface;
    uint8_t started;
    uint8_t depthHasStencil;
    uint8_t sceneOpen;
    uint8_t copyPending;
    RwDxVideoMode* modes;
    int32_t modeCount;
    int32_t modeIndex;
    uint32_t totalModeCount;  // sizes the mode list
    RwDxCurrentMode mode;
    d3d9::D3DDISPLAYMODE desktop;
    int32_t depthBufferBits;  // 16 or 32
    d3d9::D3DCAPS9 caps;
    d3d9::D3DPRESENT_PARAMETERS present;
    char name[8];
    RwCpuFeatures cpu;
    RwCamera* currentCamera;
    RwDxResetHook resetHook;
};

extern RwDxDeviceState RwDx;

// The depth in bits and the engine raster format of a display or back-buffer
// format; 0 for formats a mode cannot have.
int32_t RwDxDevice_FormatDepth(d3d9::D3DFORMAT format);
uint32_t RwDxDevice_FormatRasterFormat(d3d9::D3DFORMAT format);
