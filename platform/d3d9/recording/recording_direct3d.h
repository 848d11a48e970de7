// The recording backend's Direct3D object: adapters, modes, caps and format answers
// come from the test's script.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/d3d9/direct3d_object.h"
#include "platform/d3d9/recording/recording.h"
#include "platform/d3d9/recording/recording_facts.h"

namespace d3d9 {

class RecordingDirect3D final : public Direct3DObject {
public:
    explicit RecordingDirect3D(RecordingRig& rig);

    uint32_t GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags,
                                 D3DADAPTER_IDENTIFIER9* identifier) override;
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow,
                         uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device) override;

    // The script's adapters may change while the object lives: the facts are of the
    // adapter asked about last.
    const AdapterFacts* Facts(uint32_t adapter) const override;

private:
    ~RecordingDirect3D() override;

    RecordingRig& rig_;
    mutable std::optional<RecordingFacts> asked_;
};

}  // namespace d3d9
