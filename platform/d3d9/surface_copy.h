// Copies, stretches and fills between system-memory surfaces, on their real bytes.
// Rectangles are checked here; a failure leaves the destination untouched.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/memory_surface.h"

namespace d3d9 {

// The part of `area` inside `bounds`; empty (left >= right) when they do not meet.
inline RECT Rect_Intersect(const RECT& area, const RECT& bounds) {
    return {area.left > bounds.left ? area.left : bounds.left,
            area.top > bounds.top ? area.top : bounds.top,
            area.right < bounds.right ? area.right : bounds.right,
            area.bottom < bounds.bottom ? area.bottom : bounds.bottom};
}

inline bool Rect_IsEmpty(const RECT& rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

// Hands a device-held surface to a caller with a reference of its own.
inline HRESULT Surface_HandOut(MemSurface* surface, IDirect3DSurface9** out) {
    if (surface == nullptr) return D3DERR_NOTFOUND;
    surface->AddRef();
    *out = surface;
    return D3D_OK;
}

// Copies `sourceRect` of source to `destPoint` of dest unchanged; the formats must match
// (DXT rectangles and points on block boundaries).
HRESULT Surface_Copy(const MemSurface& source, const RECT& sourceRect, MemSurface& dest,
                     const POINT& destPoint);
// Copies `sourceRect` to `destRect` with point sampling, converting between the colour
// formats that have a codec. Equal rectangle sizes of one format copy bytes unchanged.
HRESULT Surface_Stretch(const MemSurface& source, const RECT& sourceRect, MemSurface& dest,
                        const RECT& destRect);
// Fills `rect` with the A8R8G8B8 colour reduced to the surface's format.
HRESULT Surface_Fill(MemSurface& dest, const RECT& rect, uint32_t argb);
// Sets the `mask` bits of every depth word in `rect` to those of `value`.
void Surface_FillDepth(MemSurface& dest, const RECT& rect, uint32_t value, uint32_t mask);

}  // namespace d3d9
