// The layer list, the camera hooks and the frame.

#include "framework/scene/layer_manager.h"

#include "engine/core/camera.h"
#include "engine/core/render_state.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager_internal.h"
#include "framework/scene/material_registry.h"
#include "framework/services/critical_section.h"
#include "framework/services/system_services.h"

#include <new>

// Built on first use and kept until the process ends, so a later Init meets the values the
// previous run left.
LayerManagerState& LayerManager_State() {
    static LayerManagerState state;
    return state;
}

namespace {

constexpr int32_t kShutdownPollMs = 100;

// Takes the layer, or deletes it when the list cannot grow; false for a
// layer that could not be made either.
bool Append(Layer* layer) {
    // Null is what the nothrow new gives when memory runs out, so one test serves every layer
    // MakeLayers creates.
    if (!layer) return false;
    Layer** slot = LayerManager_State().layers.Append(1);
    if (!slot) {
        delete layer;
        return false;
    }
    *slot = layer;
    return true;
}

// The order is the draw order and must match the LAYER_ constants: Layer_X0 comes seventh and so
// lands at index 6, LAYER_X0. The first failure stops the chain, and the layers already listed are
// left for Shutdown to delete.
bool MakeLayers() {
    return Append(new (std::nothrow) SkyBoxLayer(5, "Layer_SkyBox")) &&
           Append(new (std::nothrow) AtomicBucketLayer(LAYER_TYPE_ATOMIC_BUCKET, 13, "Layer_W0")) &&
           Append(new (std::nothrow) AtomicBucketLayer(LAYER_TYPE_ATOMIC_BUCKET, 13, "Layer_W1")) &&
           Append(new (std::nothrow) AtomicBucketLayer(LAYER_TYPE_ATOMIC_BUCKET, 5, "Layer_D0")) &&
           Append(new (std::nothrow) AtomicBucketLayer(LAYER_TYPE_ATOMIC_BUCKET, 5, "Layer_D1")) &&
           Append(new (std::nothrow) ImmediateLayer3D("Layer_3D", 21)) &&
           Append(new (std::nothrow) AtomicSortLayer(5, "Layer_X0")) &&
           Append(new (std::nothrow) AtomicSortLayer(5, "Layer_X1")) &&
           Append(new (std::nothrow) ImmediateLayer3D("Layer_3DX", 39)) &&
           Append(new (std::nothrow) ImmediateLayer3D("Layer_3DOverlay", 21)) &&
           Append(new (std::nothrow) ImmediateLayer2D("Layer_2D", 1)) &&
           Append(new (std::nothrow) GlowLayer(0, "Layer_Glow"));
}

// A camera without its own callback counts as begun; a null from the callback is passed on as
// failure.
RwCamera* OwnBegin(RwCamera* camera) {
    const RwCameraUpdateFn own = FwCameraData_Of(camera)->beginUpdate;
    return own ? own(camera) : camera;
}

RwCamera* OwnEnd(RwCamera* camera) {
    const RwCameraUpdateFn own = FwCameraData_Of(camera)->endUpdate;
    return own ? own(camera) : camera;
}

}  // namespace

namespace LayerManager {

bool Init() {
    LayerManagerState& s = LayerManager_State();
    s.lock = CriticalSection::Create();
    s.hooksEnabled = true;
    s.fogEnabled = 0;
    s.camera = nullptr;
    s.inFrame = false;  // a frame left open by an earlier run
    s.frameNumber = -1;
    delete s.registry;  // one left by a run that was never shut down
    s.registry = new (std::nothrow) MaterialRegistry();
    // The constructor has already run Init; the second call keeps the pool and links the still
    // empty list again.
    if (s.registry) s.registry->Init();
    s.atomicStamp = -1;
    if (s.lock && s.registry && MakeLayers()) return true;
    // Copes with a half-made state: a missing lock or registry is skipped and the layer list may
    // be short or empty.
    Shutdown();
    return false;
}

Layer* GetLayer(int32_t index) {
    const LayerArray<Layer*>& layers = LayerManager_State().layers;
    return index >= 0 && index < layers.count ? layers.data[index] : nullptr;
}

// Only unlinks: deleting the layer stays with the caller. Later layers move down one place, so
// their indices no longer match the LAYER_ constants. Searching from the end finds Shutdown's last
// layer at once, with nothing to move.
bool RemoveLayer(Layer* layer) {
    LayerArray<Layer*>& layers = LayerManager_State().layers;
    for (int32_t i = layers.count - 1; i >= 0; --i) {
        if (layers.data[i] != layer) continue;
        for (int32_t j = i + 1; j < layers.count; ++j) layers.data[j - 1] = layers.data[j];
        --layers.count;
        return true;
    }
    return false;
}

bool Shutdown() {
    LayerManagerState& s = LayerManager_State();
    // The lock may only be deleted once its count is back to zero, hence the polling.
    if (s.lock) {
        while (s.lock->GetLockCount() != 0) WaitMilliseconds(kShutdownPollMs);
        delete s.lock;
        s.lock = nullptr;
    }
    while (s.layers.count > 0) {
        Layer* last = s.layers.data[s.layers.count - 1];
        RemoveLayer(last);
        delete last;
    }
    // Engine memory: gone before the engine is.
    s.layers.Release();
    s.patched.Release();
    if (s.registry) {
        // Drops the materials no clump uses any more; entries still in use keep their material
        // references, and only their pool memory goes with the registry.
        s.registry->Purge();
        delete s.registry;
        s.registry = nullptr;
    }
    return true;
}

// Opens a frame only when none is open. RenderLayers begins the same camera again while inFrame is
// still true, so that inner begin goes straight to the camera's own callback and does not restart
// the layers.
RwCamera* OnCameraBeginUpdate(RwCamera* camera) {
    const LayerManagerState& s = LayerManager_State();
    if (s.hooksEnabled && !s.inFrame) return BeginFrame(camera) ? OwnBegin(camera) : nullptr;
    return OwnBegin(camera);
}

RwCamera* OnCameraEndUpdate(RwCamera* camera) {
    // The camera's own end runs first, because RenderLayers opens the camera a second time to draw
    // what the layers collected.
    RwCamera* result = OwnEnd(camera);
    const LayerManagerState& s = LayerManager_State();
    if (s.hooksEnabled && s.inFrame && result) RenderLayers();
    return result;
}

bool BeginFrame(RwCamera* camera) {
    LayerManagerState& s = LayerManager_State();
    // A second begin is refused and leaves the open frame and its camera as they are.
    if (s.inFrame) return false;
    // Set before the layers begin, so GetCamera already answers with this frame's camera while
    // they do.
    s.camera = camera;
    for (int32_t i = 0; i < s.layers.count; ++i) s.layers.data[i]->BeginFrame();
    s.inFrame = true;
    s.haveLastMaterial = false;
    return true;
}

void RenderLayers() {
    LayerManagerState& s = LayerManager_State();
    if (s.camera && RwCamera_BeginUpdate(s.camera)) {
        SendRenderState(RW_STATE_DEPTH_WRITE, 1);
        SendRenderState(RW_STATE_DEPTH_TEST, 1);
        SendRenderState(RW_STATE_FOG_ENABLE, s.fogEnabled);
        SendRenderState(RW_STATE_FOG_COLOUR, s.fogColour);
        s.camera->fogDistance = s.fogDistance;
        // Kept apart from the requested colour, so SetFogColourInEffect can change it during the
        // frame and the next frame starts from the request again.
        s.fogColourInEffect = s.fogColour;
        for (int32_t i = 0; i < s.layers.count; ++i) s.layers.data[i]->Render();
        // Fog is switched off again so that it does not carry over into drawing outside the
        // layers.
        SendRenderState(RW_STATE_FOG_ENABLE, 0);
        // Must come before the end update: with inFrame still true, the end hook would call
        // RenderLayers again from inside itself.
        s.inFrame = false;
        RwCamera_EndUpdate(s.camera);
    }
    // Also reached when there is no camera or it would not begin. The frame closes undrawn, as
    // BeginFrame would otherwise refuse every later one.
    s.inFrame = false;
    s.haveLastMaterial = false;
    s.camera = nullptr;
}

RwCamera* GetCamera() { return LayerManager_State().camera; }

void SetHooksEnabled(bool enabled) { LayerManager_State().hooksEnabled = enabled; }

void SetFogEnabled(int32_t enabled) { LayerManager_State().fogEnabled = enabled; }

int32_t IsFogEnabled() { return LayerManager_State().fogEnabled; }

// Packs RGBA bytes into an ARGB word: {10, 20, 30, 255} becomes 0xFF0A141E. The casts come before
// the shifts so that a high alpha does not overflow a signed int. Nothing is sent here; the colour
// and distance take hold at the next RenderLayers.
void SetFogColour(const uint8_t rgba[4], float distance) {
    LayerManagerState& s = LayerManager_State();
    s.fogColour =
        uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    s.fogDistance = distance;
}

uint32_t GetFogColour() { return LayerManager_State().fogColour; }

uint32_t GetFogColourInEffect() { return LayerManager_State().fogColourInEffect; }

void SetFogColourInEffect(uint32_t colour) { LayerManager_State().fogColourInEffect = colour; }

void SetMaterialStateLock(bool locked) { LayerManager_State().materialLock = locked; }

void SetFrameInfo(float frameTime, int32_t frameNumber) {
    LayerManagerState& s = LayerManager_State();
    s.frameTime = frameTime;
    s.frameNumber = frameNumber;
    // Each call moves the shared materials' UV animations on by frameTime, so two calls in one
    // frame would run them at double speed.
    if (s.registry) s.registry->Update(frameTime);
}

MaterialRegistry* GetMaterialRegistry() { return LayerManager_State().registry; }

// 0 is also the position of the first sorted material, so the result alone does not show that a
// registration is unknown.
uint32_t GetSortIndex(int32_t registration) {
    const MaterialRegistry* registry = LayerManager_State().registry;
    return registry ? registry->GetSortIndex(registration) : 0;
}

}  // namespace LayerManager

bool AlwaysTrueCallback(void*) { return true; }

void EmptyHook(void*, void*, void*, void*, void*) {}
