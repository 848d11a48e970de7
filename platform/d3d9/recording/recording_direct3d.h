// The recording backend's Direct3D object: adapters, modes, caps and format answers
// come from the test's script.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/lifetime.h"
#include "platform/d3d9/recording/recording.h"

namespace d3d9 {

class RecordingDirect3D final : public IDirect3D9, public Lifetime {
public:
    explicit RecordingDirect3D(RecordingRig& rig);

    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }
    uint32_t GetAdapterCount() override;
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

private:
    ~RecordingDirect3D() override;
    // The adapter, or null for a number past the last.
    const RecordingAdapter* Adapter(uint32_t adapter) const;
    // D3D_OK when adapter, device type and adapter (display) format can be asked about.
    HRESULT CheckQuery(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat) const;

    RecordingRig& rig_;
};

}  // namespace d3d9
