// Instancing and drawing of the environment-map-through-alpha pipeline. All
// device state goes through the driver's shadow; what the draw changes is
// remembered and put back afterwards.

#include "framework/scene/framework_pipeline_render.h"

#include "engine/core/image/texture.h"
#include "engine/d3d9/default_pipes.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/d3d9/vertex_codecs.h"
#include "engine/plugins/mat_effect.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"

using namespace d3d9;

namespace {

// Either flag means that a first coordinate set exists, and only that set goes into the vertices.
constexpr uint32_t kTextured = RP_GEOM_TEXCOORDS1 | RP_GEOM_TEXCOORDS2;
// The coordinates are generated from the reflection vector, so the index in the low bits reads no
// vertex data and only selects the wrapping mode.
constexpr uint32_t kReflectionOfSet1 = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR | 1;

struct StageSetting {
    uint32_t stage;
    D3DTEXTURESTAGESTATETYPE state;
    uint32_t value;
};

// Stage 0 passes on the base texture and its alpha. Stage 1 blends by that alpha, base * a +
// environment * (1 - a): alpha 1 shows only the base, alpha 0.25 a quarter of it and three
// quarters of the environment. Its own alpha output is the diffuse alpha, which stage 2 keeps
// while multiplying the colour by diffuse, so the texture's alpha never reaches the final alpha.
// Three coordinates are passed on at stage 1 because the lookup needs the whole reflection vector.
constexpr StageSetting kStages[] = {
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLOROP, D3DTOP_SELECTARG1},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    {1, D3DTSS_COLORARG1, D3DTA_CURRENT},
    {1, D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA},
    {1, D3DTSS_COLORARG2, D3DTA_TEXTURE},
    {1, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE},
    {1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    {2, D3DTSS_COLORARG1, D3DTA_DIFFUSE},
    {2, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {2, D3DTSS_COLORARG2, D3DTA_CURRENT},
    {2, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2},
    {2, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {1, D3DTSS_TEXCOORDINDEX, kReflectionOfSet1},
    {1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3},
};

struct RenderSetting {
    D3DRENDERSTATETYPE state;
    uint32_t value;
};

// Blending and testing last: KeepBlendingOff sets them again.
constexpr RenderSetting kRenders[] = {
    {D3DRS_COLORVERTEX, 1},
    {D3DRS_LOCALVIEWER, 1},
    {D3DRS_ALPHABLENDENABLE, 0},
    {D3DRS_ALPHATESTENABLE, 0},
};

constexpr size_t kStageCount = sizeof(kStages) / sizeof(kStages[0]);
constexpr size_t kRenderCount = sizeof(kRenders) / sizeof(kRenders[0]);

// The previous values, reused by every draw.
struct RestoreLists {
    // Slot i holds the earlier value of entry i of the matching table.
    uint32_t stages[kStageCount];
    uint32_t renders[kRenderCount];
};
// There is one copy, so RestoreStates must run before the next SetStates; otherwise the pipeline's
// own values would be saved as the earlier ones.
RestoreLists gRestore;

// Stage 1 has its texture transform switched on, so it needs a matrix; this one leaves the
// reflection vector unchanged.
constexpr D3DMATRIX kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Fills the declaration for stream 0 and answers the stride. There are at most four elements and
// the end mark, which is why the caller's array holds five. With everything present the offsets
// are 0, 12, 24 and 28 and the stride is 36; without normals, colour moves to 12 and the stride
// drops to 24.
uint32_t LayOut(const RpGeomData* g, D3DVERTEXELEMENT9* elements) {
    uint16_t offset = 0;
    int n = 0;
    auto add = [&](uint8_t type, uint8_t usage, uint16_t size) {
        elements[n++] = {0, offset, type, D3DDECLMETHOD_DEFAULT, usage, 0};
        offset = uint16_t(offset + size);
    };
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 12);
    if (g->format & RP_GEOM_NORMALS) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 12);
    if (g->format & RP_GEOM_PRELIT) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 4);
    if (g->format & kTextured) add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 8);
    elements[n] = D3DDECL_END;
    return offset;
}

// Interleaves the first shape target: each codec call fills one attribute in all vertices,
// stepping by the stride. The tests and their order must match LayOut, or the device would read
// one attribute as another.
void WriteVertices(const RpGeomData* g, uint8_t* data, uint32_t stride) {
    const uint32_t count = uint32_t(g->numVertices);
    const RpShapeTarget& target = g->shapeTargets[0];
    // The codec's answer serves as the offset of the next attribute, so it has to equal the size
    // LayOut reserved.
    uint32_t at =
        RwDxVertexCodec_WriteVec3(D3DDECLTYPE_FLOAT3, data, target.positions, count, stride);
    if (g->format & RP_GEOM_NORMALS)
        at +=
            RwDxVertexCodec_WriteVec3(D3DDECLTYPE_FLOAT3, data + at, target.normals, count, stride);
    if (g->format & RP_GEOM_PRELIT) {
        RwDxVertexCodec_WriteColours(data + at, g->prelit, count, stride);
        at += 4;
    }
    if (g->format & kTextured)
        RwDxVertexCodec_WriteTexCoords(D3DDECLTYPE_FLOAT2, data + at, g->texCoords[0], count,
                                       stride);
}

// Without an index buffer the device's indices are left alone, since DrawMesh then makes an
// unindexed draw. All the instance's streams are handed over, though the instancing here fills
// only the first.
void Bind(const RwDxInstanceSet* instance) {
    if (instance->indexBuffer) RwDxDevice_SetIndices(instance->indexBuffer);
    RwDxStreamRecord records[RW_DX_INSTANCE_STREAMS];
    for (uint32_t s = 0; s < RW_DX_INSTANCE_STREAMS; ++s) {
        const RwDxStream& stream = instance->streams[s];
        records[s] = {stream.buffer, stream.offset, stream.stride, 0};
    }
    RwDxDevice_BindStreams(records, 0);
    RwDxDevice_SetVertexDecl(instance->declaration);
}

void SetStates() {
    for (size_t i = 0; i < kStageCount; ++i) {
        RwDxStates_GetStage(kStages[i].stage, kStages[i].state, &gRestore.stages[i]);
        RwDxStates_SetStage(kStages[i].stage, kStages[i].state, kStages[i].value);
    }
    RwDxDevice_SetTransform(TextureTransformState(1), &kIdentity);
    for (size_t i = 0; i < kRenderCount; ++i) {
        RwDxStates_GetRender(kRenders[i].state, &gRestore.renders[i]);
        RwDxStates_SetRender(kRenders[i].state, kRenders[i].value);
    }
}

// Binding stage 0 switches blending by the texture's alpha: the pipeline's
// own values are set again after each bind, and the textures go before the
// states are put back, so the unbind cannot change a restored value.
void KeepBlendingOff() {
    // Starts past the two lighting entries, so the order of kRenders matters: an entry inserted
    // above the blending ones moves this start as well.
    for (size_t i = 2; i < kRenderCount; ++i)
        RwDxStates_SetRender(kRenders[i].state, kRenders[i].value);
}

void RestoreStates() {
    RwDxStates_SetStageTexture(nullptr, 0);
    RwDxStates_SetStageTexture(nullptr, 1);
    for (size_t i = 0; i < kStageCount; ++i)
        RwDxStates_SetStage(kStages[i].stage, kStages[i].state, gRestore.stages[i]);
    for (size_t i = 0; i < kRenderCount; ++i)
        RwDxStates_SetRender(kRenders[i].state, gRestore.renders[i]);
}

void DrawMesh(const RwDxInstanceSet* instance, const RwDxMeshInstance& mesh, uint32_t flags) {
    RpSurfaceMat* material = mesh.material;
    // For unlit geometry, or a mesh without a material, the device keeps the surface material set
    // before.
    if (material && (flags & RP_GEOM_LIGHT)) {
        const RwDxSurfaceProps props = {material->ambient, material->specular, material->diffuse};
        RwDxStates_SetSurfaceMaterial(&props, &material->colour, flags);
    }
    // A mesh without a material clears both stages, so it does not show the textures of the mesh
    // drawn before it.
    RwDxStates_SetStageTexture(material ? material->texture : nullptr, 0);
    RwDxStates_SetStageTexture(material ? RpMatEffect_GetEnvTexture(material) : nullptr, 1);
    KeepBlendingOff();
    RwDxDevice_SetVertexShader(mesh.vertexShader);
    // The base vertex already includes the mesh's least vertex, so the indices count from the
    // mesh's own first vertex and the least index passed is 0.
    if (instance->indexBuffer)
        RwDxDevice_DrawIndexed(instance->primitiveType, mesh.baseVertex, 0, mesh.vertexCount,
                               mesh.startIndex, mesh.primitiveCount);
    else
        RwDxDevice_Draw(instance->primitiveType, uint32_t(mesh.baseVertex), mesh.primitiveCount);
}

}  // namespace

// Rebuilds all vertex data at each call, whatever the last argument says: the old streams are
// released, the vertex is laid out, a static range is taken and then filled. Answers 1 when the
// buffer is filled and 0 when a step fails.
int EnvMapAlphaInstance(void* atomic, RwDxInstanceSet* instance, int32_t) {
    const RpGeomData* g = static_cast<RpDrawable*>(atomic)->geometry;
    RwDxInstance_ReleaseStreams(instance);
    instance->vertexCount = uint32_t(g->numVertices);
    D3DVERTEXELEMENT9 elements[5];
    const uint32_t stride = LayOut(g, elements);
    // A declaration the instance still has is reused, which holds only while the geometry's format
    // flags stay the same.
    if (!instance->declaration && !RwDxDevice_GetVertexDecl(elements, &instance->declaration))
        return 0;
    RwDxStream& stream = instance->streams[0];
    stream.stride = stride;
    stream.pooled = 1;
    const uint32_t size = stride * instance->vertexCount;
    if (!RwDxBuffers_AllocStatic(stride, size, &stream.buffer, &stream.offset)) {
        // Cleared so that the stride and pooled mark set above do not outlive the failed
        // allocation.
        stream = RwDxStream{};
        return 0;
    }
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    // The range can start anywhere in its buffer, so mesh positions are shifted by its first
    // vertex. An offset of 7200 at stride 36 is vertex 200, and a mesh whose least vertex is 10
    // then starts at 210. This needs the offset to be a multiple of the stride.
    for (uint32_t m = 0; m < instance->meshCount; ++m)
        meshes[m].baseVertex = int32_t(stream.offset / stride + meshes[m].minVertex);
    void* data = nullptr;
    if (FAILED(stream.buffer->Lock(stream.offset, size, &data, D3DLOCK_NOSYSLOCK)) || !data)
        return 0;
    WriteVertices(g, static_cast<uint8_t*>(data), stride);
    stream.buffer->Unlock();
    return 1;
}

void EnvMapAlphaRender(RwResEntry* entry, void* atomic, int32_t objectType, uint32_t flags) {
    RwDxInstanceSet* instance = RwDxInstanceSet_Of(entry);
    // The texture stage settings take effect only while no pixel shader is set.
    RwDxDevice_SetPixelShader(nullptr);
    RwDxDefaultPipes_SetClipping(atomic, objectType);
    Bind(instance);
    // The states are saved once around all meshes, after which each mesh changes only its
    // material, textures and vertex shader.
    SetStates();
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t m = 0; m < instance->meshCount; ++m) DrawMesh(instance, meshes[m], flags);
    RestoreStates();
}
