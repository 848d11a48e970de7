// The default instance callback of world sectors: one stream in a range of a
// pooled static buffer, since sector vertices never change.

#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/geom_flags.h"
#include "engine/d3d9/instance_callbacks.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/d3d9/vertex_codecs.h"
#include "engine/d3d9/vertex_layout.h"
#include "engine/world/geometry.h"
#include "engine/world/world.h"

using namespace d3d9;

namespace {

// Usage index of the second texture coordinate set; the first uses 0.
constexpr uint8_t kSecondSet = 1;

// Puts all elements in stream 0, so the vertices are interleaved. The world's format decides on
// normals, colours and texture coordinates, while tangents depend on d, the sector's own geometry
// flags.
void layOutSectorElements(RwDxVertexLayout* layout, uint32_t format, uint32_t d) {
    const uint8_t normalType = RwDxVertexLayout_NormalType();
    RwDxVertexLayout_Add(layout, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0,
                         RW_DX_ELEMENT_POSITIONS);
    if (format & RP_GEOM_NORMALS)
        RwDxVertexLayout_Add(layout, 0, normalType, D3DDECLUSAGE_NORMAL, 0, RW_DX_ELEMENT_NORMALS);
    if (format & RP_GEOM_PRELIT)
        RwDxVertexLayout_Add(layout, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0,
                             RW_DX_ELEMENT_COLOURS);
    // Either flag brings in the first set, so a world with two sets gets indices 0 and 1 even if
    // only the second flag is present.
    if (format & (RP_GEOM_TEXCOORDS1 | RP_GEOM_TEXCOORDS2))
        RwDxVertexLayout_Add(layout, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0,
                             uint16_t(RwDxElement_TexCoords(0)));
    if (format & RP_GEOM_TEXCOORDS2)
        RwDxVertexLayout_Add(layout, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, kSecondSet,
                             uint16_t(RwDxElement_TexCoords(1)));
    if (d & RW_DX_ELEMENT_TANGENTS)
        RwDxVertexLayout_Add(layout, 0, normalType, D3DDECLUSAGE_TANGENT, 0, 0);
}

// Goes mesh by mesh instead of over the whole sector because each mesh keeps its own vertexAlpha
// result from the codec.
void writeSectorColours(RwDxInstanceSet* instance, const RpWorldSector* sector, uint8_t* p,
                        uint32_t stride) {
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t m = 0; m < instance->meshCount; ++m) {
        RwDxMeshInstance& mesh = meshes[m];
        // A mesh reaching past the sector's vertices is skipped and marked as having no vertex
        // alpha: with 100 vertices, a mesh starting at 90 with 20 ends at 110. The sum is made in
        // 64 bits so that it cannot wrap to a small number and pass.
        if (!sector->prelit ||
            uint64_t{mesh.minVertex} + mesh.vertexCount > instance->vertexCount) {
            mesh.vertexAlpha = 0;
            continue;
        }
        // minVertex moves both ends alike: by whole strides in the buffer and by whole entries in
        // the colour array.
        mesh.vertexAlpha = RwDxVertexCodec_WriteColours(
            p + mesh.minVertex * stride, sector->prelit + mesh.minVertex, mesh.vertexCount, stride);
    }
}

void writeSectorElement(RwDxInstanceSet* instance, RpWorldSector* sector,
                        const D3DVERTEXELEMENT9& e, uint8_t* p, uint32_t stride) {
    const uint32_t count = instance->vertexCount;
    // The second set when the sector has one, otherwise the first. Only the tangent writer uses
    // it.
    const RwVec2* lastSet = sector->texCoords[1] ? sector->texCoords[1] : sector->texCoords[0];
    switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
            if (sector->positions)
                RwDxVertexCodec_WriteVec3(e.Type, p, sector->positions, count, stride);
            break;
        case D3DDECLUSAGE_NORMAL:
            if (sector->normals)
                RwDxVertexCodec_WritePackedNormals(e.Type, p, sector->normals, count, stride);
            break;
        case D3DDECLUSAGE_COLOR:
            writeSectorColours(instance, sector, p, stride);
            break;
        case D3DDECLUSAGE_TEXCOORD:
            // UsageIndex is the 0 or 1 given in layOutSectorElements, so it picks the matching
            // source array.
            if (const RwVec2* set = sector->texCoords[e.UsageIndex])
                RwDxVertexCodec_WriteTexCoords(e.Type, p, set, count, stride);
            break;
        case D3DDECLUSAGE_TANGENT:
            RwDxVertexCodec_WriteTangents(e.Type, p, sector->positions, nullptr, sector->normals,
                                          lastSet, instance, stride);
            break;
        default:
            break;
    }
}

}  // namespace

// Drops the old streams and declaration, builds the layout, takes a range of a static buffer and
// fills it one element at a time. Returns 1 once the data is written and 0 when any step fails.
int RwDxDefaultPipes_InstanceSector(void* object, RwDxInstanceSet* instance, int32_t) {
    auto* sector = static_cast<RpWorldSector*>(object);
    const RpWorld* world = RpWorldSector_GetWorld(sector);
    // Checked before anything is released, so a sector without a world or vertices leaves the
    // instance untouched.
    if (!world || sector->numVertices == 0) return 0;
    instance->vertexCount = sector->numVertices;
    RwDxInstance_ReleaseStreams(instance);
    if (instance->declaration) RwDxDevice_ReleaseVertexDecl(instance->declaration);
    // Cleared so that the released declaration is not kept, or released again by a later call.
    instance->declaration = nullptr;

    RwDxVertexLayout layout{};
    layOutSectorElements(&layout, world->format, RwDxGeomFlags_GetSector(sector));
    if (!RwDxVertexLayout_Finish(&layout, &instance->declaration)) return 0;
    // The layout uses stream 0 only, so its stride covers a whole vertex.
    RwDxStream& stream = instance->streams[0];
    stream.stride = layout.strides[0];
    stream.elementMask = layout.masks[0];
    stream.pooled = 1;
    const uint32_t size = stream.stride * instance->vertexCount;
    if (!RwDxBuffers_AllocStatic(stream.stride, size, &stream.buffer, &stream.offset)) return 0;
    // The range's place in the shared buffer goes into each mesh's baseVertex instead.
    instance->useOffsets = 0;
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    // baseVertex counts vertices from the start of the shared buffer. With a stride of 36, an
    // offset of 7200 and minVertex 50 it is 200 + 50 = 250. The division is exact only if the
    // offset is a multiple of the stride.
    for (uint32_t m = 0; m < instance->meshCount; ++m)
        meshes[m].baseVertex = int32_t(stream.offset / stream.stride + meshes[m].minVertex);

    void* data = nullptr;
    // Locks only this sector's range, because the rest of the buffer can hold other data. The
    // returned pointer is already at the range's start, so stream.offset must not be added again.
    if (FAILED(stream.buffer->Lock(stream.offset, size, &data, 0)) || !data) return 0;
    for (uint32_t i = 0; i < layout.count; ++i) {
        const D3DVERTEXELEMENT9& e = layout.elements[i];
        // Adding e.Offset points at this element in the first vertex; the writers then step by the
        // stride to reach it in the following ones.
        writeSectorElement(instance, sector, e, static_cast<uint8_t*>(data) + e.Offset,
                           stream.stride);
    }
    stream.buffer->Unlock();
    return 1;
}
