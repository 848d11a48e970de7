/*
 * Draws a raster into the current context raster, at its own size or scaled, blended or not. The
 * entry points turn their arguments into a Placement, and render picks a device copy or a textured
 * quad by the types of source and context. The quad path binds a target and viewport, saves the
 * states it changes, draws, and puts them back. A context has to be set beforehand through
 * RwDxSurface_SetContext. Unsupported pairs report a fault, while some others return 1 with
 * nothing drawn.
 */
#include "engine/d3d9/raster_render.h"

#include "engine/core/fault.h"
#include "engine/core/im3d.h"
#include "engine/core/image/surface.h"
#include "engine/core/render_state.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_reset.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/im2d.h"
#include "engine/d3d9/raster_clear.h"
#include "engine/d3d9/raster_lock.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

constexpr uint32_t kLinearFilterCaps = D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR;
constexpr uint32_t kPointFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT;

// Where the source goes in the context, and how.
struct Placement {
    // Relative to the context's corner, not to its parent.
    int32_t x;
    int32_t y;
    // The width and height count only when scaled is set; otherwise render replaces them with the
    // source's size.
    int32_t width;
    int32_t height;
    bool scaled;
    // Has an effect only on the quad path; device copies ignore it.
    bool blended;
};

int refuseRender() {
    RwFault_Report(RW_OWNER_CORE, RW_CORE_RASTER,
                   "SRC, DST Raster render combination not supported");
    return 0;
}

// One of the two caps bits is enough to choose the filter. Without either, StretchRect is called
// with D3DTEXF_NONE.
D3DTEXTUREFILTERTYPE copyFilter(bool scaled) {
    const uint32_t caps = RwDx.caps.StretchRectFilterCaps;
    if (scaled) return caps & kLinearFilterCaps ? D3DTEXF_LINEAR : D3DTEXF_NONE;
    return caps & kPointFilterCaps ? D3DTEXF_POINT : D3DTEXF_NONE;
}

RECT rasterRect(const RwSurface* raster) {
    return {raster->x, raster->y, raster->x + raster->width, raster->y + raster->height};
}

// Moves the placement into the parent's coordinates: a context at (100, 50) with a placement at
// (10, 5) starts at (110, 55).
RECT placedRect(const RwSurface* context, const Placement& p) {
    const int32_t left = context->x + p.x;
    const int32_t top = context->y + p.y;
    return {left, top, left + p.width, top + p.height};
}

bool deviceCopy(const RwSurface* source, const RwSurface* context, const Placement& p) {
    IDirect3DSurface9* from = RwDxSurface_GetPixelSurface(source->parent, 0);
    IDirect3DSurface9* to = RwDxSurface_GetPixelSurface(context->parent, 0);
    // Starts as a failure, so a missing surface on either side makes the copy fail.
    HRESULT hr = D3DERR_INVALIDCALL;
    if (from && to) {
        const RECT sourceRect = rasterRect(source);
        const RECT destRect = placedRect(context, p);
        const POINT corner = {destRect.left, destRect.top};
        // The types decide the call. StretchRect copies between video-memory surfaces and is the
        // one call here that can scale. UpdateSurface uploads from system memory at the same size,
        // so it needs only the target corner. GetRenderTargetData reads a whole surface back and
        // takes no rectangles, so the placement does not apply to it.
        const bool fromCamera = RwDxSurface_IsCameraType(RwDxSurface_TypeOf(source));
        if (RwDxSurface_IsCameraType(RwDxSurface_TypeOf(context)))
            hr = fromCamera ? RwDx.device->StretchRect(from, &sourceRect, to, &destRect,
                                                       copyFilter(p.scaled))
                            : RwDx.device->UpdateSurface(from, &sourceRect, to, &corner);
        else
            hr = fromCamera ? RwDx.device->GetRenderTargetData(from, to)
                            : RwDx.device->UpdateSurface(from, &sourceRect, to, &corner);
    }
    if (from) from->Release();
    if (to) to->Release();
    return SUCCEEDED(hr);
}

// The engine and device states the quad changes, to be put back after it.
struct SavedStates {
    uint32_t srcBlend;
    uint32_t destBlend;
    uint32_t vertexAlpha;
    uint32_t fogEnable;
    uint32_t filter;
    uint32_t addressU;
    uint32_t addressV;
    RwSurface* raster;
    uint32_t zEnable;
    uint32_t cullMode;
};

// Engine states are passed as pointers; going through uintptr_t widens the 32-bit value to pointer
// size first.
void* engineValue(uint32_t value) { return reinterpret_cast<void*>(uintptr_t{value}); }

void setEngine(RwRenderState code, uint32_t value) {
    RwDxStates_SetEngineState(code, engineValue(value));
}

// Has to cover each state that applyQuadStates sets, so a state added there belongs in
// SavedStates, here and in restoreStates too. Depth test and culling are read as device states
// because the quad sets them that way.
SavedStates saveStates() {
    SavedStates s = {};
    RwDxStates_GetEngineState(RW_STATE_SRC_BLEND, &s.srcBlend);
    RwDxStates_GetEngineState(RW_STATE_DEST_BLEND, &s.destBlend);
    RwDxStates_GetEngineState(RW_STATE_VERTEX_ALPHA, &s.vertexAlpha);
    RwDxStates_GetEngineState(RW_STATE_FOG_ENABLE, &s.fogEnable);
    RwDxStates_GetEngineState(RW_STATE_TEXTURE_FILTER, &s.filter);
    RwDxStates_GetEngineState(RW_STATE_TEXTURE_ADDRESS_U, &s.addressU);
    RwDxStates_GetEngineState(RW_STATE_TEXTURE_ADDRESS_V, &s.addressV);
    RwDxStates_GetEngineState(RW_STATE_TEXTURE_RASTER, &s.raster);
    RwDxStates_GetRender(D3DRS_ZENABLE, &s.zEnable);
    RwDxStates_GetRender(D3DRS_CULLMODE, &s.cullMode);
    return s;
}

void restoreStates(const SavedStates& s) {
    RwDxStates_SetRender(D3DRS_CULLMODE, s.cullMode);
    RwDxStates_SetRender(D3DRS_ZENABLE, s.zEnable);
    RwDxStates_SetEngineState(RW_STATE_TEXTURE_RASTER, s.raster);
    // The quad sets both address modes with one combined state, but U and V may have differed
    // before, so they are saved and restored apart.
    setEngine(RW_STATE_TEXTURE_ADDRESS_V, s.addressV);
    setEngine(RW_STATE_TEXTURE_ADDRESS_U, s.addressU);
    setEngine(RW_STATE_TEXTURE_FILTER, s.filter);
    setEngine(RW_STATE_FOG_ENABLE, s.fogEnable);
    setEngine(RW_STATE_VERTEX_ALPHA, s.vertexAlpha);
    setEngine(RW_STATE_DEST_BLEND, s.destBlend);
    setEngine(RW_STATE_SRC_BLEND, s.srcBlend);
}

// The source's whole texture is bound: its texture coordinates place the
// source inside it.
void applyQuadStates(RwSurface* source, const Placement& p) {
    RwSurface* top = source->parent;
    RwDxStates_SetEngineState(RW_STATE_TEXTURE_RASTER, top);
    // Blending needs both the caller's wish and a top-level raster with alpha; otherwise the quad
    // is drawn opaque.
    if (p.blended && RwDxSurface_Ext(top)->alpha) {
        setEngine(RW_STATE_VERTEX_ALPHA, 1);
        setEngine(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
        setEngine(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    } else {
        setEngine(RW_STATE_VERTEX_ALPHA, 0);
    }
    setEngine(RW_STATE_FOG_ENABLE, 0);
    // At the original size, nearest filtering keeps the pixels unchanged; linear smooths a scaled
    // image.
    setEngine(RW_STATE_TEXTURE_FILTER, p.scaled ? RW_FILTER_LINEAR : RW_FILTER_NEAREST);
    // Without clamping, linear filtering at the border could mix in texels from the opposite edge.
    setEngine(RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP);
    RwDxStates_SetRender(D3DRS_ZENABLE, 0);
    // The quad must show whichever way its corners wind, for example with a negative scaled width.
    RwDxStates_SetRender(D3DRS_CULLMODE, D3DCULL_NONE);
}

void quadVertices(const RwSurface* source, const Placement& p, RwDxIm2DVertex out[4]) {
    const RwSurface* top = source->parent;
    // Coordinates are fractions of the parent's size. In a parent of 256 by 128, a source at (64,
    // 32) of 64 by 64 gets u from 0.25 to 0.5 and v from 0.25 to 0.75.
    const float u0 = static_cast<float>(source->x) / static_cast<float>(top->width);
    const float v0 = static_cast<float>(source->y) / static_cast<float>(top->height);
    const float u1 = static_cast<float>(source->x + source->width) / static_cast<float>(top->width);
    const float v1 =
        static_cast<float>(source->y + source->height) / static_cast<float>(top->height);
    // Positions are relative to the context and leave out its x and y, which placedRect adds for
    // the copies.
    const auto x0 = static_cast<float>(p.x);
    const auto y0 = static_cast<float>(p.y);
    const auto x1 = static_cast<float>(p.x + p.width);
    const auto y1 = static_cast<float>(p.y + p.height);
    // Triangle strip order: top left, bottom left, top right, bottom right. The two triangles
    // share the middle two corners.
    out[0] = {x0, y0, 0.0f, 1.0f, 0xFFFFFFFFu, u0, v0};
    out[1] = {x0, y1, 0.0f, 1.0f, 0xFFFFFFFFu, u0, v1};
    out[2] = {x1, y0, 0.0f, 1.0f, 0xFFFFFFFFu, u1, v0};
    out[3] = {x1, y1, 0.0f, 1.0f, 0xFFFFFFFFu, u1, v1};
}

// A camera texture that could not be drawn into gets the back buffer's
// drawn rectangle copied in.
void copyDrawnRect(const RwSurface* context, const Placement& p) {
    IDirect3DSurface9* surface = RwDxSurface_GetPixelSurface(context->parent, 0);
    if (!surface) return;
    // The same rectangle serves as source and target, because the quad was drawn on the back
    // buffer at the position it has in the texture.
    const RECT rect = placedRect(context, p);
    RwDx.device->StretchRect(RwDx.backBuffer, &rect, surface, &rect, copyFilter(p.scaled));
    surface->Release();
}

int texturedQuad(RwSurface* source, RwSurface* context, const Placement& p) {
    const bool cameraTexture = RwDxSurface_TypeOf(context) == RW_SURFACE_CAMERA_TEXTURE;
    // Only a camera texture is tried as a render target of its own; a camera raster goes straight
    // to the back buffer.
    const bool bound = cameraTexture && RwDxDevice_SetRenderTargetRaster(0, context);
    if (!bound) RwDxDevice_SetRenderTarget(0, RwDx.backBuffer);
    // The quad does no depth test, and with no depth surface bound there is none that could be too
    // small for the target.
    RwDxDevice_SetDepthSurface(nullptr);
    const D3DVIEWPORT9 viewport = {static_cast<uint32_t>(context->x),
                                   static_cast<uint32_t>(context->y),
                                   static_cast<uint32_t>(context->width),
                                   static_cast<uint32_t>(context->height),
                                   0.0f,
                                   1.0f};
    RwDxDevice_SetViewport(&viewport);
    if (!RwDxDevice_EnsureScene()) {
        // Leave the device drawing where it drew before.
        RwDxDevice_BindBackBuffer();
        return 0;
    }
    RwDxIm2DVertex quad[4];
    quadVertices(source, p, quad);
    // Must come before applyQuadStates, or the quad's own values would be saved and put back.
    const SavedStates saved = saveStates();
    applyQuadStates(source, p);
    const int drawn = RwDxIm2D_Primitive(RW_PRIM_TRIANGLE_STRIP, quad, 4);
    restoreStates(saved);
    // With its own target bound, the image is already in the texture and the back buffer only has
    // to be bound again. Otherwise a camera texture still needs its pixels copied over.
    if (bound)
        RwDxDevice_BindBackBuffer();
    else if (cameraTexture)
        copyDrawnRect(context, p);
    return drawn;
}

// Takes the placement by value, so the size can be filled in here. A null source returns 0
// silently, while a missing context reports a fault.
int render(RwSurface* source, Placement p) {
    RwSurface* context = RwDxSurface_GetContextRaster();
    if (!source) return 0;
    if (!context) return refuseRender();
    if (!p.scaled) {
        p.width = source->width;
        p.height = source->height;
    }
    const uint32_t from = RwDxSurface_TypeOf(source);
    const uint32_t to = RwDxSurface_TypeOf(context);
    // A texture context is filled by a device copy and not by drawing. Source types other than
    // textures, cameras and depth are accepted without doing anything.
    if (RwDxSurface_IsTextureType(to)) {
        if (from == RW_SURFACE_DEPTH) return refuseRender();
        if (!RwDxSurface_IsTextureType(from) && !RwDxSurface_IsCameraType(from)) return 1;
        return deviceCopy(source, context, p) ? 1 : refuseRender();
    }
    if (!RwDxSurface_IsCameraType(to) || from == RW_SURFACE_DEPTH) return refuseRender();
    // A camera texture is itself a texture, so it can be drawn as a quad and blended; a plain
    // camera raster has to be copied.
    if (RwDxSurface_IsTextureType(from) || from == RW_SURFACE_CAMERA_TEXTURE)
        return texturedQuad(source, context, p);
    // A failed copy returns 0 here without the fault that the texture case above reports.
    if (from == RW_SURFACE_CAMERA) return deviceCopy(source, context, p) ? 1 : 0;
    return 1;
}

const int32_t* coordinates(void* argument) { return static_cast<const int32_t*>(argument); }

}  // namespace

int RwDxSurface_Render(void* source, void* position, int32_t) {
    if (!position) return 0;
    // Two int32 values, x and then y. The zero sizes below are replaced by the source's in render.
    const int32_t* at = coordinates(position);
    return render(static_cast<RwSurface*>(source), {at[0], at[1], 0, 0, false, true});
}

int RwDxSurface_RenderScaled(void* source, void* rect, int32_t) {
    if (!rect) return 0;
    const auto* r = static_cast<const RwRect*>(rect);
    // The rectangle gives the target position and size, so the source is stretched to fit it.
    return render(static_cast<RwSurface*>(source), {r->x, r->y, r->width, r->height, true, true});
}

int RwDxSurface_RenderUnblended(void* source, void* position, int32_t) {
    if (!position) return 0;
    const int32_t* at = coordinates(position);
    // Differs from RwDxSurface_Render only in the last flag, so the source's alpha is ignored when
    // it is drawn as a quad.
    return render(static_cast<RwSurface*>(source), {at[0], at[1], 0, 0, false, false});
}
