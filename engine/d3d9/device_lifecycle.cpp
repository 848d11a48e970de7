/*
 * Takes Direct3D 9 from opening to closing, with everything kept in the shared RwDx state. Open
 * creates the Direct3D object and picks an adapter, which Start needs to work out the present
 * parameters and create the device. Start then clears the binding caches and opens the raster
 * list, 2D drawing, render states and buffers that sit on the device. AfterStart installs the CPU
 * transforms and notes that a floating-point state is to be restored; Stop restores it and takes
 * the device down, and Close releases the Direct3D object.
 */
#include "engine/d3d9/device_lifecycle.h"

#include <cstring>

#include "engine/core/cpu_transforms.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/im2d.h"
#include "engine/d3d9/raster_list.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/d3d9/video_modes.h"

using namespace d3d9;

namespace {

constexpr uint32_t kSdkVersion = 31;
constexpr uint32_t kQuirkVendor = 0x1002;
constexpr uint32_t kQuirkDevice = 0x5157;

// Depth formats tried at 32 bits, then at 16 bits.
// Set between the after-start request and stop: only then is there a saved
// floating-point state to go back to.
bool gFloatStateSaved = false;

// The order is the preference: formats with stencil come first, so D32 is taken only when both
// fail, despite its finer depth.
constexpr D3DFORMAT kDepth32[] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32, D3DFMT_D24X8};

bool hasStencil(D3DFORMAT format) {
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4 || format == D3DFMT_D15S1;
}

// Two separate questions: whether the adapter offers this depth format in the display mode at all,
// and whether it may be paired with this back buffer format.
bool depthFormatPasses(D3DFORMAT display, D3DFORMAT backBuffer, D3DFORMAT depth) {
    IDirect3D9* d3d = RwDx.direct3d;
    return SUCCEEDED(d3d->CheckDeviceFormat(RwDx.adapter, D3DDEVTYPE_HAL, display,
                                            D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth)) &&
           SUCCEEDED(d3d->CheckDepthStencilMatch(RwDx.adapter, D3DDEVTYPE_HAL, display, backBuffer,
                                                 depth));
}

// The depth format for the back buffer; the precision drops to 16 bits when
// no 32-bit format passes.
D3DFORMAT chooseDepthFormat(D3DFORMAT display, D3DFORMAT backBuffer, int32_t* precision) {
    // Precision is the size of the whole format, not its depth bits: D24S8 leaves it at 32. If all
    // four formats fail it becomes 16 and the next test takes over.
    if (*precision == 32) {
        for (D3DFORMAT format : kDepth32)
            if (depthFormatPasses(display, backBuffer, format)) return format;
        *precision = 16;
    }
    if (*precision == 16)
        return depthFormatPasses(display, backBuffer, D3DFMT_D15S1) ? D3DFMT_D15S1 : D3DFMT_D16;
    return D3DFMT_UNKNOWN;
}

bool findAdapter() {
    const uint32_t count = RwDx.direct3d->GetAdapterCount();
    for (uint32_t adapter = 0; adapter < count; ++adapter) {
        if (SUCCEEDED(RwDx.direct3d->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &RwDx.caps))) {
            RwDx.adapter = adapter;
            return true;
        }
    }
    return false;
}

// Has to run before behaviourFlags, which reads the caps stored here.
void readCaps() {
    RwDx.direct3d->GetDeviceCaps(RwDx.adapter, D3DDEVTYPE_HAL, &RwDx.caps);
    D3DADAPTER_IDENTIFIER9 id = {};
    if (SUCCEEDED(RwDx.direct3d->GetAdapterIdentifier(RwDx.adapter, 0, &id)) &&
        id.VendorId == kQuirkVendor && id.DeviceId == kQuirkDevice)
        RwDx.caps.DevCaps2 &= ~D3DDEVCAPS2_STREAMOFFSET;  // this part's stream offsets misbehave
}

// A pure device goes only with hardware vertex processing. On one, Direct3D refuses most Get calls
// for device state, so states have to be read from the driver's own copies.
uint32_t behaviourFlags() {
    const uint32_t caps = RwDx.caps.DevCaps;
    if (!(caps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)) return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    return D3DCREATE_HARDWARE_VERTEXPROCESSING |
           (caps & D3DDEVCAPS_PUREDEVICE ? D3DCREATE_PUREDEVICE : 0);
}

}  // namespace

void RwDxDevice_FetchSurfaces() {
    // Both getters add a reference, given back at once: the stored pointers are borrowed from the
    // device, and a reference still held would make a device reset fail. They must not be released
    // again.
    RwDx.backBuffer = nullptr;
    RwDx.depthSurface = nullptr;
    if (SUCCEEDED(RwDx.device->GetRenderTarget(0, &RwDx.backBuffer)) && RwDx.backBuffer)
        RwDx.backBuffer->Release();
    if (SUCCEEDED(RwDx.device->GetDepthStencilSurface(&RwDx.depthSurface)) && RwDx.depthSurface)
        RwDx.depthSurface->Release();
}

namespace {}  // namespace

void RwDxDevice_UnbindAll() {
    // Calls the device directly, so the binding caches still hold the old bindings and must be
    // reset before the device is used further.
    IDirect3DDevice9* device = RwDx.device;
    for (uint32_t stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
    device->SetIndices(nullptr);
    for (uint32_t stream = 0; stream < RW_DX_STREAMS; ++stream)
        device->SetStreamSource(stream, nullptr, 0, 0);
    device->SetPixelShader(nullptr);
    device->SetVertexDeclaration(nullptr);
    device->SetVertexShader(nullptr);
}

void RwDxDevice_ChoosePresentParams(const RwDxVideoMode& mode, uint32_t flags,
                                    D3DFORMAT desktopFormat) {
    D3DPRESENT_PARAMETERS& p = RwDx.present;
    p = D3DPRESENT_PARAMETERS{};
    p.hDeviceWindow = RwDx.window;
    p.BackBufferCount = 1;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    D3DFORMAT candidate;
    if (flags & RW_DX_MODE_FULLSCREEN) {
        p.Windowed = 0;
        p.FullScreen_RefreshRateInHz = mode.refreshRate;
        p.BackBufferWidth = mode.width;
        p.BackBufferHeight = mode.height;
        p.SwapEffect = D3DSWAPEFFECT_FLIP;
        candidate = mode.format;
    } else {
        p.Windowed = 1;
        p.FullScreen_RefreshRateInHz = 0;
        win32::RECT rect = {};
        if (RwDx.window) win32::GetWindowRect(RwDx.window, &rect);
        // 0 lets the device take the client size; an empty window still needs 1.
        p.BackBufferWidth = rect.right == rect.left ? 1 : 0;
        p.BackBufferHeight = rect.bottom == rect.top ? 1 : 0;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        candidate = desktopFormat;
    }
    p.BackBufferFormat = candidate;
    // Display formats carry no alpha, so a back buffer with alpha is asked for separately and
    // X8R8G8B8 is kept when the adapter refuses the pair.
    if (candidate == D3DFMT_X8R8G8B8) {
        const bool alpha = SUCCEEDED(RwDx.direct3d->CheckDeviceType(
            RwDx.adapter, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, p.Windowed));
        p.BackBufferFormat = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }
    p.EnableAutoDepthStencil = 1;
    // chooseDepthFormat may lower precision from 32 to 16, so depthBufferBits is stored only after
    // it.
    int32_t precision = RwDxDevice_FormatDepth(p.BackBufferFormat);
    p.AutoDepthStencilFormat = chooseDepthFormat(candidate, p.BackBufferFormat, &precision);
    RwDx.depthHasStencil = hasStencil(p.AutoDepthStencilFormat) ? 1 : 0;
    RwDx.depthBufferBits = precision;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.MultiSampleQuality = 0;
    p.Flags = 0;
}

int RwDxDevice_Open(void* in) {
    // The reset hook is carried over the wipe. Other pointers are dropped without a release, so no
    // device or Direct3D object may be live here.
    const RwDxResetHook hook = RwDx.resetHook;
    RwDx = RwDxDeviceState{};
    RwDx.resetHook = hook;
    RwDx.window = *static_cast<win32::HWND*>(in);
    RwDx.direct3d = Direct3DCreate9(kSdkVersion);
    if (!RwDx.direct3d) return 0;
    std::memcpy(RwDx.name, "D3D9", sizeof "D3D9");
    RwDx.deviceType = D3DDEVTYPE_HAL;
    if (!findAdapter()) {
        RwDx.direct3d->Release();
        RwDx.direct3d = nullptr;
        return 0;
    }
    RwDxDevice_UseAdapter(RwDx.adapter);
    RwDx.cpu = *RwCpu_QueryFeatures();
    return 1;
}

int RwDxDevice_Close() {
    RwDxDevice_FreeModeList();
    if (RwDx.direct3d) RwDx.direct3d->Release();
    RwDx.direct3d = nullptr;
    return 1;
}

int RwDxDevice_Start() {
    D3DDISPLAYMODE desktop = {};
    RwDx.direct3d->GetAdapterDisplayMode(RwDx.adapter, &desktop);
    const RwDxCurrentMode& m = RwDx.mode;
    RwDxDevice_ChoosePresentParams({m.width, m.height, m.refreshRate, m.format, m.flags}, m.flags,
                                   desktop.Format);
    readCaps();
    if (FAILED(RwDx.direct3d->CreateDevice(RwDx.adapter, D3DDEVTYPE_HAL, RwDx.window,
                                           behaviourFlags(), &RwDx.present, &RwDx.device))) {
        RwDx.device = nullptr;
        RwDx.started = 0;
        return 0;
    }
    // The recorded mode size becomes the client area's, since a windowed back buffer is sized from
    // the window and not from the chosen mode.
    if (RwDx.window) {
        win32::RECT client = {};
        win32::GetClientRect(RwDx.window, &client);
        RwDx.mode.width = static_cast<uint32_t>(client.right);
        RwDx.mode.height = static_cast<uint32_t>(client.bottom);
    }
    RwDxDevice_FetchSurfaces();
    // A new device has default state, so the caches are cleared before the parts opened below can
    // bind through them.
    RwDxDevice_ResetTargets();
    RwDxDevice_ResetBindings();
    RwDxDevice_ResetTransforms();
    RwDxDevice_FreeLights();
    RwDxSurface_OpenList();
    RwDxIm2D_Open();
    RwDxStates_Init();
    RwDxBuffers_Open();
    RwDx.started = 1;
    return 1;
}

int RwDxDevice_AfterStart() {
    RwCpu_InstallTransforms();
    gFloatStateSaved = true;
    return 1;
}

int RwDxDevice_Stop() {
    RwDx.started = 0;
    RwDxDevice_FreeModeList();
    // Done ahead of the device check, so it also happens when no device exists.
    if (gFloatStateSaved) RwCpu_RestoreFloatState();
    gFloatStateSaved = false;
    RwDxDevice_FreeTransforms();
    RwDxDevice_FreeLights();
    if (!RwDx.device) return 1;
    // The device holds references to whatever is bound; letting go first allows the closes below
    // to free their objects.
    RwDxDevice_UnbindAll();
    RwDxSurface_CloseList();
    RwDxBuffers_Close();
    RwDxIm2D_Close();
    // Last: immediate-mode 2D gives its declaration back above.
    RwDxDevice_FreeVertexDecls();
    RwDx.device->Release();
    RwDx.device = nullptr;
    return 1;
}
