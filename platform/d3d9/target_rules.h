// What the interface refuses of render targets, the viewport, clears, surface copies and
// fills. Surfaces are the device's own: one made by another device is refused. Each
// answers D3D_OK or D3DERR_INVALIDCALL; the backend then does the work its own way.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/device_bindings.h"
#include "platform/d3d9/memory_surface.h"
#include "platform/d3d9/resource_host.h"

namespace d3d9 {

// As many targets as the caps say; target 0 is never empty; a target is a
// render-target surface.
HRESULT TargetRules_RenderTarget(const D3DCAPS9& caps, const ResourceHost& device, uint32_t index,
                                 const MemSurface* surface);
HRESULT TargetRules_DepthStencil(const ResourceHost& device, const MemSurface* surface);
// Inside render target 0, of some size, depths within 0 .. 1 in order.
HRESULT TargetRules_Viewport(const DeviceBindings& bindings, const D3DVIEWPORT9* viewport);
// Known flags, each with the surface it clears (stencil only with stencil bits).
HRESULT TargetRules_Clear(const DeviceBindings& bindings, uint32_t count, const D3DRECT* rects,
                          uint32_t flags);
// Colour surfaces only; pools are not asked about, as the driver copies between
// textures of any pool.
HRESULT TargetRules_UpdateSurface(const ResourceHost& device, const MemSurface* source,
                                  const MemSurface* dest);
// A default-pool surface into a system-memory surface of its size and format.
HRESULT TargetRules_RenderTargetData(const ResourceHost& device, const MemSurface* source,
                                     const MemSurface* dest);
// Between default-pool surfaces of the same kind (colour or depth), point or linear
// filtering, both rectangles inside.
HRESULT TargetRules_StretchRect(const ResourceHost& device, const MemSurface* source,
                                const RECT* sourceRect, const MemSurface* dest,
                                const RECT* destRect, D3DTEXTUREFILTERTYPE filter);
// A default-pool colour surface that is not compressed, the rectangle inside.
HRESULT TargetRules_ColorFill(const ResourceHost& device, const MemSurface* surface,
                              const RECT* rect);

}  // namespace d3d9
