// Binding caches: render targets, depth surface, viewport, vertex format
// and declaration, shaders, index buffer and stream sources. A cache takes a new
// value only once the device accepted it, so it never claims a binding the
// device does not have.

#include <cstdint>
#include <cstring>

#include "engine/core/image/surface.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

// A cache value that no binding equals: the next set always reaches the device.
template <class T>
T* unknown() {
    // All bits set is not null, so code that tests a cached pointer for null sees an unknown
    // binding as occupied. It is a marker for comparison and must not be dereferenced or released.
    return reinterpret_cast<T*>(~uintptr_t{0});
}
constexpr uint32_t kUnknownFVF = 0xFFFFFFFFu;

struct StreamBinding {
    IDirect3DVertexBuffer9* buffer;
    uint32_t offset;
    uint32_t stride;
};

// The cache takes no references of its own, so a pointer here serves for comparison and does not
// keep the object alive. Surfaces and viewport are reset by RwDxDevice_ResetTargets and the rest
// by RwDxDevice_ResetBindings, so forgetting everything takes both calls.
struct Bindings {
    IDirect3DSurface9* targets[RW_DX_RENDER_TARGETS];
    IDirect3DSurface9* depth;
    uint32_t fvf;
    IDirect3DVertexDeclaration9* declaration;
    IDirect3DVertexShader9* vertexShader;
    IDirect3DPixelShader9* pixelShader;
    IDirect3DIndexBuffer9* indices;
    StreamBinding streams[RW_DX_STREAMS];
    bool viewportKnown;  // the device's viewport is `viewport`
    D3DVIEWPORT9 viewport;
};

Bindings gBind = {};

}  // namespace

// Unknown rather than null, since with null a later request to unbind would match the cache and
// not reach the device.
void RwDxDevice_ResetBindings() {
    gBind.fvf = kUnknownFVF;
    gBind.declaration = unknown<IDirect3DVertexDeclaration9>();
    gBind.vertexShader = unknown<IDirect3DVertexShader9>();
    gBind.pixelShader = unknown<IDirect3DPixelShader9>();
    gBind.indices = unknown<IDirect3DIndexBuffer9>();
    for (StreamBinding& s : gBind.streams) s = {unknown<IDirect3DVertexBuffer9>(), 0, 0};
}

void RwDxDevice_ForgetVertexShader() { gBind.vertexShader = unknown<IDirect3DVertexShader9>(); }

// Null stands for nothing bound: the next non-null surface reaches the device, while a request for
// null counts as already done.
void RwDxDevice_ResetTargets() {
    for (IDirect3DSurface9*& target : gBind.targets) target = nullptr;
    gBind.depth = nullptr;
    gBind.viewportKnown = false;
}

void RwDxDevice_ForgetViewport() { gBind.viewportKnown = false; }

// Compares the whole structure byte by byte. After a refused call viewportKnown is false, so the
// stored copy is ignored and the same viewport is tried again next time.
int RwDxDevice_SetViewport(const D3DVIEWPORT9* viewport) {
    if (gBind.viewportKnown && std::memcmp(&gBind.viewport, viewport, sizeof *viewport) == 0)
        return 1;
    gBind.viewportKnown = SUCCEEDED(RwDx.device->SetViewport(viewport));
    gBind.viewport = *viewport;
    return gBind.viewportKnown;
}

int RwDxDevice_SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) {
    if (index >= RW_DX_RENDER_TARGETS) return 0;
    if (gBind.targets[index] == surface) return 1;
    // A new first target also resets the device's viewport to its size.
    if (index == 0) gBind.viewportKnown = false;
    if (FAILED(RwDx.device->SetRenderTarget(index, surface))) return 0;
    gBind.targets[index] = surface;
    return 1;
}

int RwDxDevice_SetRenderTargetRaster(uint32_t index, RwSurface* raster) {
    if (!raster) return RwDxDevice_SetRenderTarget(index, nullptr);
    // Goes through the parent, so a sub-raster selects its parent's whole level 0 as the target.
    IDirect3DSurface9* surface = RwDxSurface_GetLevelSurface(RwDxSurface_Ext(raster->parent), 0);
    if (!surface) return 0;
    const int result = RwDxDevice_SetRenderTarget(index, surface);
    // Drops the reference obtained above whether or not the bind worked; the device holds its own
    // while the surface is bound.
    surface->Release();
    return result;
}

void RwDxDevice_SetDepthSurface(IDirect3DSurface9* surface) {
    if (gBind.depth == surface) return;
    if (SUCCEEDED(RwDx.device->SetDepthStencilSurface(surface))) gBind.depth = surface;
}

void RwDxDevice_BindBackBuffer() {
    RwDxDevice_SetRenderTarget(0, RwDx.backBuffer);
    RwDxDevice_SetDepthSurface(RwDx.depthSurface);
}

int RwDxDevice_SetFVF(uint32_t fvf) {
    if (gBind.fvf == fvf) return 1;
    // An FVF and a vertex declaration replace each other in Direct3D 9, so each setter makes the
    // other's cached value unknown. Otherwise declaration A, then an FVF, then A again would skip
    // the last call and draw with the FVF.
    gBind.declaration = unknown<IDirect3DVertexDeclaration9>();
    const bool ok = SUCCEEDED(RwDx.device->SetFVF(fvf));
    gBind.fvf = ok ? fvf : kUnknownFVF;
    return ok;
}

int RwDxDevice_SetVertexDecl(IDirect3DVertexDeclaration9* declaration) {
    if (gBind.declaration == declaration) return 1;
    const bool ok = SUCCEEDED(RwDx.device->SetVertexDeclaration(declaration));
    gBind.declaration = ok ? declaration : unknown<IDirect3DVertexDeclaration9>();
    gBind.fvf = kUnknownFVF;
    return ok;
}

int RwDxDevice_SetVertexShader(IDirect3DVertexShader9* shader) {
    if (gBind.vertexShader == shader) return 1;
    const bool ok = SUCCEEDED(RwDx.device->SetVertexShader(shader));
    gBind.vertexShader = ok ? shader : unknown<IDirect3DVertexShader9>();
    return ok;
}

int RwDxDevice_SetPixelShader(IDirect3DPixelShader9* shader) {
    if (gBind.pixelShader == shader) return 1;
    const bool ok = SUCCEEDED(RwDx.device->SetPixelShader(shader));
    gBind.pixelShader = ok ? shader : unknown<IDirect3DPixelShader9>();
    return ok;
}

int RwDxDevice_BindStream(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                          uint32_t stride) {
    if (stream >= RW_DX_STREAMS) return 0;
    StreamBinding& s = gBind.streams[stream];
    if (s.buffer == buffer && s.offset == offset && s.stride == stride) return 1;
    if (FAILED(RwDx.device->SetStreamSource(stream, buffer, offset, stride))) {
        // Offset and stride can stay as they are: the unknown buffer alone makes the next
        // comparison fail.
        s.buffer = unknown<IDirect3DVertexBuffer9>();
        return 0;
    }
    s = {buffer, offset, stride};
    return 1;
}

// Sets streams 0 and 1 and leaves higher ones alone. A record without a buffer unbinds its stream
// unless the cache already shows null; the unknown value is not null, so after a reset the unbind
// is sent.
void RwDxDevice_BindStreams(const RwDxStreamRecord* records, int32_t useOffsets) {
    for (uint32_t stream = 0; stream < 2; ++stream) {
        const RwDxStreamRecord& record = records[stream];
        if (record.buffer)
            RwDxDevice_BindStream(stream, record.buffer, useOffsets ? record.offset : 0,
                                  record.stride);
        else if (gBind.streams[stream].buffer)
            RwDxDevice_BindStream(stream, nullptr, 0, 0);
    }
}

void RwDxDevice_SetIndices(IDirect3DIndexBuffer9* buffer) {
    if (gBind.indices == buffer) return;
    if (SUCCEEDED(RwDx.device->SetIndices(buffer))) gBind.indices = buffer;
}

void RwDxDevice_UnbindIndices(IDirect3DIndexBuffer9* buffer) {
    // Acts only when this very buffer is the cached one, so a call for another buffer leaves the
    // binding alone.
    if (buffer && RwDx.device && gBind.indices == buffer) RwDxDevice_SetIndices(nullptr);
}

HRESULT RwDxDevice_DrawIndexed(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex,
                               uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) {
    // The flush has to precede the draw, so that render states still held back apply to this
    // primitive.
    RwDxStates_Flush();
    return RwDx.device->DrawIndexedPrimitive(type, baseVertex, minIndex, vertexCount, startIndex,
                                             primitiveCount);
}

HRESULT RwDxDevice_Draw(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) {
    RwDxStates_Flush();
    return RwDx.device->DrawPrimitive(type, startVertex, primitiveCount);
}
