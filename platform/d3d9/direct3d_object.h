// The Direct3D object's queries answered once for every backend from the facts of its
// adapters; a backend names its adapters and makes its devices.
#pragma once

#include <cstdint>

#include "platform/d3d9/adapter_facts.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/lifetime.h"
#include "platform/d3d9/presentation_rules.h"

namespace d3d9 {

class Direct3DObject : public IDirect3D9, public Lifetime {
public:
    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }
    // GetDirect3D of its devices: itself with a reference, D3DERR_INVALIDCALL for null.
    HRESULT HandOut(IDirect3D9** direct3d);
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

    // The rules of CreateDevice: an adapter with caps, a hardware device, behaviour flags
    // the caps allow, and params settled for the adapter.
    HRESULT CheckCreate(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow, uint32_t behavior,
                        D3DPRESENT_PARAMETERS& params) const;
    // The facts of `adapter`, or null for a number past the last.
    virtual const AdapterFacts* Facts(uint32_t adapter) const = 0;

protected:
    ~Direct3DObject() override = default;
    // D3D_OK when a device of `type` on `adapter` can be asked about or made.
    HRESULT CheckAdapter(uint32_t adapter, D3DDEVTYPE type) const;
};

}  // namespace d3d9
