// The OpenGL backend's Direct3D object: one adapter, the SDL display's modes, the GL
// capability profile, and devices that draw with OpenGL 3.3 core into the SDL window
// given at device creation (or off-screen when the window is not an SDL one).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/caps_profiles.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/lifetime.h"

namespace d3d9 {

// The factory to hand to Direct3DSetFactory; null when SDL's video cannot start.
IDirect3D9* Gl_CreateDirect3D();

class GlDirect3D final : public IDirect3D9, public Lifetime {
public:
    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }
    uint32_t GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags,
                                 D3DADAPTER_IDENTIFIER9* identifier) override;
    uint32_t GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t index,
                             D3DDISPLAYMODE* mode) override;
    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed) override;
    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                              uint32_t usage, D3DRESOURCETYPE resourceType,
                              D3DFORMAT format) override;
    HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat,
                                   D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow,
                         uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device) override;

    const CapsProfile& Profile() const { return profile_; }
    // Settles params for CreateDevice and Reset: a windowed size of 0 becomes the window's
    // client size, an unknown windowed format the desktop's; a full-screen size must be
    // one of the display's modes; the automatic depth format must be one the profile
    // has. D3DERR_INVALIDCALL when they cannot be met.
    HRESULT ResolveParams(D3DPRESENT_PARAMETERS& params, HWND focusWindow) const;

private:
    friend IDirect3D9* Gl_CreateDirect3D();
    GlDirect3D();
    ~GlDirect3D() override;
    HRESULT CheckAdapter(uint32_t adapter, D3DDEVTYPE type) const;

    D3DDISPLAYMODE desktop_{};
    std::vector<D3DDISPLAYMODE> modes_;
    CapsProfile profile_;
};

}  // namespace d3d9
