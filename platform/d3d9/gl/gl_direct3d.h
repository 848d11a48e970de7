// The OpenGL backend's Direct3D object: one adapter, the SDL display's modes, the GL
// capability profile, and devices that draw with OpenGL 3.3 core into the SDL window
// given at device creation (or off-screen when the window is not an SDL one).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/adapter_facts.h"
#include "platform/d3d9/caps_profiles.h"
#include "platform/d3d9/direct3d_object.h"

namespace d3d9 {

// The factory to hand to Direct3DSetFactory; null when SDL's video cannot start.
IDirect3D9* Gl_CreateDirect3D();

class GlDirect3D final : public Direct3DObject, public AdapterFacts {
public:
    uint32_t GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags,
                                 D3DADAPTER_IDENTIFIER9* identifier) override;
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow,
                         uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device) override;
    const AdapterFacts* Facts(uint32_t adapter) const override;

    // The facts of the one adapter.
    const D3DCAPS9* Caps() const override { return &profile_.caps; }
    const D3DDISPLAYMODE& DesktopMode() const override { return desktop_; }
    std::span<const D3DDISPLAYMODE> Modes() const override { return modes_; }
    bool IsDisplayFormat(D3DFORMAT format) const override;
    HRESULT CheckDeviceType(D3DFORMAT display, D3DFORMAT backBuffer) const override;
    HRESULT CheckDeviceFormat(uint32_t usage, D3DRESOURCETYPE type,
                              D3DFORMAT format) const override;
    HRESULT CheckDepthStencilMatch(D3DFORMAT target, D3DFORMAT depth) const override;
    void ClientSize(HWND window, uint32_t* width, uint32_t* height) const override;

    using Direct3DObject::CheckDepthStencilMatch;
    using Direct3DObject::CheckDeviceFormat;
    using Direct3DObject::CheckDeviceType;

private:
    friend IDirect3D9* Gl_CreateDirect3D();
    GlDirect3D();
    ~GlDirect3D() override;

    D3DDISPLAYMODE desktop_{};
    std::vector<D3DDISPLAYMODE> modes_;
    CapsProfile profile_;
};

}  // namespace d3d9
