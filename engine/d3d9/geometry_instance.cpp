// The common build step of every device instance: the index buffer and the
// mesh records; and the release of an instance.

#include "engine/d3d9/geometry_instance.h"

#include <cstring>

#include "engine/core/kernel.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/resource_registry.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/d3d9/vertex_codecs.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/mesh_set.h"
#include "engine/world/world_sector.h"

using namespace d3d9;

namespace {

constexpr uint32_t kOutsideHint = RW_HINT_OBJECT | 0x50D;
// The position of the triangle strip in kTypes below.
constexpr uint32_t kEngineStrip = 4;

bool degenerate(uint16_t a, uint16_t b, uint16_t c) { return a == b || b == c || a == c; }

// Direct3D primitive type of an engine primitive type; 0 for others.
uint32_t primitiveTypeOf(uint32_t enginePrimType) {
    // Indexed by the engine's type number, so the order of the entries matters. Type 0 and
    // anything past 6 give 0, for which primitiveCount answers 0 and nothing is drawn.
    static constexpr uint32_t kTypes[] = {0,
                                          D3DPT_LINELIST,
                                          D3DPT_LINESTRIP,
                                          D3DPT_TRIANGLELIST,
                                          D3DPT_TRIANGLESTRIP,
                                          D3DPT_TRIANGLEFAN,
                                          D3DPT_POINTLIST};
    return enginePrimType < sizeof(kTypes) / sizeof(kTypes[0]) ? kTypes[enginePrimType] : 0;
}

// Primitives drawn from n indices (or vertices).
uint32_t primitiveCount(uint32_t primitiveType, uint32_t n) {
    // Leftover indices are dropped: 7 indices make 2 list triangles, while a strip of 7 makes 5.
    switch (primitiveType) {
        case D3DPT_LINELIST:
            return n / 2;
        case D3DPT_LINESTRIP:
            // The guard keeps the unsigned subtraction from wrapping when there are no vertices;
            // the strip and fan case below does the same.
            return n >= 1 ? n - 1 : 0;
        case D3DPT_TRIANGLELIST:
            return n / 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            return n >= 2 ? n - 2 : 0;
        default:
            return 0;
    }
}

// The list indices RwDxInstance_StripToList writes for a strip.
uint32_t stripListCount(const uint16_t* strip, uint32_t count) {
    // This sizes the index buffer that RwDxInstance_StripToList later fills, so both must skip
    // exactly the same windows. The strip 0 1 2 2 3 has three windows, two of them degenerate, and
    // counts 3 indices.
    uint32_t written = 0;
    // Written as i + 2 < count because count - 2 would wrap for strips shorter than two indices.
    for (uint32_t i = 0; i + 2 < count; ++i)
        if (!degenerate(strip[i], strip[i + 1], strip[i + 2])) written += 3;
    return written;
}

RwResEntry* allocEntry(void* owner, RwResEntry** slot, uint32_t bytes, bool outsideArena) {
    if (!outsideArena) return RwResCache_Alloc(owner, slot, bytes, RwDxInstance_Destroy);
    // One block holds the entry header and, right behind it, the instance bytes.
    auto* entry =
        static_cast<RwResEntry*>(RwKernel_Malloc(sizeof(RwResEntry) + bytes, kOutsideHint));
    if (!entry) return nullptr;
    *entry = RwResEntry{owner, slot, RwDxInstance_Destroy};
    // The arena path is handed the slot as well; here the caller's pointer has to be stored by
    // hand. A null slot is allowed.
    if (slot) *slot = entry;
    return entry;
}

int32_t triangleCount(void* object, int32_t objectType) {
    if (objectType == RW_DX_OBJECT_DRAWABLE)
        return static_cast<RpDrawable*>(object)->geometry->numTriangles;
    if (objectType == RW_DX_OBJECT_SECTOR) return static_cast<RpWorldSector*>(object)->numTriangles;
    // An unknown object type has no triangle count, and convertsStrips then leaves the strips as
    // they are.
    return -1;
}

// Strips become a list when the list is smaller.
bool convertsStrips(const RpMeshSet* set, void* object, int32_t objectType, uint32_t total) {
    if (RpMeshSet_PrimTypeFromFlags(set->flags) != kEngineStrip) return false;
    const int32_t triangles = triangleCount(object, objectType);
    // The object's own triangle count stands in for the list size, and the product is 64-bit so it
    // cannot overflow. With 100 triangles the list needs 300 indices: a strip total of 320
    // converts, one of 300 does not.
    return triangles >= 0 && 3 * uint64_t(triangles) < total;
}

uint32_t indexTotal(const RpMeshSet* set, bool convert) {
    uint32_t total = 0;
    for (uint32_t m = 0; m < set->numMeshes; ++m) {
        const RpMeshSlice& slice = set->meshes[m];
        // recordIndexed also writes nothing for a mesh without indices, so this total matches what
        // it stores.
        if (!slice.indices) continue;
        total += convert ? stripListCount(slice.indices, slice.numIndices) : slice.numIndices;
    }
    return total;
}

// Without indices numIndices counts vertices, and the meshes take consecutive vertex ranges:
// meshes of 10 and 6 vertices start at 0 and 10.
void recordUnindexed(RwDxInstanceSet* instance, const RpMeshSet* set) {
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    uint32_t first = 0;
    for (uint32_t m = 0; m < set->numMeshes; ++m) {
        RwDxMeshInstance& mesh = meshes[m];
        mesh.vertexCount = set->meshes[m].numIndices;
        mesh.minVertex = first;
        mesh.material = set->meshes[m].material;
        mesh.primitiveCount = primitiveCount(instance->primitiveType, mesh.vertexCount);
        first += mesh.vertexCount;
    }
}

// Copies each mesh's indices rebased by its minimum vertex.
void recordIndexed(RwDxInstanceSet* instance, const RpMeshSet* set, bool convert,
                   uint16_t* indices) {
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    uint32_t start = 0;
    for (uint32_t m = 0; m < set->numMeshes; ++m) {
        const RpMeshSlice& slice = set->meshes[m];
        RwDxMeshInstance& mesh = meshes[m];
        mesh.material = slice.material;
        // Meshes share one buffer back to back, so each starts where the indices written so far
        // end, not where its source strip began.
        mesh.startIndex = start;
        if (slice.indices) {
            // The range comes first because the copy subtracts minVertex: indices 100 102 101 are
            // stored as 0 2 1. Whoever sets baseVertex for the draw must allow for that shift.
            RwDxVertexCodec_IndexRange(slice.indices, slice.numIndices, &mesh.vertexCount,
                                       &mesh.minVertex);
            uint16_t* out = indices + start;
            if (convert) {
                mesh.indexCount =
                    RwDxInstance_StripToList(out, slice.indices, slice.numIndices, mesh.minVertex);
            } else {
                mesh.indexCount = slice.numIndices;
                for (uint32_t i = 0; i < slice.numIndices; ++i)
                    out[i] = uint16_t(slice.indices[i] - mesh.minVertex);
            }
            // Only a list may be reordered, since the triangles of a strip or fan depend on their
            // neighbours. The sort stays inside this mesh's own range, so the start indices remain
            // valid.
            if (instance->primitiveType == D3DPT_TRIANGLELIST)
                RwDxVertexCodec_SortTriangles(out, mesh.indexCount);
        }
        // A mesh without indices keeps the indexCount of 0 from the cleared instance and so draws
        // no primitives.
        mesh.primitiveCount = primitiveCount(instance->primitiveType, mesh.indexCount);
        start += mesh.indexCount;
    }
}

// A mesh set whose index buffer cannot be made fails the build like any
// other buffer, so no mesh claims indices the device does not have.
bool buildIndices(RwDxInstanceSet* instance, const RpMeshSet* set, void* object,
                  int32_t objectType) {
    // The strip total is needed to decide on conversion. Once converted, the total is counted
    // again from the real windows, because the buffer must hold exactly what recordIndexed writes.
    uint32_t total = indexTotal(set, false);
    const bool convert = convertsStrips(set, object, objectType, total);
    if (convert) total = indexTotal(set, true);
    instance->primitiveType =
        convert ? D3DPT_TRIANGLELIST : primitiveTypeOf(RpMeshSet_PrimTypeFromFlags(set->flags));
    instance->indexCount = total;
    // With nothing to store, no buffer is created, but the mesh records are still filled in. The
    // null destination is never written, as each mesh contributes no indices.
    if (total == 0) {
        recordIndexed(instance, set, convert, nullptr);
        return true;
    }
    if (!RwDxDevice_CreateIndexBuffer(total, &instance->indexBuffer)) {
        instance->indexBuffer = nullptr;
        return false;
    }
    void* data = nullptr;
    // Two bytes per 16-bit index. On failure the buffer stays in the instance, and
    // RwDxInstance_Destroy releases it when the caller frees the entry.
    if (FAILED(instance->indexBuffer->Lock(0, total * 2, &data, 0)) || !data) return false;
    recordIndexed(instance, set, convert, static_cast<uint16_t*>(data));
    instance->indexBuffer->Unlock();
    return true;
}

// By stride, not buffer: a device reset leaves an own stream's buffer empty
// until the restore, and the geometry must leave the registry all the same.
bool hasOwnStream(const RwDxInstanceSet* instance) {
    for (const RwDxStream& stream : instance->streams)
        if (stream.stride && !stream.pooled) return true;
    return false;
}

// The geometry of an entry owned by a drawable or a geometry.
RpGeomData* geometryOfOwner(void* owner) {
    // The first byte of the owner tells its type. Owners of other types yield null, and the
    // registry is then left alone.
    const uint8_t type = *static_cast<const uint8_t*>(owner);
    if (type == RP_OBJECT_GEOMETRY) return static_cast<RpGeomData*>(owner);
    if (type == RP_OBJECT_DRAWABLE) return static_cast<RpDrawable*>(owner)->geometry;
    return nullptr;
}

}  // namespace

uint32_t RwDxInstance_StripToList(uint16_t* destination, const uint16_t* strip, uint32_t count,
                                  uint32_t base) {
    uint16_t* out = destination;
    for (uint32_t i = 0; i + 2 < count; ++i) {
        const uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (degenerate(a, b, c)) continue;
        // Odd windows swap their ends to keep the winding: the strip 0 1 2 3 becomes 0 1 2 and 3 2
        // 1. The parity follows the window's position in the strip, so skipped windows still
        // count.
        const uint16_t first = i & 1 ? c : a, last = i & 1 ? a : c;
        *out++ = uint16_t(first - base);
        *out++ = uint16_t(b - base);
        *out++ = uint16_t(last - base);
    }
    return uint32_t(out - destination);
}

RwResEntry* RwDxInstance_Create(void* object, void* owner, int32_t objectType, RwResEntry** slot,
                                RpMeshSet* meshSet, RwDxInstanceFn instanceFn,
                                int32_t outsideArena) {
    RwResEntry* entry =
        allocEntry(owner, slot, RwDxInstanceSet_Bytes(meshSet->numMeshes), outsideArena != 0);
    if (!entry) return nullptr;
    RwDxInstanceSet* instance = RwDxInstanceSet_Of(entry);
    // Must come before anything that can fail: RwDxInstance_Destroy reads buffers, declaration and
    // streams, and takes null to mean there is nothing to release.
    std::memset(static_cast<void*>(instance), 0, RwDxInstanceSet_Bytes(meshSet->numMeshes));
    instance->serial = meshSet->serial;
    instance->meshCount = meshSet->numMeshes;

    bool built = true;
    if (meshSet->flags & RP_MESH_UNINDEXED) {
        instance->primitiveType = primitiveTypeOf(RpMeshSet_PrimTypeFromFlags(meshSet->flags));
        recordUnindexed(instance, meshSet);
    } else {
        built = buildIndices(instance, meshSet, object, objectType);
    }
    // The callback runs only after the indices are built, with reinstance 0 for a first build. If
    // either step fails, the whole entry is freed along with what it already holds.
    if (!built || !instanceFn(object, instance, 0)) {
        RwResCache_FreeEntry(entry);
        return nullptr;
    }
    return entry;
}

void RwDxInstance_Bind(const RwDxInstanceSet* instance) {
    // Unindexed instances leave the current index buffer alone, because DrawMesh then uses the
    // plain draw, which doesn't read it.
    if (instance->indexBuffer) RwDxDevice_SetIndices(instance->indexBuffer);
    RwDxStreamRecord records[RW_DX_INSTANCE_STREAMS];
    for (uint32_t s = 0; s < RW_DX_INSTANCE_STREAMS; ++s) {
        const RwDxStream& stream = instance->streams[s];
        records[s] = {stream.buffer, stream.offset, stream.stride, 0};
    }
    RwDxDevice_BindStreams(records, int32_t(instance->useOffsets));
    RwDxDevice_SetVertexDecl(instance->declaration);
}

void RwDxInstance_DrawMesh(const RwDxInstanceSet* instance, const RwDxMeshInstance& mesh) {
    RwDxDevice_SetVertexShader(mesh.vertexShader);
    // Stored indices start near 0 for each mesh, so the lowest index is 0 and baseVertex moves
    // them to the mesh's place in the stream. Without an index buffer, baseVertex is the first
    // vertex itself.
    if (instance->indexBuffer)
        RwDxDevice_DrawIndexed(instance->primitiveType, mesh.baseVertex, 0, mesh.vertexCount,
                               mesh.startIndex, mesh.primitiveCount);
    else
        RwDxDevice_Draw(instance->primitiveType, uint32_t(mesh.baseVertex), mesh.primitiveCount);
}

void RwDxInstance_ReleaseStreams(RwDxInstanceSet* instance) {
    for (RwDxStream& stream : instance->streams) {
        // The size of a pooled range is worked out again from stride and vertexCount, so neither
        // may change between allocation and release.
        if (stream.buffer && stream.pooled)
            RwDxBuffers_FreeStatic(stream.stride, stream.stride * instance->vertexCount,
                                   stream.buffer, stream.offset);
        else if (!stream.pooled)  // finds only a buffer the pools gave this very stream
            RwDxBuffers_ReleaseHeld(&stream.buffer);
        stream = RwDxStream{};
    }
}

void RwDxInstance_Destroy(RwResEntry* entry) {
    RwDxInstanceSet* instance = RwDxInstanceSet_Of(entry);
    // This must run before RwDxInstance_ReleaseStreams, which clears the strides that hasOwnStream
    // looks at. An entry without an owner has no geometry to take out of the registry.
    if (entry->owner && hasOwnStream(instance))
        if (RpGeomData* geometry = geometryOfOwner(entry->owner)) RwDxRegistry_Remove(geometry);
    if (instance->indexBuffer) {
        // Bound last, the device would keep it alive past this geometry.
        RwDxDevice_UnbindIndices(instance->indexBuffer);
        instance->indexBuffer->Release();
    }
    instance->indexBuffer = nullptr;
    if (instance->declaration) RwDxDevice_ReleaseVertexDecl(instance->declaration);
    instance->declaration = nullptr;
    RwDxInstance_ReleaseStreams(instance);
}
