/*
 * Supplies the two pipeline nodes that draw immediate-mode 3D, and the device objects they need.
 * The instance node only remembers the batch in gIm3D; each later run of the submit node draws one
 * packet from that batch. Submitting sets the render state, then tries dynamic vertex buffers,
 * with the vertices either written out in index order or kept whole beside an index buffer. If
 * that fails it draws straight from the caller's memory. Install hands the nodes and the open and
 * close functions to the engine.
 */
#include "engine/d3d9/im3d_nodes.h"

#include <cstring>
#include <initializer_list>

#include "engine/core/im3d.h"
#include "engine/core/render_pipe.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/immediate_setup.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_buffers.h"

using namespace d3d9;

namespace {

constexpr uint32_t kUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
// The step between the caller's own vertices, needed only when drawing from their memory.
constexpr uint32_t kFullStride = sizeof(RwInstantVertex);

// The device forms of the caller's vertices.
struct PlainVertex {
    float x, y, z;
    uint32_t colour;
};
struct TexturedVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// The sizes serve as strides, and the declarations below rely on the same packing, so padding
// would shift every vertex after the first.
static_assert(sizeof(PlainVertex) == 16 && sizeof(TexturedVertex) == 24);

// Describes RwInstantVertex as it lies in the caller's memory, normal included, for the fallback
// draws. The two shorter layouts below match TexturedVertex and PlainVertex.
constexpr D3DVERTEXELEMENT9 kFullElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END,
};
constexpr D3DVERTEXELEMENT9 kTexturedElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END,
};
constexpr D3DVERTEXELEMENT9 kPlainElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END,
};

struct Im3DResources {
    IDirect3DIndexBuffer9* indices;
    // The fill position that RwDxImmediate_AppendIndices reads and moves on; closing sets it back
    // to 0 together with the buffer.
    uint32_t indicesUsed;
    IDirect3DVertexDeclaration9* full;
    IDirect3DVertexDeclaration9* textured;
    IDirect3DVertexDeclaration9* plain;
    const RwInstantBatch* batch;  // set by the instance node
};

Im3DResources gIm3D = {};

// What one submit draws with.
struct Submit {
    const RwInstantBatch* batch;
    D3DPRIMITIVETYPE type;
    bool textured;
    uint32_t stride;
};

int instanceBody(RwPipeNode*, const RwPipeParams* params) {
    // Only the pointer is kept, so the batch and its vertices must stay alive until the last
    // packet has been submitted.
    gIm3D.batch = static_cast<const RwInstantBatch*>(params->data);
    return 1;
}

// Declared early because gSubmitDef below needs its address.
int submitBody(RwPipeNode*, const RwPipeParams* params);

// Only the name and the body; every other callback is empty.
RwPipeNodeDef nodeDef(const char* name, RwPipeNodeBodyFn body) {
    RwPipeNodeDef def{};
    def.name = name;
    def.body = body;
    return def;
}

RwPipeNodeDef gInstanceDef = nodeDef("ImmInstance.csl", instanceBody);
RwPipeNodeDef gSubmitDef = nodeDef("nodeD3D9SubmitNoLight.csl", submitBody);

void setUp(const Submit& s) {
    const uint32_t flags = s.batch->flags;
    RwDxStates_SetVertexAlpha(!(flags & RW_IM3D_NO_VERTEX_ALPHA));
    // Vertices are copied untransformed; the device applies the batch's matrix.
    RwDxDevice_SetWorldMatrix(s.batch->matrix);
    RwDxStates_SetRender(D3DRS_LIGHTING, 0);
    RwDxStates_SetRender(D3DRS_NORMALIZENORMALS, 0);
    // The flag turns clipping off, so without it clipping is on. It is set on each submit because
    // the 2D drawing switches the same state off.
    RwDxStates_SetRender(D3DRS_CLIPPING, flags & RW_IM3D_NO_CLIPPING ? 0 : 1);
    RwDxImmediate_SetStage0(RwDxStates_GetStageRaster(0) != nullptr);
    // The declaration must agree with s.stride, which submitBody picks from the same textured
    // flag.
    RwDxDevice_SetVertexDecl(s.textured ? gIm3D.textured : gIm3D.plain);
    RwDxDevice_SetVertexShader(nullptr);
    RwDxDevice_SetPixelShader(nullptr);
}

// count vertices of the batch (in order, or those the indices pick) written
// into dynamic space in the submit's device form; the buffer is left bound.
bool writeVertices(const Submit& s, const uint16_t* pick, uint32_t count, uint32_t* base) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    void* data = nullptr;
    // A failed lock has bound nothing yet, so the caller can go on to the user-memory draw.
    if (!RwDxBuffers_LockDynamic(s.stride, count, &buffer, &data, base)) return false;
    auto* out = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < count; ++i, out += s.stride) {
        // A null pick takes the vertices in order. Indices must have been range-checked before, as
        // nothing here does it.
        const RwInstantVertex& v = s.batch->vertices[pick ? pick[i] : i];
        if (s.textured) {
            // The normal is dropped, since lighting is off. The vertex is put together locally and
            // copied in one go, so the locked memory is only written, never read.
            const TexturedVertex t = {v.position.x, v.position.y, v.position.z, v.colour, v.u, v.v};
            std::memcpy(out, &t, sizeof t);
        } else {
            const PlainVertex p = {v.position.x, v.position.y, v.position.z, v.colour};
            std::memcpy(out, &p, sizeof p);
        }
    }
    if (!RwDxBuffers_Unlock(buffer)) return false;
    // Bound at offset 0, because base is handed to the draw call instead.
    RwDxDevice_BindStream(0, buffer, 0, s.stride);
    return true;
}

// Each index becomes a vertex of its own, so no index buffer is needed. Null indices write the
// whole batch in order.
bool drawExpanded(const Submit& s, const uint16_t* indices, uint32_t count, uint32_t primitives) {
    uint32_t base = 0;
    return writeVertices(s, indices, count, &base) &&
           SUCCEEDED(RwDxDevice_Draw(s.type, base, primitives));
}

bool drawIndexed(const Submit& s, const uint16_t* indices, uint32_t count, uint32_t primitives) {
    const uint32_t vertexCount = s.batch->vertexCount;
    uint32_t base = 0;
    uint32_t startIndex = 0;
    // The whole batch is copied even if the packet uses a part of it, so the indices can be stored
    // as they are, with base as the base vertex.
    if (!writeVertices(s, nullptr, vertexCount, &base) ||
        !RwDxImmediate_AppendIndices(gIm3D.indices, RW_DX_IM3D_INDICES, &gIm3D.indicesUsed, indices,
                                     count, &startIndex))
        return false;
    RwDxDevice_SetIndices(gIm3D.indices);
    return SUCCEEDED(RwDxDevice_DrawIndexed(s.type, static_cast<int32_t>(base), 0, vertexCount,
                                            startIndex, primitives));
}

// Device buffers failed: draw from the caller's memory in its own layout.
void beginUserMemoryDraw() {
    // Direct3D clears stream 0 after a user-memory draw, and the index buffer too after an indexed
    // one. Clearing both through the cache first keeps its record in step with the device.
    RwDxDevice_BindStream(0, nullptr, 0, 0);
    RwDxDevice_SetIndices(nullptr);
    RwDxDevice_SetVertexDecl(gIm3D.full);
    // The user-memory draws call the device directly instead of going through RwDxDevice_Draw, so
    // the states set earlier are flushed here.
    RwDxStates_Flush();
}

bool submitIndexed(const Submit& s, const uint16_t* indices, uint32_t count, uint32_t primitives) {
    const uint32_t vertexCount = s.batch->vertexCount;
    // Expanding pays off only if it copies no more vertices than the batch has: 6 indices into 4
    // vertices take the indexed path. If expanding fails, the indexed path is not tried.
    if (count <= RW_DX_IM3D_EXPANDED_INDICES && count <= vertexCount)
        return drawExpanded(s, indices, count, primitives);
    // False without an index buffer or with too many indices for it, which sends submitBody on to
    // the caller's memory.
    return gIm3D.indices && count <= RW_DX_IM3D_INDICES &&
           drawIndexed(s, indices, count, primitives);
}

bool indicesInRange(const uint16_t* indices, uint32_t count, uint32_t vertexCount) {
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] >= vertexCount) return false;
    return true;
}

// Always answers 1 once drawn (from device buffers or the caller's memory);
// 0 refuses a packet whose indices point past the batch's vertices.
int submitBody(RwPipeNode*, const RwPipeParams* params) {
    const auto* packet = static_cast<const RwInstantPacket*>(params->data);
    const RwInstantBatch* batch = gIm3D.batch;
    // Nothing can be drawn until the instance node has run, so the packet is refused.
    if (!batch || !batch->vertices) return 0;
    const bool textured = (batch->flags & RW_IM3D_TEXTURED) != 0;
    const Submit s = {batch, RwDxImmediate_DeviceType(packet->type), textured,
                      textured ? uint32_t{sizeof(TexturedVertex)} : uint32_t{sizeof(PlainVertex)}};
    // Runs before the checks below, so the state changes even for a packet that draws nothing.
    setUp(s);
    const uint32_t vertexCount = batch->vertexCount;
    const uint16_t* indices = packet->indices;
    // A negative count is treated as 0, which would otherwise turn into a huge unsigned number.
    const auto count = static_cast<uint32_t>(packet->indexCount > 0 ? packet->indexCount : 0);
    // An empty batch or an unknown primitive type has nothing to draw and counts as done, not as a
    // failure.
    if (vertexCount == 0 || !s.type) return 1;
    // Must come before any drawing, as both writeVertices and the device read vertices through
    // these indices.
    if (indices && !indicesInRange(indices, count, vertexCount)) return 0;
    const uint32_t primitives =
        RwDxImmediate_PrimitiveCount(packet->type, indices ? count : vertexCount);
    if (primitives == 0) return 1;
    if (indices) {
        if (submitIndexed(s, indices, count, primitives)) return 1;
        beginUserMemoryDraw();
        // Uses the caller's indices and vertices as they lie, with the full stride that matches
        // gIm3D.full. The result is not looked at.
        RwDx.device->DrawIndexedPrimitiveUP(s.type, 0, vertexCount, primitives, indices,
                                            D3DFMT_INDEX16, batch->vertices, kFullStride);
        return 1;
    }
    if (drawExpanded(s, nullptr, vertexCount, primitives)) return 1;
    beginUserMemoryDraw();
    RwDx.device->DrawPrimitiveUP(s.type, primitives, batch->vertices, kFullStride);
    return 1;
}

}  // namespace

RwPipeNodeDef* RwDxIm3D_GetInstanceNodeDef() { return &gInstanceDef; }

RwPipeNodeDef* RwDxIm3D_GetSubmitNodeDef() { return &gSubmitDef; }

int RwDxIm3D_Open() {
    Im3DResources& g = gIm3D;
    // Releases whatever an earlier Open left, so opening twice doesn't leak, and the remembered
    // batch survives.
    RwDxIm3D_Close();
    // Without hardware transform and lighting the vertices are processed on the CPU, and the index
    // buffer then lies in system memory.
    const D3DPOOL pool =
        RwDx.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM;
    if (FAILED(RwDx.device->CreateIndexBuffer(RW_DX_IM3D_INDICES * 2, kUsage, D3DFMT_INDEX16, pool,
                                              &g.indices, nullptr)) ||
        !RwDxDevice_GetVertexDecl(kFullElements, &g.full) ||
        !RwDxDevice_GetVertexDecl(kTexturedElements, &g.textured) ||
        !RwDxDevice_GetVertexDecl(kPlainElements, &g.plain)) {
        RwDxIm3D_Close();
        return 0;
    }
    return 1;
}

int RwDxIm3D_Close() {
    Im3DResources& g = gIm3D;
    // Each pointer is tested because Open also calls this after creating only some of the objects.
    if (g.indices) g.indices->Release();
    for (IDirect3DVertexDeclaration9* declaration : {g.full, g.textured, g.plain})
        if (declaration) RwDxDevice_ReleaseVertexDecl(declaration);
    // The batch stays: a reset may come between a transform and its renders.
    g = {nullptr, 0, nullptr, nullptr, nullptr, g.batch};
    return 1;
}

void RwDxIm3D_Install() {
    // Opening and closing are only handed over here; no device object is made until the engine
    // calls the hook.
    const RwInstantDrawDriverHooks driver = {&gInstanceDef, &gSubmitDef, RwDxIm3D_Open,
                                             RwDxIm3D_Close};
    RwInstantDraw_SetDriver(&driver);
}
