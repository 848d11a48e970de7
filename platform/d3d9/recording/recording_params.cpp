/*
 * Checks presentation parameters against what the script offers and fills in values the caller
 * left open. General limits are tested first, then the windowed or full-screen branch settles size
 * and format, and the depth format is tested last because it must match the back buffer format
 * that branch settled. Values are written into params along the way, so a call that fails may
 * already have changed some of them.
 */
#include "platform/d3d9/recording/recording_params.h"

namespace d3d9 {

namespace {

constexpr uint32_t kMostBackBuffers = 3;

// The display format a full-screen back buffer format is shown in.
D3DFORMAT DisplayFormatOf(D3DFORMAT backBuffer) {
    // An alpha format is shown in the format of the same layout without alpha, so a full-screen
    // A8R8G8B8 buffer is looked up among X8R8G8B8 modes.
    switch (backBuffer) {
        case D3DFMT_A8R8G8B8:
            return D3DFMT_X8R8G8B8;
        case D3DFMT_A1R5G5B5:
            return D3DFMT_X1R5G5B5;
        default:
            return backBuffer;
    }
}

bool HasMode(const RecordingAdapter& adapter, const D3DPRESENT_PARAMETERS& params,
             D3DFORMAT display) {
    // A refresh rate of 0 accepts a mode at any rate, while size and format must match exactly.
    for (const D3DDISPLAYMODE& mode : adapter.modes) {
        if (mode.Width == params.BackBufferWidth && mode.Height == params.BackBufferHeight &&
            mode.Format == display &&
            (params.FullScreen_RefreshRateInHz == 0 ||
             params.FullScreen_RefreshRateInHz == mode.RefreshRate))
            return true;
    }
    return false;
}

HRESULT ResolveWindowed(D3DPRESENT_PARAMETERS& params, const RecordingScript& script,
                        const RecordingAdapter& adapter, HWND focusWindow) {
    if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
        uint32_t width = 0, height = 0;
        script.ClientSize(params.hDeviceWindow != nullptr ? params.hDeviceWindow : focusWindow,
                          &width, &height);
        // Each side is settled alone: 640 by 0 keeps the 640 and takes only the height from the
        // window. A client side of 0 becomes 1, so the buffer is not left with an empty side.
        if (params.BackBufferWidth == 0) params.BackBufferWidth = width != 0 ? width : 1;
        if (params.BackBufferHeight == 0) params.BackBufferHeight = height != 0 ? height : 1;
    }
    if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = adapter.desktop.Format;
    return SUCCEEDED(script.CheckDeviceType(adapter.desktop.Format, params.BackBufferFormat))
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}

HRESULT ResolveFullScreen(const D3DPRESENT_PARAMETERS& params, const RecordingScript& script,
                          const RecordingAdapter& adapter) {
    const D3DFORMAT display = DisplayFormatOf(params.BackBufferFormat);
    if (!HasMode(adapter, params, display) ||
        FAILED(script.CheckDeviceType(display, params.BackBufferFormat)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

}  // namespace

HRESULT RecordingParams_Resolve(D3DPRESENT_PARAMETERS& params, const RecordingScript& script,
                                uint32_t adapter, HWND focusWindow, bool withDepth) {
    if (adapter >= script.adapters.size()) return D3DERR_INVALIDCALL;
    const RecordingAdapter& chosen = script.adapters[adapter];
    // Written back before the range check, so counts of 0 to 3 pass and 4 fails.
    if (params.BackBufferCount == 0) params.BackBufferCount = 1;
    if (params.BackBufferCount > kMostBackBuffers ||
        params.MultiSampleType != D3DMULTISAMPLE_NONE ||
        params.SwapEffect < D3DSWAPEFFECT_DISCARD || params.SwapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    const HRESULT hr = params.Windowed ? ResolveWindowed(params, script, chosen, focusWindow)
                                       : ResolveFullScreen(params, script, chosen);
    if (FAILED(hr) || !withDepth || !params.EnableAutoDepthStencil) return hr;
    const D3DFORMAT depth = params.AutoDepthStencilFormat;
    if (FAILED(script.CheckDeviceFormat(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth)) ||
        FAILED(script.CheckDepthStencilMatch(params.BackBufferFormat, depth)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

}  // namespace d3d9
