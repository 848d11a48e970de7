// Surface copies and fills, render targets, viewport and clears of the recording device.
#include "platform/d3d9/recording/recording_device.h"

#include <algorithm>

#include "platform/d3d9/pixel_codec.h"
#include "platform/d3d9/surface_copy.h"
#include "platform/d3d9/target_rules.h"

namespace d3d9 {

namespace {

// The cast is unchecked, so a surface handed in must really be a MemSurface; a null pointer stays
// null and goes on to the rules as such.
MemSurface* AsMem(IDirect3DSurface9* surface) { return static_cast<MemSurface*>(surface); }

}  // namespace

// The rules run before either surface is dereferenced, and pixels move only if they accept the
// call. The line is logged either way, so hr holds the rules' refusal or, past them, the copy's
// own result.
HRESULT RecordingDevice::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect,
                                       IDirect3DSurface9* dest, const POINT* destPoint) {
    MemSurface* from = AsMem(source);
    MemSurface* to = AsMem(dest);
    HRESULT hr = TargetRules_UpdateSurface(*this, from, to);
    if (SUCCEEDED(hr)) {
        // The raster hears of the read and the write before Surface_Copy touches either surface;
        // keep that order when adding steps.
        raster_.Reading(*from);
        raster_.Writing(*to);
        const RECT area = sourceRect != nullptr ? *sourceRect : Surface_FullRect(from->Shape());
        // A null source rectangle stands for the whole source and a null point for the top left
        // corner, so a call with both null copies the full surface to 0,0.
        hr = Surface_Copy(*from, area, *to, destPoint != nullptr ? *destPoint : POINT{0, 0});
    }
    LogLine line("UpdateSurface");
    line.Object(from).Rect(sourceRect).Object(to);
    // The log keeps a null point apart from an explicit 0,0, although the copy treats the two
    // alike.
    if (destPoint == nullptr)
        line.Word("null");
    else
        line.Word(std::to_string(destPoint->x) + ',' + std::to_string(destPoint->y));
    line.Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                             IDirect3DSurface9* dest) {
    MemSurface* from = AsMem(renderTarget);
    MemSurface* to = AsMem(dest);
    HRESULT hr = TargetRules_RenderTargetData(*this, from, to);
    if (SUCCEEDED(hr)) {
        raster_.Reading(*from);
        raster_.Writing(*to);
        hr = Surface_Copy(*from, Surface_FullRect(from->Shape()), *to, {0, 0});
    }
    LogLine line("GetRenderTargetData");
    line.Object(from).Object(to).Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                                     IDirect3DSurface9* dest, const RECT* destRect,
                                     D3DTEXTUREFILTERTYPE filter) {
    MemSurface* from = AsMem(source);
    MemSurface* to = AsMem(dest);
    HRESULT hr = TargetRules_StretchRect(*this, from, sourceRect, to, destRect, filter);
    if (SUCCEEDED(hr)) {
        raster_.Reading(*from);
        raster_.Writing(*to);
        // Every filter samples the nearest source pixel here.
        hr = Surface_Stretch(*from,
                             sourceRect != nullptr ? *sourceRect : Surface_FullRect(from->Shape()),
                             *to, destRect != nullptr ? *destRect : Surface_FullRect(to->Shape()));
    }
    LogLine line("StretchRect");
    // Rectangles are logged as the caller passed them, not as the full-surface ones put in for
    // null.
    line.Object(from).Rect(sourceRect).Object(to).Rect(destRect).Num(filter).Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::ColorFill(IDirect3DSurface9* surface, const RECT* rect, uint32_t color) {
    MemSurface* target = AsMem(surface);
    HRESULT hr = TargetRules_ColorFill(*this, target, rect);
    if (SUCCEEDED(hr)) raster_.Writing(*target);
    if (SUCCEEDED(hr))
        hr = Surface_Fill(*target, rect != nullptr ? *rect : Surface_FullRect(target->Shape()),
                          color);
    LogLine line("ColorFill");
    line.Object(target).Rect(rect).Hex(color).Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    MemSurface* target = AsMem(surface);
    const HRESULT hr = TargetRules_RenderTarget(caps_, *this, index, target);
    if (SUCCEEDED(hr)) {
        // Only index 0 touches the viewport: a 640 by 480 target gives 0, 0, 640, 480 with depth 0
        // to 1, replacing whatever SetViewport had stored. The target's shape is read for that, so
        // the rules must refuse a null target at index 0.
        bindings_.SetRenderTarget(index, target);
        // A new first target brings a viewport covering all of it.
        if (index == 0)
            bindings_.SetViewport(
                {0, 0, target->Shape().width, target->Shape().height, 0.0f, 1.0f});
    }
    LogLine line("SetRenderTarget");
    line.Num(index).Object(target).Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) {
    return bindings_.HandOutRenderTarget(index, surface);
}

HRESULT RecordingDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
    MemSurface* depth = AsMem(surface);
    const HRESULT hr = TargetRules_DepthStencil(*this, depth);
    // A refused surface leaves the earlier binding in place.
    if (SUCCEEDED(hr)) bindings_.SetDepthStencil(depth);
    LogLine line("SetDepthStencilSurface");
    line.Object(depth).Result(hr);
    Log(line);
    return hr;
}

HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
    return bindings_.HandOutDepthStencil(surface);
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9* viewport) {
    return bindings_.HandOutViewport(viewport);
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    // Null is turned away first because the log line below reads the viewport's fields, so this
    // path returns without logging.
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    const HRESULT hr = TargetRules_Viewport(bindings_, viewport);
    if (SUCCEEDED(hr)) bindings_.SetViewport(*viewport);
    LogLine line("SetViewport");
    line.Num(viewport->X)
        .Num(viewport->Y)
        .Num(viewport->Width)
        .Num(viewport->Height)
        .Float(viewport->MinZ)
        .Float(viewport->MaxZ)
        .Result(hr);
    Log(line);
    return hr;
}

// Colour and depth are cut to their own surfaces separately, as the two may differ in size. An
// unbound surface, or a colour format without a codec, is passed over without an error, so Clear
// still reports what the rules said.
void RecordingDevice::ClearRect(const RECT& area, uint32_t flags, uint32_t color, float z,
                                uint32_t stencil) {
    MemSurface* target = bindings_.RenderTarget(0);
    if ((flags & D3DCLEAR_TARGET) && target != nullptr && Pixel_HasCodec(target->Shape().format)) {
        const RECT part = Rect_Intersect(area, Surface_FullRect(target->Shape()));
        if (!Rect_IsEmpty(part)) raster_.Clear(*target, part, color);
    }
    MemSurface* depth = bindings_.DepthStencil();
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && depth != nullptr) {
        const RECT part = Rect_Intersect(area, Surface_FullRect(depth->Shape()));
        uint32_t mask = 0;
        // Depth and stencil go into one value, and the mask that comes back with it goes on to the
        // fill, so clearing both takes a single pass over the surface.
        const uint32_t value =
            Depth_Pack(depth->Shape().format, z, stencil, (flags & D3DCLEAR_ZBUFFER) != 0,
                       (flags & D3DCLEAR_STENCIL) != 0, &mask);
        if (!Rect_IsEmpty(part)) Surface_FillDepth(*depth, part, value, mask);
    }
}

HRESULT RecordingDevice::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color,
                               float z, uint32_t stencil) {
    const HRESULT hr = TargetRules_Clear(bindings_, count, rects, flags);
    if (SUCCEEDED(hr)) {
        const D3DVIEWPORT9& view = bindings_.Viewport();
        // Corner and size become edges: X 100 with Width 200 gives 100 to 300. No clear reaches
        // outside this rectangle.
        const RECT viewRect = {static_cast<int32_t>(view.X), static_cast<int32_t>(view.Y),
                               static_cast<int32_t>(view.X + view.Width),
                               static_cast<int32_t>(view.Y + view.Height)};
        // No rectangles means the whole viewport. Otherwise the loop clears each one's overlap
        // with it: in a viewport from 100 to 300, a rectangle from 0 to 150 clears 100 to 150.
        if (count == 0) ClearRect(viewRect, flags, color, z, stencil);
        for (uint32_t i = 0; i < count; ++i)
            ClearRect(
                Rect_Intersect({rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2}, viewRect),
                flags, color, z, stencil);
    }
    LogLine line("Clear");
    line.Num(count);
    // The line is written after a refusal too, when count may be above zero with rects null, so
    // the pointer is tested here.
    for (uint32_t i = 0; rects != nullptr && i < count; ++i) {
        const RECT rect = {rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2};
        line.Rect(&rect);
    }
    line.Hex(flags).Hex(color).Float(z).Num(stencil).Result(hr);
    Log(line);
    return hr;
}

}  // namespace d3d9
