// The device's render, texture-stage and sampler states as the caller set them, with
// the platform's defaults: what every backend answers the state getters from.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d9/d3d9_states.h"
#include "platform/d3d9/d3d9_types.h"

namespace d3d9 {

struct DeviceStates {
    std::array<uint32_t, kRenderStateCount> render{};
    std::array<std::array<uint32_t, kTextureStageStateCount>, kTextureStageCount> stage{};
    std::array<std::array<uint32_t, kSamplerStateCount>, kSamplerCount> sampler{};

    // The platform's values after device creation and after a reset; ZENABLE is on
    // when the device has an automatic depth surface.
    void SetDefaults(bool autoDepth);
    float RenderFloat(D3DRENDERSTATETYPE state) const;
};

// GetRenderState and GetTextureStageState: the value set, or D3DERR_INVALIDCALL for a
// state the device does not have or a null value.
HRESULT DeviceStates_GetRender(const DeviceStates& states, D3DRENDERSTATETYPE state,
                               uint32_t* value);
HRESULT DeviceStates_GetStage(const DeviceStates& states, uint32_t stage,
                              D3DTEXTURESTAGESTATETYPE type, uint32_t* value);

}  // namespace d3d9
