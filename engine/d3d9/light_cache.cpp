// The light cache: every light the device was given, so that an unchanged
// light is not sent again and all of them can be sent again after a reset.

#include <cstdint>
#include <cstring>

#include "engine/core/kernel.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"

using namespace d3d9;

namespace {

constexpr uint32_t kLightsHint = 0x1030411;

struct Lights {
    RwDxLightSlot* slots;
    uint32_t count;
};

Lights gCachedLights = {};

bool sameColour(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool sameVector(const D3DVECTOR& a, const D3DVECTOR& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Extends the array to count slots, which must exceed the present count. A failed realloc leaves
// the old slots and count in place. New slots are zeroed, so an index that was skipped over is
// disabled and has type 0, which is no device light type and differs from the first real light set
// there.
bool grow(uint32_t count) {
    void* grown = RwKernel_Realloc(gCachedLights.slots, sizeof(RwDxLightSlot) * count, kLightsHint);
    if (!grown) return false;
    gCachedLights.slots = static_cast<RwDxLightSlot*>(grown);
    std::memset(gCachedLights.slots + gCachedLights.count, 0,
                sizeof(RwDxLightSlot) * (count - gCachedLights.count));
    gCachedLights.count = count;
    return true;
}

}  // namespace

// The type decides which fields count: a directional light whose Position alone changed is equal
// to the old one. Floats must match exactly.
bool RwDxDevice_LightsEqual(const D3DLIGHT9* a, const D3DLIGHT9* b) {
    if (a->Type != b->Type || !sameColour(a->Diffuse, b->Diffuse)) return false;
    switch (a->Type) {
        case D3DLIGHT_POINT:
            return sameVector(a->Position, b->Position) && a->Range == b->Range;
        case D3DLIGHT_SPOT:
            return sameVector(a->Position, b->Position) && sameVector(a->Direction, b->Direction) &&
                   a->Range == b->Range && a->Theta == b->Theta && a->Phi == b->Phi;
        case D3DLIGHT_DIRECTIONAL:
            return sameVector(a->Direction, b->Direction);
        default:
            return true;
    }
}

int RwDxDevice_SetLight(uint32_t index, const D3DLIGHT9* light) {
    if (index >= gCachedLights.count) {
        // UINT32_MAX is refused because index + 1 would wrap to 0. Index 5 on an empty cache grows
        // it to 6 slots, and the light is sent without a comparison.
        if (index == UINT32_MAX || !grow(index + 1)) return 0;
    } else if (RwDxDevice_LightsEqual(&gCachedLights.slots[index].light, light)) {
        return 1;
    }
    gCachedLights.slots[index].light = *light;
    return SUCCEEDED(RwDx.device->SetLight(index, light));
}

int RwDxDevice_EnableLight(uint32_t index, uint32_t enabled) {
    // An index past the array has no slot to record the state in, so the call returns success
    // without reaching the device.
    if (index >= gCachedLights.count || gCachedLights.slots[index].enabled == enabled) return 1;
    gCachedLights.slots[index].enabled = enabled;
    return SUCCEEDED(RwDx.device->LightEnable(index, enabled));
}

const RwDxLightSlot* RwDxDevice_GetLights(uint32_t* count) {
    *count = gCachedLights.count;
    // The array stays the cache's own; the pointer goes stale once a later SetLight grows it or
    // the lights are freed.
    return gCachedLights.slots;
}

void RwDxDevice_FreeLights() {
    if (gCachedLights.slots) RwKernel_Free(gCachedLights.slots);
    gCachedLights = {};
}
