/*
 * Answers adapter queries from the rig's script and passes device creation on to
 * RecordingDevice::Create. The adapter list is read afresh on each query, so an index is judged
 * against the list as it stands at that moment. The constructor and destructor keep the rig's
 * liveObjects count in step with the objects that exist.
 */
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

const AdapterFacts* RecordingDirect3D::Facts(uint32_t adapter) const {
    if (adapter >= rig_.script.adapters.size()) return nullptr;
    // There is one slot for facts, and emplacing destroys what it held. Asking about adapter 1
    // ends the facts given out for adapter 0, so callers must not keep the pointer past the next
    // call.
    asked_.emplace(rig_.script, adapter);
    return &*asked_;
}

uint32_t RecordingDirect3D::GetAdapterCount() {
    return static_cast<uint32_t>(rig_.script.adapters.size());
}

HRESULT RecordingDirect3D::GetAdapterIdentifier(uint32_t adapter, uint32_t,
                                                D3DADAPTER_IDENTIFIER9* identifier) {
    if (adapter >= rig_.script.adapters.size() || identifier == nullptr) return D3DERR_INVALIDCALL;
    *identifier = rig_.script.adapters[adapter].identifier;
    return D3D_OK;
}

HRESULT RecordingDirect3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow,
                                        uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* params,
                                        IDirect3DDevice9** device) {
    return RecordingDevice::Create(*this, rig_, {adapter, type, focusWindow, behaviorFlags}, params,
                                   device);
}

}  // namespace d3d9
