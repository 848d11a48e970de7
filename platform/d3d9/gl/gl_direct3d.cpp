/*
 * Builds the single Direct3D object of the OpenGL backend from what SDL reports about display 0,
 * and creates devices from it. The constructor reads the desktop mode, then the mode list, then
 * picks a capability profile from the desktop format. The format checks later hand that profile to
 * the shared CapsProfile functions. SDL's video is started before the object exists and released
 * by its destructor, so the two calls have to stay in balance.
 */
#include "platform/d3d9/gl/gl_direct3d.h"

#include <SDL.h>

#include <cstdio>
#include <new>

#include "platform/d3d9/gl/gl_caps.h"
#include "platform/d3d9/gl/gl_device.h"
#include "platform/win32/sdl_video.h"
#include "platform/win32/window.h"

namespace d3d9 {

namespace {

// 16-bit displays show R5G6B5, all others (and an unknown format) X8R8G8B8.
D3DFORMAT FormatOfSdl(uint32_t sdlFormat) {
    const uint32_t bits = SDL_BITSPERPIXEL(sdlFormat);
    // A 15- or 16-bit format gives R5G6B5. SDL's unknown format has 0 bits, hence the separate
    // test for zero.
    return bits != 0 && bits <= 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

D3DDISPLAYMODE ModeOfSdl(const SDL_DisplayMode& mode) {
    return {static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h),
            static_cast<uint32_t>(mode.refresh_rate), FormatOfSdl(mode.format)};
}

}  // namespace

IDirect3D9* Gl_CreateDirect3D() {
    if (!win32::StartSdlVideo()) return nullptr;
    GlDirect3D* created = new (std::nothrow) GlDirect3D();
    // No destructor will run for an object that was not made, so the use of SDL's video is given
    // back here.
    if (created == nullptr) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return created;
}

GlDirect3D::GlDirect3D() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
        desktop_ = ModeOfSdl(mode);
    else
        desktop_ = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // SDL returns a negative number on failure, in which case the loop does not run.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        // Drivers without real displays list a mode of no size.
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            modes_.push_back(ModeOfSdl(mode));
    }
    // The mode list is never empty: the desktop mode, real or assumed, stands in.
    if (modes_.empty()) modes_.push_back(desktop_);
    // Needs the desktop format, so it comes after the mode query.
    profile_ = GlCaps_Profile(desktop_.Format);
}

// SDL counts the users of its video; the last one shuts it down.
GlDirect3D::~GlDirect3D() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

const AdapterFacts* GlDirect3D::Facts(uint32_t adapter) const {
    return adapter == D3DADAPTER_DEFAULT ? this : nullptr;
}

HRESULT GlDirect3D::GetAdapterIdentifier(uint32_t adapter, uint32_t,
                                         D3DADAPTER_IDENTIFIER9* identifier) {
    if (adapter != D3DADAPTER_DEFAULT || identifier == nullptr) return D3DERR_INVALIDCALL;
    *identifier = {};
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", "OpenGL 3.3 core");
    return D3D_OK;
}

bool GlDirect3D::IsDisplayFormat(D3DFORMAT format) const {
    return CapsProfile_IsDisplayFormat(profile_, format);
}

HRESULT GlDirect3D::CheckDeviceType(D3DFORMAT display, D3DFORMAT backBuffer) const {
    return CapsProfile_CheckDeviceType(profile_, display, backBuffer);
}

HRESULT GlDirect3D::CheckDeviceFormat(uint32_t usage, D3DRESOURCETYPE type,
                                      D3DFORMAT format) const {
    return CapsProfile_CheckDeviceFormat(profile_, usage, type, format);
}

HRESULT GlDirect3D::CheckDepthStencilMatch(D3DFORMAT target, D3DFORMAT depth) const {
    return CapsProfile_CheckDepthStencilMatch(profile_, target, depth);
}

void GlDirect3D::ClientSize(HWND window, uint32_t* width, uint32_t* height) const {
    int32_t w = 0, h = 0;
    // The cast is unchecked, so a non-null handle must be a win32::Window. A null one gives 0 by
    // 0.
    if (window != nullptr) static_cast<win32::Window*>(window)->GetClientSize(w, h);
    *width = w > 0 ? static_cast<uint32_t>(w) : 0;
    *height = h > 0 ? static_cast<uint32_t>(h) : 0;
}

HRESULT GlDirect3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow,
                                 uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* params,
                                 IDirect3DDevice9** device) {
    if (params == nullptr || device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // The caller's pointer is already null here, so a refused creation does not leave an old value
    // in it.
    const HRESULT hr = CheckCreate(adapter, type, focusWindow, behaviorFlags, *params);
    if (FAILED(hr)) return hr;
    return GlDevice::Create(*this, focusWindow, behaviorFlags, *params, device);
}

}  // namespace d3d9
