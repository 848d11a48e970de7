/*
 * Takes a camera through one frame on the Direct3D 9 device: it fits the window, loads the view
 * and projection transforms, binds target and viewport, clears, and presents. BeginUpdate records
 * the camera in RwDx.currentCamera and EndUpdate takes it from there, so the two calls belong in
 * pairs. The target follows from the frame raster's parent: a camera texture, a raster with its
 * own swap chain, or else the back buffer. When the back buffer stands in for a camera texture,
 * copyPending tells EndUpdate to copy the picture over.
 */
#include "engine/d3d9/camera_frames.h"

#include <bit>

#include "engine/core/camera.h"
#include "engine/core/colour.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_reset.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/d3d9/vertex_shader_constants.h"
#include "engine/d3d9/window_fitting.h"

using namespace d3d9;

namespace {

constexpr uint32_t kStretchPointFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT;

// The view matrix: the inverse of the camera frame's world matrix, its first
// column negated for the device's left-handed view space.
D3DMATRIX viewMatrix(RwCamera* camera) {
    // A camera without a frame keeps the identity, as if it stood at the world origin.
    RwXformMatrix inverse = RwXformMatrix_Identity();
    if (RwXform* frame = camera->object.xform)
        RwXformMatrix_Invert(&inverse, RwXform_GetWorldMatrix(frame));
    const RwVec3 rows[4] = {inverse.right, inverse.up, inverse.at, inverse.pos};
    D3DMATRIX view = {};
    for (int r = 0; r < 4; ++r) {
        view.m[r][0] = -rows[r].x;
        view.m[r][1] = rows[r].y;
        view.m[r][2] = rows[r].z;
        // Vectors are rows here, so the translation sits in the fourth row and the last column is
        // 0, 0, 0, 1.
        view.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return view;
}

// Maps the near plane to depth 0 and the far plane to 1. In perspective with near 1 and far 101,
// m[2][2] is 101 / 100 = 1.01 and m[3][2] is -1.01: z = 1 gives 0, and z = 101 gives 101, which
// divided by w = 101 is 1. farClip must differ from nearClip, since their difference is a divisor.
D3DMATRIX projectionMatrix(const RwCamera* camera) {
    D3DMATRIX p = {};
    p.m[0][0] = camera->recipViewWindow.x;
    p.m[1][1] = camera->recipViewWindow.y;
    p.m[2][0] = camera->viewOffset.x * camera->recipViewWindow.x;
    p.m[2][1] = camera->viewOffset.y * camera->recipViewWindow.y;
    // Cancels the view offset at z = 1, where the two offset terms add up to zero; elsewhere the
    // shift before the divide is in proportion to z - 1.
    p.m[3][0] = -p.m[2][0];
    p.m[3][1] = -p.m[2][1];
    const float depth = camera->farClip - camera->nearClip;
    if (camera->projection == RW_PROJECTION_PARALLEL) {
        p.m[2][2] = 1.0f / depth;
        p.m[3][3] = 1.0f;
    } else {
        p.m[2][2] = camera->farClip / depth;
        // Makes w equal to z, which produces the perspective divide; the parallel branch keeps w
        // at 1.
        p.m[2][3] = 1.0f;
    }
    p.m[3][2] = -p.m[2][2] * camera->nearClip;
    return p;
}

void setViewport(uint32_t x, uint32_t y, const RwSurface* frame) {
    const D3DVIEWPORT9 viewport = {
        x,    y,   static_cast<uint32_t>(frame->width), static_cast<uint32_t>(frame->height),
        0.0f, 1.0f};
    RwDxDevice_SetViewport(&viewport);
}

void setRasterViewport(const RwSurface* frame) {
    setViewport(static_cast<uint32_t>(frame->x), static_cast<uint32_t>(frame->y), frame);
}

bool hasSwapChain(const RwSurface* top) { return RwDxSurface_Ext(top)->swapChain != nullptr; }

bool isCameraTexture(const RwSurface* top) {
    return (top->type & RW_RASTER_TYPE_MASK) == RW_SURFACE_CAMERA_TEXTURE;
}

// A camera texture that can be a render target is drawn into directly with
// the camera's z raster; otherwise the back buffer stands in and is copied
// into it afterwards. True when it is bound itself.
bool bindCameraTexture(const RwCamera* camera, const RwSurface* top) {
    IDirect3DSurface9* surface = RwDxSurface_GetLevelSurface(RwDxSurface_Ext(top), 0);
    D3DSURFACE_DESC desc = {};
    // The surface's own description decides, so a missing surface, a failed GetDesc and a missing
    // render-target usage all lead to the back buffer.
    const bool direct =
        surface && SUCCEEDED(surface->GetDesc(&desc)) && (desc.Usage & D3DUSAGE_RENDERTARGET);
    if (direct) {
        RwDxDevice_SetRenderTarget(0, surface);
        RwDxDevice_BindCameraDepth(camera);
    } else {
        RwDxDevice_BindBackBuffer();
    }
    if (surface) surface->Release();
    return direct;
}

// The frame raster's rectangle of the back buffer into the camera texture.
void copyBackBufferInto(const RwSurface* frame, const RwSurface* top) {
    IDirect3DSurface9* surface = RwDxSurface_GetLevelSurface(RwDxSurface_Ext(top), 0);
    if (!surface) return;
    // One rectangle serves as source and destination, so nothing is scaled and the picture keeps
    // its position.
    const RECT rect = {frame->x, frame->y, frame->x + frame->width, frame->y + frame->height};
    const D3DTEXTUREFILTERTYPE filter =
        RwDx.caps.StretchRectFilterCaps & kStretchPointFilterCaps ? D3DTEXF_POINT : D3DTEXF_NONE;
    RwDx.device->StretchRect(RwDx.backBuffer, &rect, surface, &rect, filter);
    surface->Release();
}

// Packs into ARGB order: alpha 255, red 16, green 32 and blue 48 give 0xFF102030.
uint32_t packColour(const RwColour32* colour) {
    return uint32_t{colour->alpha} << 24 | uint32_t{colour->red} << 16 |
           uint32_t{colour->green} << 8 | colour->blue;
}

// Engine clear flags for the device's own back buffer and depth surface:
// stencil goes with depth where the depth format has it, and only there.
uint32_t backBufferClearFlags(uint32_t flags) {
    const bool stencil = RwDx.depthHasStencil != 0;
    uint32_t out = flags & RW_CLEAR_FRAME_BUFFER ? D3DCLEAR_TARGET : 0;
    // Direct3D refuses a whole Clear that names stencil when the depth format has none, which
    // would lose the colour and depth clears too.
    if (flags & RW_CLEAR_DEPTH) out |= D3DCLEAR_ZBUFFER | (stencil ? D3DCLEAR_STENCIL : 0);
    if ((flags & RW_CLEAR_STENCIL) && stencil) out |= D3DCLEAR_STENCIL;
    return out;
}

HRESULT clear(uint32_t flags, uint32_t colour) {
    return RwDx.device->Clear(0, nullptr, flags, colour, 1.0f, 0);
}

}  // namespace

int RwDxDevice_BeginUpdate(void*, void* object, int32_t) {
    auto* camera = static_cast<RwCamera*>(object);
    RwFpu_SetSingle();
    RwDx.currentCamera = camera;
    // The window first: a minimised one is not drawn into and the device is
    // left alone, and a reset for a new size does not lose the matrices.
    if (!camera->frameBuffer || !RwDxDevice_FitWindow(camera)) return 0;
    const D3DMATRIX view = viewMatrix(camera);
    RwDxDevice_SetTransform(D3DTS_VIEW, &view);
    const D3DMATRIX projection = projectionMatrix(camera);
    RwDxDevice_SetTransform(D3DTS_PROJECTION, &projection);
    RwDxShaderConst_ForgetViewProj();
    const RwSurface* frame = camera->frameBuffer;
    const RwSurface* top = frame->parent;
    if (isCameraTexture(top)) {
        if (!bindCameraTexture(camera, top)) RwDx.copyPending = 1;
    } else if (!hasSwapChain(top)) {
        RwDxDevice_BindBackBuffer();
    }
    // Follows the binding, because a new first target resets the viewport to the whole surface.
    setRasterViewport(frame);
    // Direct3D takes float render states as raw bits in a DWORD: 1.0f must arrive as 0x3F800000,
    // not as the integer 1.
    RwDxStates_SetRender(D3DRS_FOGSTART, std::bit_cast<uint32_t>(camera->fogDistance));
    RwDxStates_SetRender(D3DRS_FOGEND, std::bit_cast<uint32_t>(camera->farClip));
    return RwDxDevice_EnsureScene();
}

int RwDxDevice_EndUpdate(void*, void*, int32_t) {
    const RwCamera* camera = RwDx.currentCamera;
    // Runs before currentCamera is reset, since the rectangle and the texture both come from that
    // camera's frame raster.
    if (camera && camera->frameBuffer && RwDx.copyPending) {
        const RwSurface* top = camera->frameBuffer->parent;
        if (!hasSwapChain(top) && isCameraTexture(top)) {
            copyBackBufferInto(camera->frameBuffer, top);
            RwDx.copyPending = 0;
        }
    }
    RwDx.currentCamera = nullptr;
    return 1;
}

int RwDxDevice_CameraClear(void* object, void* colourArg, int32_t flagsArg) {
    auto* camera = static_cast<RwCamera*>(object);
    const auto* colour = static_cast<const RwColour32*>(colourArg);
    const auto flags = static_cast<uint32_t>(flagsArg);
    // A null colour is accepted and clears to 0.
    const uint32_t packed = (flags & RW_CLEAR_FRAME_BUFFER) && colour ? packColour(colour) : 0;
    if (!camera->frameBuffer || !RwDxDevice_FitWindow(camera)) return 0;
    const RwSurface* frame = camera->frameBuffer;
    const RwSurface* top = frame->parent;
    if (hasSwapChain(top)) {
        // A Clear without rectangles covers the viewport, so the viewport set here decides the
        // cleared area. The engine's flags 1, 2 and 4 equal D3DCLEAR_TARGET, D3DCLEAR_ZBUFFER and
        // D3DCLEAR_STENCIL, so they pass unchanged.
        setViewport(0, 0, frame);
        return SUCCEEDED(clear(flags, packed));
    }
    if (isCameraTexture(top)) {
        const bool direct = bindCameraTexture(camera, top);
        setRasterViewport(frame);
        const uint32_t kept =
            camera->depthBuffer ? flags : flags & ~(RW_CLEAR_DEPTH | RW_CLEAR_STENCIL);
        const HRESULT hr = clear(kept, packed);
        // The clear went to the back buffer, so its result is copied into the texture at once
        // instead of waiting for EndUpdate.
        if (!direct) copyBackBufferInto(frame, top);
        return SUCCEEDED(hr);
    }
    RwDxDevice_BindBackBuffer();
    setRasterViewport(frame);
    return SUCCEEDED(clear(backBufferClearFlags(flags), packed));
}

int RwDxDevice_ShowRaster(void* object, void*, int32_t flags) {
    const auto* raster = static_cast<const RwSurface*>(object);
    // Present has to come outside a BeginScene and EndScene pair.
    if (RwDx.sceneOpen) {
        RwDx.device->EndScene();
        RwDx.sceneOpen = 0;
    }
    // A change of the wait for the vertical retrace needs a reset.
    const uint32_t interval = flags & 1 ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    const uint32_t current = RwDx.present.PresentationInterval;
    // Other intervals, such as D3DPRESENT_INTERVAL_DEFAULT, are left alone, and bit 0 of the flags
    // then has no effect.
    if ((current == D3DPRESENT_INTERVAL_ONE || current == D3DPRESENT_INTERVAL_IMMEDIATE) &&
        current != interval) {
        RwDx.present.PresentationInterval = interval;
        RwDxDevice_ResetAndRestore();
    }
    IDirect3DSwapChain9* chain = raster ? RwDxSurface_Ext(raster->parent)->swapChain : nullptr;
    HRESULT hr = chain ? chain->Present(nullptr, nullptr, nullptr, nullptr, 0)
                       : RwDx.device->Present(nullptr, nullptr, nullptr, nullptr);
    // D3DERR_DEVICENOTRESET means that the lost device can be reset now, and the outcome of that
    // reset becomes the result. While the device is still lost, hr keeps D3DERR_DEVICELOST and the
    // call returns 0.
    if (hr == D3DERR_DEVICELOST && RwDx.device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET)
        hr = RwDxDevice_ResetAndRestore();
    RwDxBuffers_NextFrame();
    return SUCCEEDED(hr);
}

int RwDxDevice_SetRetraceWait(bool wait) {
    return RwDx.device && RwDx.device->SetRetraceWait(wait);
}
