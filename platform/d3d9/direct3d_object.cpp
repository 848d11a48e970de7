/*
 * Answers adapter queries by looking up the adapter's facts and passing the question on to them.
 * Facts is the virtual hook that a backend supplies, and CheckAdapter is the common gate in front
 * of the device queries. Once that gate succeeds, the methods dereference Facts(adapter) without
 * another null check, so Facts must keep answering the same for the same number. Failures return
 * before any output is written.
 */
#include "platform/d3d9/direct3d_object.h"

namespace d3d9 {

HRESULT Direct3DObject::HandOut(IDirect3D9** direct3d) {
    if (!direct3d) return D3DERR_INVALIDCALL;
    // The reference is taken on behalf of the receiver, who has to release it.
    AddRef();
    *direct3d = this;
    return D3D_OK;
}

// The adapter number is judged before the device type, so an unknown adapter gives
// D3DERR_INVALIDCALL whatever the type, while a known adapter with a type other than HAL gives
// D3DERR_NOTAVAILABLE.
HRESULT Direct3DObject::CheckAdapter(uint32_t adapter, D3DDEVTYPE type) const {
    if (Facts(adapter) == nullptr) return D3DERR_INVALIDCALL;
    return type == D3DDEVTYPE_HAL ? D3D_OK : D3DERR_NOTAVAILABLE;
}

uint32_t Direct3DObject::GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) {
    const AdapterFacts* facts = Facts(adapter);
    // The return value is a count and cannot carry an error code, so an unknown adapter reports no
    // modes.
    if (facts == nullptr) return 0;
    uint32_t count = 0;
    for (const D3DDISPLAYMODE& mode : facts->Modes()) count += mode.Format == format ? 1 : 0;
    return count;
}

// `index` counts only the modes of the requested format, in the same order that
// GetAdapterModeCount counts them, so valid values run from 0 to that count minus 1.
HRESULT Direct3DObject::EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t index,
                                         D3DDISPLAYMODE* mode) {
    const AdapterFacts* facts = Facts(adapter);
    if (facts == nullptr || mode == nullptr) return D3DERR_INVALIDCALL;
    for (const D3DDISPLAYMODE& listed : facts->Modes()) {
        if (listed.Format != format) continue;
        // Counts down over matching modes only. If the listed formats are A, B, A and the caller
        // asks for A with index 1, the first A lowers index to 0, B is skipped, and the third
        // entry is returned.
        if (index-- == 0) {
            *mode = listed;
            return D3D_OK;
        }
    }
    // Reached when the index is at or past the number of matching modes, which is how a caller
    // enumerating upwards finds the end.
    return D3DERR_INVALIDCALL;
}

HRESULT Direct3DObject::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) {
    const AdapterFacts* facts = Facts(adapter);
    if (facts == nullptr || mode == nullptr) return D3DERR_INVALIDCALL;
    *mode = facts->DesktopMode();
    return D3D_OK;
}

HRESULT Direct3DObject::CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                        D3DFORMAT backBufferFormat, BOOL) {
    const HRESULT hr = CheckAdapter(adapter, type);
    return FAILED(hr) ? hr : Facts(adapter)->CheckDeviceType(displayFormat, backBufferFormat);
}

HRESULT Direct3DObject::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type,
                                          D3DFORMAT adapterFormat, uint32_t usage,
                                          D3DRESOURCETYPE resourceType, D3DFORMAT format) {
    HRESULT hr = CheckAdapter(adapter, type);
    // The display format is tested only after the adapter passed, because Facts(adapter) may be
    // null otherwise.
    if (SUCCEEDED(hr) && !Facts(adapter)->IsDisplayFormat(adapterFormat)) hr = D3DERR_INVALIDCALL;
    return FAILED(hr) ? hr : Facts(adapter)->CheckDeviceFormat(usage, resourceType, format);
}

HRESULT Direct3DObject::CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type,
                                               D3DFORMAT adapterFormat,
                                               D3DFORMAT renderTargetFormat,
                                               D3DFORMAT depthStencilFormat) {
    HRESULT hr = CheckAdapter(adapter, type);
    if (SUCCEEDED(hr) && !Facts(adapter)->IsDisplayFormat(adapterFormat)) hr = D3DERR_INVALIDCALL;
    return FAILED(hr)
               ? hr
               : Facts(adapter)->CheckDepthStencilMatch(renderTargetFormat, depthStencilFormat);
}

HRESULT Direct3DObject::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    const HRESULT hr = CheckAdapter(adapter, type);
    if (FAILED(hr)) return hr;
    const D3DCAPS9* known = Facts(adapter)->Caps();
    // The adapter exists, but no device can be described on it, hence a different code from the
    // one for a bad adapter number.
    if (known == nullptr) return D3DERR_NOTAVAILABLE;
    *caps = *known;
    // Set on the caller's copy after the whole structure was copied; the adapter's own caps stay
    // unchanged.
    caps->AdapterOrdinal = adapter;
    return D3D_OK;
}

// The checks run from the adapter to its caps to the behaviour flags, and `params` is handed on
// for settling only when all of them pass. An earlier failure therefore leaves the caller's
// parameters untouched.
HRESULT Direct3DObject::CheckCreate(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow,
                                    uint32_t behavior, D3DPRESENT_PARAMETERS& params) const {
    const HRESULT hr = CheckAdapter(adapter, type);
    if (FAILED(hr)) return hr;
    const AdapterFacts& facts = *Facts(adapter);
    if (facts.Caps() == nullptr) return D3DERR_NOTAVAILABLE;
    if (FAILED(PresentationRules_CheckBehavior(*facts.Caps(), behavior))) return D3DERR_INVALIDCALL;
    return PresentationRules_Resolve(params, facts, focusWindow, true);
}

}  // namespace d3d9
