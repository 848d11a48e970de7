// Device creation as the interface rules it: the behaviour flags the caps allow and the
// presentation parameters of CreateDevice, Reset and CreateAdditionalSwapChain.
#pragma once

#include <cstdint>

#include "platform/d3d9/adapter_facts.h"
#include "platform/d3d9/d3d9.h"

namespace d3d9 {

// One vertex processing flag, hardware processing only with hardware T&L, a pure device
// only with hardware processing on a device that offers it.
HRESULT PresentationRules_CheckBehavior(const D3DCAPS9& caps, uint32_t behavior);
// Whether vertices are processed by the device (hardware or mixed).
bool PresentationRules_HardwareProcessing(uint32_t behavior);

// Settles params in place: a windowed size of 0 becomes the window's client size (at
// least 1), an unknown windowed format the desktop's; a full-screen size, format and
// refresh rate (0: any) must be one of the adapter's modes; the automatic depth format
// must suit the back buffer unless `withDepth` is false (additional swap chains have
// none). D3DERR_INVALIDCALL when they cannot be met.
HRESULT PresentationRules_Resolve(D3DPRESENT_PARAMETERS& params, const AdapterFacts& facts,
                                  HWND focusWindow, bool withDepth);

}  // namespace d3d9
