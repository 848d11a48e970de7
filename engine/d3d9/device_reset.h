#pragma once
// The one recovery sequence every device reset runs: default-pool objects
// are released before Reset and rebuilt after it, then the reset hook runs.
// Also the lost-device check that reopens the scene.

#include "engine/d3d9/device_state.h"

void RwDxDevice_SetResetHook(RwDxResetHook hook);
RwDxResetHook RwDxDevice_GetResetHook();

// Before every Reset: caches forgotten, the device unbound, immediate-mode
// and dynamic buffers and video-memory rasters released.
void RwDxDevice_ReleaseForReset();
// After every successful Reset; 1 when everything came back. The reset hook
// runs either way.
int RwDxDevice_RestoreAfterReset();
// Release, Reset with the presentation parameters, and restore when the
// Reset succeeded; the Reset's result.
d3d9::HRESULT RwDxDevice_ResetAndRestore();

// Recovers a device that can be reset and opens the scene: 1 when the device
// is usable and a scene is open.
int RwDxDevice_EnsureScene();
