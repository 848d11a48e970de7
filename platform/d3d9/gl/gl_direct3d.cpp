#include "platform/d3d9/gl/gl_direct3d.h"

#include <SDL.h>

#include <cstdio>
#include <new>

#include "platform/d3d9/gl/gl_caps.h"
#include "platform/d3d9/gl/gl_device.h"
#include "platform/win32/window.h"

namespace d3d9 {

namespace {

constexpr uint32_t kVertexProcessingFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                            D3DCREATE_MIXED_VERTEXPROCESSING;
constexpr uint32_t kMostBackBuffers = 3;

// 16-bit displays show R5G6B5, all others (and an unknown format) X8R8G8B8.
D3DFORMAT FormatOfSdl(uint32_t sdlFormat) {
    const uint32_t bits = SDL_BITSPERPIXEL(sdlFormat);
    return bits != 0 && bits <= 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

D3DDISPLAYMODE ModeOfSdl(const SDL_DisplayMode& mode) {
    return {static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h),
            static_cast<uint32_t>(mode.refresh_rate), FormatOfSdl(mode.format)};
}

// The display format a full-screen back buffer is shown in.
D3DFORMAT DisplayFormatOf(D3DFORMAT backBuffer) {
    return backBuffer == D3DFMT_A8R8G8B8 ? D3DFMT_X8R8G8B8 : backBuffer;
}

bool BehaviorAllowed(uint32_t behavior) {
    const uint32_t processing = behavior & kVertexProcessingFlags;
    if (processing == 0 || (processing & (processing - 1)) != 0) return false;
    return !(behavior & D3DCREATE_PUREDEVICE) || processing == D3DCREATE_HARDWARE_VERTEXPROCESSING;
}

}  // namespace

IDirect3D9* Gl_CreateDirect3D() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    GlDirect3D* created = new (std::nothrow) GlDirect3D();
    if (created == nullptr) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return created;
}

GlDirect3D::GlDirect3D() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
        desktop_ = ModeOfSdl(mode);
    else
        desktop_ = {1024, 768, 60, D3DFMT_X8R8G8B8};
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        // Drivers without real displays list a mode of no size.
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            modes_.push_back(ModeOfSdl(mode));
    }
    if (modes_.empty()) modes_.push_back(desktop_);
    profile_ = GlCaps_Profile(desktop_.Format);
}

// SDL counts the users of its video; the last one shuts it down.
GlDirect3D::~GlDirect3D() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

HRESULT GlDirect3D::CheckAdapter(uint32_t adapter, D3DDEVTYPE type) const {
    if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    return type == D3DDEVTYPE_HAL ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GlDirect3D::GetAdapterIdentifier(uint32_t adapter, uint32_t,
                                         D3DADAPTER_IDENTIFIER9* identifier) {
    if (adapter != D3DADAPTER_DEFAULT || identifier == nullptr) return D3DERR_INVALIDCALL;
    *identifier = {};
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", "OpenGL 3.3 core");
    return D3D_OK;
}

uint32_t GlDirect3D::GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) {
    if (adapter != D3DADAPTER_DEFAULT) return 0;
    uint32_t count = 0;
    for (const D3DDISPLAYMODE& mode : modes_) count += mode.Format == format ? 1 : 0;
    return count;
}

HRESULT GlDirect3D::EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t index,
                                     D3DDISPLAYMODE* mode) {
    if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
    for (const D3DDISPLAYMODE& listed : modes_) {
        if (listed.Format != format) continue;
        if (index-- == 0) {
            *mode = listed;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT GlDirect3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) {
    if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
    *mode = desktop_;
    return D3D_OK;
}

HRESULT GlDirect3D::CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, BOOL) {
    const HRESULT hr = CheckAdapter(adapter, type);
    return FAILED(hr) ? hr : CapsProfile_CheckDeviceType(profile_, displayFormat, backBufferFormat);
}

HRESULT GlDirect3D::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                      uint32_t usage, D3DRESOURCETYPE resourceType,
                                      D3DFORMAT format) {
    const HRESULT hr = CheckAdapter(adapter, type);
    if (FAILED(hr)) return hr;
    if (adapterFormat != D3DFMT_X8R8G8B8 && adapterFormat != D3DFMT_R5G6B5)
        return D3DERR_INVALIDCALL;
    return CapsProfile_CheckDeviceFormat(profile_, usage, resourceType, format);
}

HRESULT GlDirect3D::CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT,
                                           D3DFORMAT renderTargetFormat,
                                           D3DFORMAT depthStencilFormat) {
    const HRESULT hr = CheckAdapter(adapter, type);
    return FAILED(hr) ? hr
                      : CapsProfile_CheckDepthStencilMatch(profile_, renderTargetFormat,
                                                           depthStencilFormat);
}

HRESULT GlDirect3D::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    const HRESULT hr = CheckAdapter(adapter, type);
    if (SUCCEEDED(hr)) *caps = profile_.caps;
    return hr;
}

HRESULT GlDirect3D::ResolveParams(D3DPRESENT_PARAMETERS& params, HWND focusWindow) const {
    if (params.BackBufferCount == 0) params.BackBufferCount = 1;
    if (params.BackBufferCount > kMostBackBuffers ||
        params.MultiSampleType != D3DMULTISAMPLE_NONE ||
        params.SwapEffect < D3DSWAPEFFECT_DISCARD || params.SwapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    if (params.Windowed) {
        HWND window = params.hDeviceWindow != nullptr ? params.hDeviceWindow : focusWindow;
        if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
            int32_t width = 0, height = 0;
            if (window != nullptr)
                static_cast<win32::Window*>(window)->GetClientSize(width, height);
            if (params.BackBufferWidth == 0) params.BackBufferWidth = width > 0 ? width : 1;
            if (params.BackBufferHeight == 0) params.BackBufferHeight = height > 0 ? height : 1;
        }
        if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = desktop_.Format;
        if (FAILED(CapsProfile_CheckDeviceType(profile_, desktop_.Format, params.BackBufferFormat)))
            return D3DERR_INVALIDCALL;
    } else {
        const D3DFORMAT display = DisplayFormatOf(params.BackBufferFormat);
        bool listed = false;
        for (const D3DDISPLAYMODE& mode : modes_)
            listed = listed || (mode.Width == params.BackBufferWidth &&
                                mode.Height == params.BackBufferHeight && mode.Format == display);
        if (!listed ||
            FAILED(CapsProfile_CheckDeviceType(profile_, display, params.BackBufferFormat)))
            return D3DERR_INVALIDCALL;
    }
    if (!params.EnableAutoDepthStencil) return D3D_OK;
    const D3DFORMAT depth = params.AutoDepthStencilFormat;
    if (FAILED(CapsProfile_CheckDeviceFormat(profile_, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                             depth)) ||
        FAILED(CapsProfile_CheckDepthStencilMatch(profile_, params.BackBufferFormat, depth)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT GlDirect3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow,
                                 uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* params,
                                 IDirect3DDevice9** device) {
    if (params == nullptr || device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    HRESULT hr = CheckAdapter(adapter, type);
    if (SUCCEEDED(hr) && !BehaviorAllowed(behaviorFlags)) hr = D3DERR_INVALIDCALL;
    if (SUCCEEDED(hr)) hr = ResolveParams(*params, focusWindow);
    if (FAILED(hr)) return hr;
    return GlDevice::Create(*this, focusWindow, *params, device);
}

}  // namespace d3d9
