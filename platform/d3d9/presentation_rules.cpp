/*
 * Checks the settings for a device or swap chain against the adapter and fills in those left open.
 * PresentationRules_Resolve settles the buffer count, tests the fixed limits, takes the windowed
 * or full-screen path and looks at depth last, because the depth match needs the final back buffer
 * format. It edits params as it goes, so they may be changed even when it fails. The behaviour
 * functions stand apart and share one mask of vertex processing flags.
 */
#include "platform/d3d9/presentation_rules.h"

namespace d3d9 {

namespace {

constexpr uint32_t kVertexProcessingFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                            D3DCREATE_MIXED_VERTEXPROCESSING;
constexpr uint32_t kMostBackBuffers = 3;

// The display format a full-screen back buffer is shown in.
D3DFORMAT DisplayFormatOf(D3DFORMAT backBuffer) {
    // Display modes carry no alpha, so a back buffer with alpha is looked up under the matching X
    // format.
    switch (backBuffer) {
        case D3DFMT_A8R8G8B8:
            return D3DFMT_X8R8G8B8;
        case D3DFMT_A1R5G5B5:
            return D3DFMT_X1R5G5B5;
        default:
            return backBuffer;
    }
}

bool HasMode(const AdapterFacts& facts, const D3DPRESENT_PARAMETERS& params, D3DFORMAT display) {
    for (const D3DDISPLAYMODE& mode : facts.Modes()) {
        if (mode.Width == params.BackBufferWidth && mode.Height == params.BackBufferHeight &&
            mode.Format == display &&
            (params.FullScreen_RefreshRateInHz == 0 ||
             params.FullScreen_RefreshRateInHz == mode.RefreshRate))
            return true;
    }
    return false;
}

HRESULT ResolveWindowed(D3DPRESENT_PARAMETERS& params, const AdapterFacts& facts,
                        HWND focusWindow) {
    // The window is asked only when a dimension is missing, and each is filled separately: 640x0
    // with an 800x600 client area becomes 640x600. An empty client area gives 1, since a surface
    // of size 0 cannot be allocated.
    if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
        uint32_t width = 0, height = 0;
        facts.ClientSize(params.hDeviceWindow != nullptr ? params.hDeviceWindow : focusWindow,
                         &width, &height);
        if (params.BackBufferWidth == 0) params.BackBufferWidth = width != 0 ? width : 1;
        if (params.BackBufferHeight == 0) params.BackBufferHeight = height != 0 ? height : 1;
    }
    // A windowed device shows in the desktop's format, so that is the display side of the check
    // even when the caller chose another back buffer format.
    const D3DFORMAT desktop = facts.DesktopMode().Format;
    if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = desktop;
    return SUCCEEDED(facts.CheckDeviceType(desktop, params.BackBufferFormat)) ? D3D_OK
                                                                              : D3DERR_INVALIDCALL;
}

HRESULT ResolveFullScreen(const D3DPRESENT_PARAMETERS& params, const AdapterFacts& facts) {
    // Nothing is filled in for full screen: a size of 0 or an unknown format is looked up as it
    // stands and must match a mode.
    const D3DFORMAT display = DisplayFormatOf(params.BackBufferFormat);
    if (!HasMode(facts, params, display) ||
        FAILED(facts.CheckDeviceType(display, params.BackBufferFormat)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Subtracting 1 flips the lowest set bit and those below it, so a second bit survives the AND: 8 &
// 7 is 0, but 12 & 11 is 8.
bool IsSingleBit(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

HRESULT PresentationRules_CheckBehavior(const D3DCAPS9& caps, uint32_t behavior) {
    const uint32_t processing = behavior & kVertexProcessingFlags;
    if (!IsSingleBit(processing)) return D3DERR_INVALIDCALL;
    // Mixed processing counts as hardware here and needs the same capability, but it is not enough
    // for a pure device below.
    const bool hardware = processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (hardware && !(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)) return D3DERR_INVALIDCALL;
    if ((behavior & D3DCREATE_PUREDEVICE) && (processing != D3DCREATE_HARDWARE_VERTEXPROCESSING ||
                                              !(caps.DevCaps & D3DDEVCAPS_PUREDEVICE)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

bool PresentationRules_HardwareProcessing(uint32_t behavior) {
    // Expects flags that passed PresentationRules_CheckBehavior; with no processing flag set the
    // answer would be true.
    return (behavior & kVertexProcessingFlags) != D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

HRESULT PresentationRules_Resolve(D3DPRESENT_PARAMETERS& params, const AdapterFacts& facts,
                                  HWND focusWindow, bool withDepth) {
    // Zero means one back buffer and is settled before the limit is tested, so requests from 0 to
    // 3 pass.
    if (params.BackBufferCount == 0) params.BackBufferCount = 1;
    if (params.BackBufferCount > kMostBackBuffers ||
        params.MultiSampleType != D3DMULTISAMPLE_NONE ||
        params.SwapEffect < D3DSWAPEFFECT_DISCARD || params.SwapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    const HRESULT hr = params.Windowed ? ResolveWindowed(params, facts, focusWindow)
                                       : ResolveFullScreen(params, facts);
    // This returns a failure from above, or the success itself when there is no automatic depth
    // surface to check.
    if (FAILED(hr) || !withDepth || !params.EnableAutoDepthStencil) return hr;
    const D3DFORMAT depth = params.AutoDepthStencilFormat;
    if (FAILED(facts.CheckDeviceFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth)) ||
        FAILED(facts.CheckDepthStencilMatch(params.BackBufferFormat, depth)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

}  // namespace d3d9
