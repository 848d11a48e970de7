/*
 * Carries the device through a Direct3D Reset, which fails while default-pool resources are still
 * alive. Everything of that kind is released, Reset runs with the stored presentation parameters,
 * and surfaces, buffers, states, lights and immediate mode are rebuilt in that order. The
 * per-frame check runs the same steps when the device reports it can be reset, then makes sure a
 * scene is open.
 */
#include "engine/d3d9/device_reset.h"

#include "engine/core/memory.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_lifecycle.h"
#include "engine/d3d9/im2d.h"
#include "engine/d3d9/im3d_nodes.h"
#include "engine/d3d9/raster_list.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_buffers.h"

using namespace d3d9;

namespace {

// Every light of the cache sent again; the last LightEnable decides.
bool resendLights() {
    uint32_t count = 0;
    const RwDxLightSlot* lights = RwDxDevice_GetLights(&count);
    // An empty cache counts as success.
    HRESULT hr = D3D_OK;
    for (uint32_t i = 0; i < count; ++i) {
        RwDx.device->SetLight(i, &lights[i].light);
        hr = RwDx.device->LightEnable(i, static_cast<BOOL>(lights[i].enabled));
    }
    return SUCCEEDED(hr);
}

// A windowed device refused with INVALIDCALL may have lost its display
// format: take the display's current one and try once more.
HRESULT retryWithDisplayFormat() {
    // Full-screen modes pass the refusal on unchanged.
    if (!RwDx.present.Windowed) return D3DERR_INVALIDCALL;
    D3DDISPLAYMODE display = {};
    RwDx.direct3d->GetAdapterDisplayMode(RwDx.adapter, &display);
    RwDx.mode.format = display.Format;
    RwDx.mode.depth = RwDxDevice_FormatDepth(display.Format);
    RwDx.present.BackBufferFormat = display.Format;
    // Nothing is released again: the caller did so before the first attempt, and no restore has
    // run since.
    return RwDx.device->Reset(&RwDx.present);
}

}  // namespace

void RwDxDevice_SetResetHook(RwDxResetHook hook) { RwDx.resetHook = hook; }

RwDxResetHook RwDxDevice_GetResetHook() { return RwDx.resetHook; }

void RwDxDevice_ReleaseForReset() {
    RwDxDevice_ResetBindings();
    RwDxDevice_ResetTransforms();
    RwDxDevice_UnbindAll();
    // The device's own surfaces replace any raster still bound as a target, so the releases below
    // are not held up by a binding.
    RwDxDevice_SetRenderTarget(0, RwDx.backBuffer);
    for (uint32_t index = 1; index < RW_DX_RENDER_TARGETS; ++index)
        RwDxDevice_SetRenderTarget(index, nullptr);
    RwDxDevice_SetDepthSurface(RwDx.depthSurface);
    RwDxIm2D_Close();
    RwDxIm3D_Close();
    RwDxBuffers_ReleaseForReset();
    RwDxSurface_ReleaseForReset();
    RwBlockPool_PurgeAll();
}

int RwDxDevice_RestoreAfterReset() {
    RwDxDevice_ForgetViewport();
    // Reset replaces the device's surfaces, and the record holds them without references, so the
    // old pointers must be renewed before anything uses them.
    RwDxDevice_FetchSurfaces();
    bool ok = RwDxSurface_RestoreAfterReset() && RwDxBuffers_RestoreAfterReset();
    if (ok) {
        RwDxStates_Restore();
        ok = resendLights();
    }
    if (ok) {
        // The result is kept aside so that the 3D side is opened even when the 2D side fails.
        const bool im2d = RwDxIm2D_Open();
        ok = RwDxIm3D_Open() && im2d;
    }
    if (RwDx.resetHook) RwDx.resetHook();
    return ok ? 1 : 0;
}

HRESULT RwDxDevice_ResetAndRestore() {
    RwDxDevice_ReleaseForReset();
    const HRESULT hr = RwDx.device->Reset(&RwDx.present);
    if (SUCCEEDED(hr)) RwDxDevice_RestoreAfterReset();
    return hr;
}

int RwDxDevice_EnsureScene() {
    HRESULT hr = RwDx.device->TestCooperativeLevel();
    if (hr == D3DERR_DEVICENOTRESET) {
        RwDxDevice_ReleaseForReset();
        hr = RwDx.device->Reset(&RwDx.present);
        if (hr == D3DERR_INVALIDCALL) hr = retryWithDisplayFormat();
        if (SUCCEEDED(hr)) RwDxDevice_RestoreAfterReset();
    }
    if (FAILED(hr)) {
        // A device still lost ends up here too; clearing the flag makes a later call begin a new
        // scene.
        RwDx.sceneOpen = 0;
        return 0;
    }
    if (RwDx.sceneOpen) return 1;
    if (FAILED(RwDx.device->BeginScene())) return 0;
    RwDx.sceneOpen = 1;
    return 1;
}
