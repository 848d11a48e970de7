// Presentation parameters as the recording backend settles them for CreateDevice,
// Reset and CreateAdditionalSwapChain: a windowed size of 0 becomes the window's client
// size, an unknown windowed format the desktop format; a full-screen mode must be one
// of the adapter's; the automatic depth format must suit the back buffer.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/recording/recording_script.h"

namespace d3d9 {

// Settles params in place; D3DERR_INVALIDCALL when they cannot be met. `withDepth`
// false ignores the automatic depth surface (additional swap chains have none).
HRESULT RecordingParams_Resolve(D3DPRESENT_PARAMETERS& params, const RecordingScript& script,
                                uint32_t adapter, HWND focusWindow, bool withDepth);

}  // namespace d3d9
