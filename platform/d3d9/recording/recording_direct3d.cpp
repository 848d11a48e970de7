#include "platform/d3d9/recording/recording_direct3d.h"

#include <new>

#include "platform/d3d9/recording/recording_device.h"

namespace d3d9 {

IDirect3D9* Recording_CreateDirect3D() {
    RecordingRig& rig = Recording();
    if (rig.script.failCreate) return nullptr;
    return new (std::nothrow) RecordingDirect3D(rig);
}

RecordingDirect3D::RecordingDirect3D(RecordingRig& rig) : rig_(rig) { ++rig_.liveObjects; }

RecordingDirect3D::~RecordingDirect3D() { --rig_.liveObjects; }

const RecordingAdapter* RecordingDirect3D::Adapter(uint32_t adapter) const {
    return adapter < rig_.script.adapters.size() ? &rig_.script.adapters[adapter] : nullptr;
}

HRESULT RecordingDirect3D::CheckQuery(uint32_t adapter, D3DDEVTYPE type,
                                      D3DFORMAT adapterFormat) const {
    if (Adapter(adapter) == nullptr) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // The adapter format is a display format, never one with alpha.
    for (const DisplayPairing& pairing : rig_.script.profile.deviceTypes) {
        if (pairing.display == adapterFormat) return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

uint32_t RecordingDirect3D::GetAdapterCount() {
    return static_cast<uint32_t>(rig_.script.adapters.size());
}

HRESULT RecordingDirect3D::GetAdapterIdentifier(uint32_t adapter, uint32_t,
                                                D3DADAPTER_IDENTIFIER9* identifier) {
    const RecordingAdapter* found = Adapter(adapter);
    if (found == nullptr || identifier == nullptr) return D3DERR_INVALIDCALL;
    *identifier = found->identifier;
    return D3D_OK;
}

uint32_t RecordingDirect3D::GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) {
    const RecordingAdapter* found = Adapter(adapter);
    if (found == nullptr) return 0;
    uint32_t count = 0;
    for (const D3DDISPLAYMODE& mode : found->modes) count += mode.Format == format ? 1 : 0;
    return count;
}

HRESULT RecordingDirect3D::EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t index,
                                            D3DDISPLAYMODE* mode) {
    const RecordingAdapter* found = Adapter(adapter);
    if (found == nullptr || mode == nullptr) return D3DERR_INVALIDCALL;
    for (const D3DDISPLAYMODE& listed : found->modes) {
        if (listed.Format != format) continue;
        if (index-- == 0) {
            *mode = listed;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT RecordingDirect3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) {
    const RecordingAdapter* found = Adapter(adapter);
    if (found == nullptr || mode == nullptr) return D3DERR_INVALIDCALL;
    *mode = found->desktop;
    return D3D_OK;
}

HRESULT RecordingDirect3D::CheckDeviceType(uint32_t adapter, D3DDEVTYPE type,
                                           D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                                           BOOL) {
    if (Adapter(adapter) == nullptr) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    return rig_.script.CheckDeviceType(displayFormat, backBufferFormat);
}

HRESULT RecordingDirect3D::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type,
                                             D3DFORMAT adapterFormat, uint32_t usage,
                                             D3DRESOURCETYPE resourceType, D3DFORMAT format) {
    const HRESULT hr = CheckQuery(adapter, type, adapterFormat);
    return FAILED(hr) ? hr : rig_.script.CheckDeviceFormat(usage, resourceType, format);
}

HRESULT RecordingDirect3D::CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type,
                                                  D3DFORMAT adapterFormat,
                                                  D3DFORMAT renderTargetFormat,
                                                  D3DFORMAT depthStencilFormat) {
    const HRESULT hr = CheckQuery(adapter, type, adapterFormat);
    return FAILED(hr) ? hr
                      : rig_.script.CheckDepthStencilMatch(renderTargetFormat, depthStencilFormat);
}

HRESULT RecordingDirect3D::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    const RecordingAdapter* found = Adapter(adapter);
    if (found == nullptr || caps == nullptr) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || !found->capsAvailable) return D3DERR_NOTAVAILABLE;
    *caps = rig_.script.profile.caps;
    caps->AdapterOrdinal = adapter;
    return D3D_OK;
}

HRESULT RecordingDirect3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow,
                                        uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* params,
                                        IDirect3DDevice9** device) {
    return RecordingDevice::Create(*this, rig_, {adapter, type, focusWindow, behaviorFlags}, params,
                                   device);
}

}  // namespace d3d9
