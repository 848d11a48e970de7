/*
 * Checks the arguments of device calls against the surfaces and bindings involved and turns the
 * outcome into a result code, without changing any state. Two kinds of input feed the rules:
 * surfaces passed by the caller, which must first prove to belong to the given host, and surfaces
 * already bound, read through the bindings object. Small shared predicates cover ownership,
 * transfer pairs and optional rectangles. Conditions are ordered so that null and ownership tests
 * run before a surface is dereferenced.
 */
#include "platform/d3d9/target_rules.h"

#include "platform/d3d9/format_info.h"

namespace d3d9 {

namespace {

// Ownership is identity of the host object, compared by address. Null counts as not owned, so
// rules that accept an empty slot test for null before asking.
bool Owned(const ResourceHost& device, const MemSurface* surface) {
    return surface != nullptr && &surface->Host() == &device;
}

// Two surfaces of this device, neither locked, not one and the same.
bool TransferPair(const ResourceHost& device, const MemSurface* source, const MemSurface* dest) {
    // Both ownership tests come first because they also rule out null, which the Locked calls rely
    // on.
    return Owned(device, source) && Owned(device, dest) && source != dest && !source->Locked() &&
           !dest->Locked();
}

// A null rectangle stands for the whole surface and passes.
bool RectInside(const MemSurface& surface, const RECT* rect) {
    return rect == nullptr || Surface_RectFits(surface.Shape(), *rect);
}

}  // namespace

HRESULT TargetRules_RenderTarget(const D3DCAPS9& caps, const ResourceHost& device, uint32_t index,
                                 const MemSurface* surface) {
    // Both limits apply to an empty slot too: with NumSimultaneousRTs at 1, index 1 is refused
    // even for a null surface.
    if (index >= kRenderTargetCount || index >= caps.NumSimultaneousRTs ||
        (index == 0 && surface == nullptr))
        return D3DERR_INVALIDCALL;
    // Null gets this far only for an index above 0, where it is accepted.
    if (surface != nullptr &&
        (!Owned(device, surface) || !(surface->Shape().usage & D3DUSAGE_RENDERTARGET)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT TargetRules_DepthStencil(const ResourceHost& device, const MemSurface* surface) {
    // Null is accepted, so a device may go without a depth surface.
    if (surface != nullptr &&
        (!Owned(device, surface) || !(surface->Shape().usage & D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT TargetRules_Viewport(const DeviceBindings& bindings, const D3DVIEWPORT9* viewport) {
    const MemSurface* target = bindings.RenderTarget(0);
    if (viewport == nullptr || target == nullptr) return D3DERR_INVALIDCALL;
    // The sums are 64-bit because 32-bit ones could wrap: X = 0xFFFFFFFF with Width = 2 would give
    // 1 and look as if it fitted.
    const uint64_t right = uint64_t{viewport->X} + viewport->Width,
                   bottom = uint64_t{viewport->Y} + viewport->Height;
    // The depth range is stated as what must hold and then negated, so a NaN in MinZ or MaxZ fails
    // as well. MinZ equal to MaxZ is allowed.
    if (viewport->Width == 0 || viewport->Height == 0 || right > target->Shape().width ||
        bottom > target->Shape().height ||
        !(viewport->MinZ >= 0.0f && viewport->MinZ <= viewport->MaxZ && viewport->MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT TargetRules_Clear(const DeviceBindings& bindings, uint32_t count, const D3DRECT* rects,
                          uint32_t flags) {
    const MemSurface* depth = bindings.DepthStencil();
    // A zero count passes with or without a rectangle pointer. In the stencil test the null check
    // must precede the format lookup.
    if ((count != 0 && rects == nullptr) ||
        (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) ||
        ((flags & D3DCLEAR_TARGET) && bindings.RenderTarget(0) == nullptr) ||
        ((flags & D3DCLEAR_ZBUFFER) && depth == nullptr) ||
        ((flags & D3DCLEAR_STENCIL) &&
         (depth == nullptr || !Format_HasStencil(depth->Shape().format))))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT TargetRules_UpdateSurface(const ResourceHost& device, const MemSurface* source,
                                  const MemSurface* dest) {
    // Formats and rectangles are checked by the copy itself, which both backends make.
    if (!TransferPair(device, source, dest) || Format_IsDepth(source->Shape().format))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT TargetRules_RenderTargetData(const ResourceHost& device, const MemSurface* source,
                                     const MemSurface* dest) {
    if (!TransferPair(device, source, dest)) return D3DERR_INVALIDCALL;
    const SurfaceShape& from = source->Shape();
    const SurfaceShape& to = dest->Shape();
    if (from.pool != D3DPOOL_DEFAULT || to.pool != D3DPOOL_SYSTEMMEM || from.width != to.width ||
        from.height != to.height || from.format != to.format)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT TargetRules_StretchRect(const ResourceHost& device, const MemSurface* source,
                                const RECT* sourceRect, const MemSurface* dest,
                                const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    // The pair test goes first, as the later conditions dereference both surfaces. The filter
    // comparison lets through none, point and linear.
    if (!TransferPair(device, source, dest) || filter > D3DTEXF_LINEAR ||
        source->Shape().pool != D3DPOOL_DEFAULT || dest->Shape().pool != D3DPOOL_DEFAULT ||
        Format_IsDepth(source->Shape().format) != Format_IsDepth(dest->Shape().format) ||
        !RectInside(*source, sourceRect) || !RectInside(*dest, destRect))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT TargetRules_ColorFill(const ResourceHost& device, const MemSurface* surface,
                              const RECT* rect) {
    if (!Owned(device, surface) || surface->Locked() || surface->Shape().pool != D3DPOOL_DEFAULT ||
        Format_IsDepth(surface->Shape().format) || Format_IsCompressed(surface->Shape().format) ||
        !RectInside(*surface, rect))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

}  // namespace d3d9
