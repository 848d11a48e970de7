/*
 * Draws screen-space lines, triangles and primitives by copying the caller's vertices into dynamic
 * buffers. Each draw entry checks its arguments, then the vertices are locked, copied with the
 * raster offset added and unlocked before device state is set and the draw issued. Vertices go to
 * an own buffer when there is one and they fit, otherwise to the shared dynamic slots. The
 * buffers, their fill positions and the declaration live in gIm2D, which Open must fill before a
 * draw is accepted and Close empties.
 */
#include "engine/d3d9/im2d.h"

#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/immediate_setup.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_buffers.h"

using namespace d3d9;

namespace {

constexpr uint32_t kStride = sizeof(RwDxIm2DVertex);
// 262144 bytes hold 9362 vertices of 28 bytes with 8 bytes left over, which is where
// RW_DX_IM2D_OWN_VERTICES comes from; change them together.
constexpr uint32_t kOwnBufferBytes = 0x40000;
constexpr uint32_t kOwnBufferTextureMemory = 0x800000;
constexpr uint32_t kIm2DUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC | D3DUSAGE_DONOTCLIP;
// Appending promises the device that vertices still being drawn are not touched, so it need not
// wait. Discarding gives up the old contents and starts on fresh memory.
constexpr uint32_t kIm2DAppendFlags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
constexpr uint32_t kIm2DDiscardFlags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;

// POSITIONT marks positions as already transformed. The offsets 0, 16 and 20 must follow the
// fields of RwDxIm2DVertex.
constexpr D3DVERTEXELEMENT9 kElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END,
};

struct Im2D {
    // Only on devices without hardware transform and lighting with plenty
    // of memory; otherwise the shared dynamic slots serve.
    IDirect3DVertexBuffer9* own;
    // Counted in vertices, not bytes: the first free place in the own buffer.
    uint32_t used;
    // Also tells whether the module is open, as isOpen tests this pointer.
    IDirect3DIndexBuffer9* indices;
    uint32_t indicesUsed;
    IDirect3DVertexDeclaration9* declaration;
};

Im2D gIm2D = {};

// Locked room for vertices in some vertex buffer.
struct VertexSpace {
    IDirect3DVertexBuffer9* buffer;
    RwDxIm2DVertex* data;
    uint32_t start;
};

bool wantsOwnBuffer() {
    return !(RwDx.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) &&
           RwDx.device->GetAvailableTextureMem() > kOwnBufferTextureMemory;
}

// The own buffer cannot hold more than its vertex count at once: larger
// primitives go to the shared slots.
bool lockVertices(uint32_t count, VertexSpace* space) {
    void* data = nullptr;
    if (gIm2D.own && count <= RW_DX_IM2D_OWN_VERTICES) {
        // With 9000 vertices used, 300 more fit and start at 9000; 400 more would reach 9400, so
        // they start again at 0 with a discarding lock.
        const bool fits = gIm2D.used + count <= RW_DX_IM2D_OWN_VERTICES;
        const uint32_t start = fits ? gIm2D.used : 0;
        if (FAILED(gIm2D.own->Lock(start * kStride, count * kStride, &data,
                                   fits ? kIm2DAppendFlags : kIm2DDiscardFlags)))
            return false;
        // Moved on only after a successful lock, so a failed one uses up no room.
        gIm2D.used = start + count;
        *space = {gIm2D.own, static_cast<RwDxIm2DVertex*>(data), start};
        return true;
    }
    IDirect3DVertexBuffer9* buffer = nullptr;
    uint32_t base = 0;
    // The base comes back in vertices, like start above, so draws treat both kinds of buffer
    // alike.
    if (!RwDxBuffers_LockDynamic(kStride, count, &buffer, &data, &base)) return false;
    *space = {buffer, static_cast<RwDxIm2DVertex*>(data), base};
    return true;
}

// The raster the vertices are relative to: the current camera's frame
// buffer, or outside a camera update the current drawing context.
void rasterOffset(float* dx, float* dy) {
    const RwSurface* raster =
        RwDx.currentCamera ? RwDx.currentCamera->frameBuffer : RwSurface_GetContext();
    *dx = raster ? static_cast<float>(raster->x) : 0.0f;
    *dy = raster ? static_cast<float>(raster->y) : 0.0f;
}

// count vertices into the locked space: in order, or those the indices pick.
void writeIm2DVertices(RwDxIm2DVertex* out, const RwDxIm2DVertex* vertices, const uint16_t* pick,
                       uint32_t count) {
    float dx, dy;
    rasterOffset(&dx, &dy);
    for (uint32_t i = 0; i < count; ++i) {
        // The vertex is copied before it is shifted, so the caller's array stays unchanged and may
        // be drawn again.
        out[i] = vertices[pick ? pick[i] : i];
        out[i].x += dx;
        out[i].y += dy;
    }
}

void setUpIm2D(IDirect3DVertexBuffer9* buffer) {
    RwDxDevice_SetVertexDecl(gIm2D.declaration);
    RwDxDevice_SetVertexShader(nullptr);
    RwDxDevice_SetPixelShader(nullptr);
    // The positions are already in screen space, so clipping and lighting by the device are turned
    // off.
    RwDxStates_SetRender(D3DRS_CLIPPING, 0);
    RwDxStates_SetRender(D3DRS_LIGHTING, 0);
    RwDxImmediate_SetStage0(RwDxStates_GetStageRaster(0) != nullptr);
    // Bound at offset 0 because the place of the vertices within the buffer is passed to the draw
    // call as the start or base vertex.
    RwDxDevice_BindStream(0, buffer, 0, kStride);
}

bool copyIntoSpace(const RwDxIm2DVertex* vertices, const uint16_t* pick, uint32_t count,
                   VertexSpace* space) {
    if (!lockVertices(count, space)) return false;
    writeIm2DVertices(space->data, vertices, pick, count);
    // The buffer has to be unlocked before it is drawn from.
    space->buffer->Unlock();
    return true;
}

int drawVertices(D3DPRIMITIVETYPE type, uint32_t primitives, const RwDxIm2DVertex* vertices,
                 const uint16_t* pick, uint32_t count) {
    VertexSpace space;
    if (!copyIntoSpace(vertices, pick, count, &space)) return 0;
    setUpIm2D(space.buffer);
    return SUCCEEDED(RwDxDevice_Draw(type, space.start, primitives));
}

int drawIm2DIndexed(D3DPRIMITIVETYPE type, uint32_t primitives, const RwDxIm2DVertex* vertices,
                    uint32_t count, const uint16_t* indices, uint32_t indexCount) {
    // More indices than the whole index buffer holds could never be appended, so the draw is
    // refused before any vertex room is taken.
    if (indexCount > RW_DX_IM2D_INDICES) return 0;
    VertexSpace space;
    uint32_t startIndex = 0;
    // Vertices are copied first. If the indices then fail, the draw is dropped and the vertex room
    // just stays used until the buffer wraps.
    if (!copyIntoSpace(vertices, nullptr, count, &space) ||
        !RwDxImmediate_AppendIndices(gIm2D.indices, RW_DX_IM2D_INDICES, &gIm2D.indicesUsed, indices,
                                     indexCount, &startIndex))
        return 0;
    setUpIm2D(space.buffer);
    RwDxDevice_SetIndices(gIm2D.indices);
    // The base vertex moves the caller's indices to where the vertices landed, so they are stored
    // without rebasing.
    return SUCCEEDED(RwDxDevice_DrawIndexed(type, static_cast<int32_t>(space.start), 0, count,
                                            startIndex, primitives));
}

bool isOpen() { return gIm2D.indices != nullptr; }

bool im2DIndicesInRange(const uint16_t* indices, uint32_t indexCount, int32_t count) {
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= count) return false;
    return true;
}

}  // namespace

int RwDxIm2D_Open() {
    Im2D& g = gIm2D;
    // Clears the record without releasing anything, so Close must have run before a second Open.
    g = {};
    // Failing to get the own buffer is no error: lockVertices falls back to the shared slots when
    // it is null.
    if (wantsOwnBuffer() && FAILED(RwDx.device->CreateVertexBuffer(
                                kOwnBufferBytes, kIm2DUsage, 0, D3DPOOL_DEFAULT, &g.own, nullptr)))
        g.own = nullptr;
    if (FAILED(RwDx.device->CreateIndexBuffer(RW_DX_IM2D_INDICES * 2, kIm2DUsage, D3DFMT_INDEX16,
                                              D3DPOOL_DEFAULT, &g.indices, nullptr)) ||
        !RwDxDevice_GetVertexDecl(kElements, &g.declaration)) {
        // Close copes with a half-finished Open by testing each pointer, and leaves isOpen false.
        RwDxIm2D_Close();
        return 0;
    }
    return 1;
}

void RwDxIm2D_Close() {
    Im2D& g = gIm2D;
    if (g.declaration) RwDxDevice_ReleaseVertexDecl(g.declaration);
    if (g.own) g.own->Release();
    if (g.indices) g.indices->Release();
    // Default-pool buffers must be gone before a device reset. Clearing the pointers makes the
    // draw entries refuse work and a second Close do nothing.
    g = {};
}

int RwDxIm2D_Line(const RwDxIm2DVertex* vertices, int32_t count, int32_t a, int32_t b) {
    if (!isOpen() || !vertices || a < 0 || b < 0 || a >= count || b >= count) return 0;
    // Just the two picked vertices are copied, however long the caller's array is.
    const uint16_t pick[] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b)};
    return drawVertices(D3DPT_LINELIST, 1, vertices, pick, 2);
}

int RwDxIm2D_Triangle(const RwDxIm2DVertex* vertices, int32_t count, int32_t a, int32_t b,
                      int32_t c) {
    if (!isOpen() || !vertices || a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count)
        return 0;
    const uint16_t pick[] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b),
                             static_cast<uint16_t>(c)};
    return drawVertices(D3DPT_TRIANGLELIST, 1, vertices, pick, 3);
}

int RwDxIm2D_Primitive(int32_t type, const RwDxIm2DVertex* vertices, int32_t count) {
    const D3DPRIMITIVETYPE deviceType = RwDxImmediate_DeviceType(type);
    if (!isOpen() || !vertices || count <= 0 || !deviceType) return 0;
    const auto n = static_cast<uint32_t>(count);
    const uint32_t primitives = RwDxImmediate_PrimitiveCount(type, n);
    // A count too small for one primitive answers 0, like a failed draw.
    return primitives ? drawVertices(deviceType, primitives, vertices, nullptr, n) : 0;
}

int RwDxIm2D_IndexedPrimitive(int32_t type, const RwDxIm2DVertex* vertices, int32_t count,
                              const uint16_t* indices, int32_t indexCount) {
    const D3DPRIMITIVETYPE deviceType = RwDxImmediate_DeviceType(type);
    if (!isOpen() || !vertices || !indices || count <= 0 || indexCount <= 0 || !deviceType)
        return 0;
    const auto n = static_cast<uint32_t>(indexCount);
    const uint32_t primitives = RwDxImmediate_PrimitiveCount(type, n);
    // Checked for both paths below, since one reads the vertices through these indices on the CPU
    // and the other lets the device do it.
    if (!primitives || !im2DIndicesInRange(indices, n, count)) return 0;
    // Few vertices used by many indices go through the index buffer; otherwise
    // the picked vertices are written out in index order.
    if (count < indexCount)
        return drawIm2DIndexed(deviceType, primitives, vertices, static_cast<uint32_t>(count),
                               indices, n);
    // Reached when there are at least as many vertices as indices: 6 indices into 100 vertices
    // copy 6 vertices instead of 100.
    return drawVertices(deviceType, primitives, vertices, indices, n);
}
