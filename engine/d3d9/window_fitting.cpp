/*
 * Keeps back buffers and depth rasters in step with their windows. A camera whose top raster
 * carries a swap chain is fitted by rebuilding that chain; any other camera goes with the main
 * window, whose change of size resets the whole device. RwDxDevice_CreateWindowChain serves both
 * to give a camera its own window and as the rebuilding step of the chain path.
 */
#include "engine/d3d9/window_fitting.h"

#include <initializer_list>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_reset.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

// Such a raster gets no storage of its own, as the chain's back buffer serves as its surface.
constexpr uint32_t kCameraNoStorage = uint32_t{RW_SURFACE_CAMERA} | RW_SURFACE_DONT_ALLOCATE;

// The window's client size; false when it has none.
bool clientSize(win32::HWND window, uint32_t* width, uint32_t* height) {
    win32::RECT client = {};
    // The outputs are written only on success, so callers have to check the answer before using
    // them.
    if (!win32::GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return false;
    *width = static_cast<uint32_t>(client.right);
    *height = static_cast<uint32_t>(client.bottom);
    return true;
}

bool resetBackBuffer(uint32_t width, uint32_t height) {
    RwDx.present.BackBufferWidth = width;
    RwDx.present.BackBufferHeight = height;
    return SUCCEEDED(RwDx.device->Reset(&RwDx.present));
}

// The main window changed size: reset the device to it. When that fails a
// windowed device goes back to the mode's size and takes the window with it.
int resizeMainBackBuffer(uint32_t width, uint32_t height) {
    RwDxDevice_ReleaseForReset();
    const bool windowed = RwDx.present.Windowed != 0;
    // Only a windowed device takes the window's size; a full-screen one is reset with the
    // parameters it had.
    if (SUCCEEDED(RwDx.device->TestCooperativeLevel()) && windowed) {
        RwDx.present.BackBufferWidth = width;
        RwDx.present.BackBufferHeight = height;
    }
    const bool reset = SUCCEEDED(RwDx.device->Reset(&RwDx.present));
    if (reset && RwDxDevice_RestoreAfterReset()) {
        RwDx.mode.width = width;
        RwDx.mode.height = height;
        return 1;
    }
    // Whatever a failed restore did create has to be released before the next reset.
    if (reset) RwDxDevice_ReleaseForReset();
    // RwDx.mode still holds the last size that worked, as it changes only on success. A window
    // dragged from 800x600 to 1920x1200 whose reset fails goes back to 800x600.
    if (!windowed || !resetBackBuffer(RwDx.mode.width, RwDx.mode.height)) return 0;
    win32::SetWindowClientSize(RwDx.window, static_cast<win32::LONG>(RwDx.mode.width),
                               static_cast<win32::LONG>(RwDx.mode.height));
    RwDxDevice_RestoreAfterReset();
    return 1;
}

int fitMainWindow() {
    uint32_t width = 0, height = 0;
    // A minimized window answers 0 and leaves the device as it is.
    if (!clientSize(RwDx.window, &width, &height) || win32::IsIconic(RwDx.window)) return 0;
    if (width == RwDx.mode.width && height == RwDx.mode.height) return 1;
    return resizeMainBackBuffer(width, height);
}

// A z raster of the camera's own that no longer matches its window is made
// again at the window's size.
void fitCameraDepth(RwCamera* camera, uint32_t width, uint32_t height) {
    RwSurface* z = camera->depthBuffer;
    // A raster whose parent is another one is only a part of it, so it is not this camera's to
    // replace.
    if (!z || z->parent != z) return;
    if (static_cast<uint32_t>(z->width) == width && static_cast<uint32_t>(z->height) == height)
        return;
    RwSurface_Destroy(z);
    camera->depthBuffer = RwSurface_Create(static_cast<int32_t>(width),
                                           static_cast<int32_t>(height), 0, RW_SURFACE_DEPTH);
}

// Fits the chain if needed, then binds its back buffer and the camera's depth, even when the size
// did not change. A size change rebuilds the chain only if the camera's frame raster is the top
// one itself; a sub-raster's camera draws on with the chain as it is.
int fitChainWindow(RwCamera* camera, RwSurface* top) {
    const win32::HWND window = RwDxSurface_Ext(top)->window;
    uint32_t width = 0, height = 0;
    if (!clientSize(window, &width, &height)) return 0;
    const bool sameSize =
        static_cast<uint32_t>(top->width) == width && static_cast<uint32_t>(top->height) == height;
    if (sameSize) {
        fitCameraDepth(camera, width, height);
    } else if (camera->frameBuffer == top) {
        if (!RwDxDevice_CreateWindowChain(camera, window)) return 0;
        // Creating the chain destroyed the old raster, so the earlier pointer must not be used any
        // more.
        top = camera->frameBuffer;
    }
    RwDxDevice_SetRenderTarget(0, static_cast<IDirect3DSurface9*>(RwDxSurface_Ext(top)->object));
    RwDxDevice_BindCameraDepth(camera);
    return 1;
}

// The frame raster of a chain camera, with the chain's back buffer as its surface.
RwSurface* chainRaster(IDirect3DSwapChain9* chain, win32::HWND window) {
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return nullptr;
    D3DSURFACE_DESC desc = {};
    backBuffer->GetDesc(&desc);
    // The chain keeps the back buffer alive; the raster does not hold it.
    backBuffer->Release();
    RwSurface* raster = RwSurface_Create(static_cast<int32_t>(desc.Width),
                                         static_cast<int32_t>(desc.Height), 0, kCameraNoStorage);
    if (!raster) return nullptr;
    const RwDxFormatInfo info = RwDxSurface_FormatInfo(desc.Format);
    raster->depth = info.depth;
    // Keeps bits 8 to 15 of the engine format, so 0x0500 would be stored as 0x05.
    raster->format = static_cast<uint8_t>(info.engineFormat >> 8);
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    ext->object = backBuffer;
    ext->alpha = info.alpha;
    ext->format = desc.Format;
    ext->window = window;
    // The caller's chain reference goes into the raster here; when this function fails, the caller
    // still has it and releases it.
    ext->swapChain = chain;
    return raster;
}

}  // namespace

int RwDxDevice_FitWindow(RwCamera* camera) {
    // Swap chain and window are kept with the top raster, so a camera drawing into a sub-raster is
    // resolved to it first.
    RwSurface* top = camera->frameBuffer->parent;
    if (RwDxSurface_Ext(top)->swapChain) return fitChainWindow(camera, top);
    return fitMainWindow();
}

// Answers 0 for a full-screen device, a null window or the main window, which the device's own
// chain already serves. These checks come before anything is destroyed; a failure after them
// leaves the camera with neither frame nor depth raster.
int RwDxDevice_CreateWindowChain(RwCamera* camera, win32::HWND window) {
    if (!RwDx.present.Windowed || !window || window == RwDx.window) return 0;
    win32::RECT rect = {};
    win32::GetWindowRect(window, &rect);
    for (RwSurface** raster : {&camera->frameBuffer, &camera->depthBuffer}) {
        if (*raster) RwSurface_Destroy(*raster);
        *raster = nullptr;
    }
    D3DPRESENT_PARAMETERS params = RwDx.present;
    // In windowed mode a zero size makes Direct3D take the window's client size. A window from x =
    // 100 to 900 passes 0, while one with no width passes 1.
    params.BackBufferWidth = rect.right == rect.left ? 1 : 0;
    params.BackBufferHeight = rect.bottom == rect.top ? 1 : 0;
    params.hDeviceWindow = window;
    // The chain gets no depth surface from the device; the camera's depth raster made below takes
    // that part.
    params.EnableAutoDepthStencil = 0;
    IDirect3DSwapChain9* chain = nullptr;
    if (FAILED(RwDx.device->CreateAdditionalSwapChain(&params, &chain))) return 0;
    RwSurface* raster = chainRaster(chain, window);
    if (!raster) {
        chain->Release();
        return 0;
    }
    camera->frameBuffer = raster;
    camera->depthBuffer = RwSurface_Create(raster->width, raster->height, 0, RW_SURFACE_DEPTH);
    return 1;
}

// Binds the surface of the depth raster's parent, so a sub-raster uses the whole one's depth. A
// camera without a depth raster binds null, so that the previous camera's depth does not stay in
// use.
void RwDxDevice_BindCameraDepth(const RwCamera* camera) {
    const RwSurface* z = camera->depthBuffer;
    IDirect3DSurface9* surface =
        z ? RwDxSurface_GetLevelSurface(RwDxSurface_Ext(z->parent), 0) : nullptr;
    RwDxDevice_SetDepthSurface(surface);
    // Gives back the reference obtained from RwDxSurface_GetLevelSurface; without this each call
    // would leak one.
    if (surface) surface->Release();
}
