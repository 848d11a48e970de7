// The GL side of the device's states: the raster state (blend, depth, stencil, cull,
// fill, depth bias) sent before a draw only where it changed, and one GL sampler object
// per sampler, updated as its states are set.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d9/d3d9_states.h"
#include "platform/d3d9/d3d9_types.h"
#include "platform/d3d9/device_states.h"

namespace d3d9 {

// What a render state change affects.
enum GlStateEffect : uint8_t {
    kAffectsRaster = 1,    // GL raster state
    kAffectsProgram = 2,   // the program drawing
    kAffectsUniforms = 4,  // values the programs read
};
uint8_t GlState_RenderEffects(D3DRENDERSTATETYPE state);

// The raster state last sent to GL; Apply sends what differs.
class GlRaster {
public:
    void Apply(const DeviceStates& states);
    // GL was changed behind this cache (clears, blits): send everything next time.
    void Invalidate() { valid_ = false; }

private:
    struct Values {
        uint32_t blend, sourceFactor, destFactor;
        uint32_t depthTest, depthFunc, depthWrite;
        uint32_t stencil, stencilFunc, stencilRef, stencilMask, stencilWriteMask;
        uint32_t stencilFail, stencilDepthFail, stencilPass;
        uint32_t cull, cullFace, fill;
        float slopeBias, bias;
    };
    static Values Translate(const DeviceStates& states);

    Values sent_{};
    bool valid_ = false;
};

// GL sampler objects for samplers 0-15, bound to the texture units of the same number.
class GlSamplers {
public:
    GlSamplers() = default;
    GlSamplers(const GlSamplers&) = delete;
    GlSamplers& operator=(const GlSamplers&) = delete;
    ~GlSamplers();

    // Makes the objects and binds them; `anisotropy` when the context filters so.
    void Create(bool anisotropy);
    // Sends every state of every sampler (after creation and reset).
    void SetAll(const DeviceStates& states);
    void Set(uint32_t sampler, const DeviceStates& states);

private:
    std::array<uint32_t, kSamplerCount> names_{};
    bool anisotropy_ = false;
};

}  // namespace d3d9
