/*
 * Keeps a mesh in two allocations: one holds the record, its extension blocks and its vertex and
 * triangle arrays, the other holds the morph targets and can grow. Creation sizes both, points the
 * record into them and constructs the extensions last. Triangles then receive vertices and
 * materials, and the mesh set is built from them, passing each triangle with its material and the
 * slots of that material's texture, surface and pipeline. An existing set is reused as it stands,
 * so triangles must be locked, which drops the set, before changes to them can reach a new one.
 * The reference count starts at 1, and the destroy call that takes it to zero frees everything.
 */
#include "engine/world/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/bounds.h"
#include "engine/core/fault.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/resource_arena.h"
#include "engine/world/material.h"
#include "engine/world/world_module.h"

namespace {

constexpr uint32_t kGeometryHint = RW_HINT_OBJECT | 0xF;
// The morph-target block is the one that grows through RwKernel_Realloc, hence its own hint. The
// scratch hint serves a block that lives only within fillBuilder.
constexpr uint32_t kTargetsHint = RW_HINT_RESIZABLE | RW_HINT_OBJECT | 0xF;
constexpr uint32_t kGeometryScratchHint = RW_HINT_TEMPORARY | 0xF;

// Starts from the size of the plain record. createGeometry reads totalSize from here to learn
// where the arrays begin.
RwExtensionTable gGeometryExtensions = RwExtensionTable_For(sizeof(RpGeomData));

// Rounds up to a multiple of 8: 121 becomes 128, and 128 stays 128.
size_t align8(size_t bytes) { return (bytes + 7) & ~size_t(7); }

bool isNative(const RpGeomData* geometry) { return (geometry->format & RP_GEOM_NATIVE) != 0; }

// Bytes of vertex data each morph target carries.
size_t targetDataBytes(const RpGeomData* geometry) {
    // Zero here is what makes addShapeTargets leave the positions and normals null.
    if (isNative(geometry) || geometry->numVertices == 0) return 0;
    const size_t positions = size_t(geometry->numVertices) * sizeof(RwVec3);
    // Normals double the size: with 12-byte vectors, 100 vertices take 1200 bytes, or 2400 with
    // normals.
    return geometry->format & RP_GEOM_NORMALS ? 2 * positions : positions;
}

// Creation keeps bits 0-7 and 24-31 and sets the set-count bits from n.
uint32_t creationFormat(uint32_t format, int32_t texSets) {
    // The count stated in bits 16-23 is dropped and lives on in numTexSets alone. For example
    // 0x00030008, prelit with three sets, becomes 0x88: the prelit bit and RP_GEOM_TEXCOORDS2,
    // which here means two or more.
    format &= 0xFF0000FFu & ~(RP_GEOM_TEXCOORDS1 | RP_GEOM_TEXCOORDS2);
    if (texSets == 1) return format | RP_GEOM_TEXCOORDS1;
    if (texSets >= 2) return format | RP_GEOM_TEXCOORDS2;
    return format;
}

// Lays out the vertex and triangle arrays after the record.
void layOutArrays(RpGeomData* geometry, uint8_t* p) {
    // The order is colours, then each texture-coordinate set, then triangles, and the steps must
    // add up to what arrayBytes reserved. With 100 prelit vertices and one set, the sets start at
    // byte 400 and the triangles at 1200. Pointers of absent arrays are not written and stay null
    // from the zeroed record.
    const size_t vertices = size_t(geometry->numVertices);
    if (vertices > 0 && (geometry->format & RP_GEOM_PRELIT)) {
        geometry->prelit = reinterpret_cast<RwColour32*>(p);
        p += vertices * sizeof(RwColour32);
    }
    for (int32_t i = 0; vertices > 0 && i < geometry->numTexSets; ++i) {
        geometry->texCoords[i] = reinterpret_cast<RwVec2*>(p);
        p += vertices * sizeof(RwVec2);
    }
    if (geometry->numTriangles > 0) geometry->triangles = reinterpret_cast<RpTriFace*>(p);
}

// Zeroed memory would name material 0, so "no material" has to be written out. The triangle array
// must exist, which is why native geometry does not come here.
void clearTriangles(RpGeomData* geometry) {
    for (int32_t t = 0; t < geometry->numTriangles; ++t)
        geometry->triangles[t] = RpTriFace{{0, 0, 0}, RP_NO_MATERIAL};
}

size_t arrayBytes(uint32_t format, int32_t vertices, int32_t triangles, int32_t texSets) {
    // Native geometry keeps its counts but reserves no array space for them.
    if (format & RP_GEOM_NATIVE) return 0;
    size_t perVertex = size_t(texSets) * sizeof(RwVec2);
    if (format & RP_GEOM_PRELIT) perVertex += sizeof(RwColour32);
    // For 100 prelit vertices with two sets and 50 triangles: 20 bytes per vertex give 2000, plus
    // 400 for the triangles, so 2400.
    return perVertex * size_t(vertices) + size_t(triangles) * sizeof(RpTriFace);
}

// Slots of a material: the positions of its texture, the texture's surface
// and its pipeline among the distinct values met so far, in order of first
// appearance over the triangles.
struct MaterialSlots {
    uint16_t texture;
    uint16_t surface;
    uint16_t pipeline;
    // False in the zeroed cache until the material's first triangle fills in the slots.
    bool known;
};

// The three lists share one scratch block. Each has room for one entry per material, which is
// enough because a material appends at most one value to each. The counts are in the order
// textures, surfaces, pipelines.
struct SlotLists {
    const void** textures;
    const void** surfaces;
    const void** pipelines;
    uint16_t counts[3];
};

// A linear search by pointer. Null is stored like any other value, so all materials without a
// texture share one slot. The caller must leave room for one more entry.
uint16_t findOrAppend(const void** values, uint16_t* count, const void* value) {
    for (uint16_t i = 0; i < *count; ++i)
        if (values[i] == value) return i;
    values[*count] = value;
    return (*count)++;
}

const MaterialSlots& slotsOf(const RpSurfaceMat* material, MaterialSlots* cache, uint16_t index,
                             SlotLists* lists) {
    // The cache is indexed by position in the material list, so the searches run once per material
    // used rather than once per triangle. The answer refers into the cache and lasts only as long
    // as the scratch block.
    MaterialSlots& slots = cache[index];
    if (!slots.known) {
        const void* surface = material->texture ? material->texture->surface : nullptr;
        slots.texture = findOrAppend(lists->textures, &lists->counts[0], material->texture);
        slots.surface = findOrAppend(lists->surfaces, &lists->counts[1], surface);
        slots.pipeline = findOrAppend(lists->pipelines, &lists->counts[2], material->pipeline);
        slots.known = true;
    }
    return slots;
}

// Adds every triangle with its material's slots; false when memory runs out.
bool fillBuilder(const RpGeomData* geometry, RpMeshBuilder* builder) {
    const int32_t materials = geometry->matList.count;
    const size_t listBytes = size_t(materials) * sizeof(const void*);
    // The pointer lists come first and the slot cache last, so the pointers stay aligned. With
    // 8-byte pointers and 4 materials, the lists start at 0, 32 and 64 and the cache at 96. The
    // block must be zeroed, since that is what marks every cache entry as not yet known.
    auto* block = static_cast<uint8_t*>(RwKernel_Calloc(
        1, 3 * listBytes + size_t(materials) * sizeof(MaterialSlots), kGeometryScratchHint));
    if (!block) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Mesh slots");
        return false;
    }
    SlotLists lists{reinterpret_cast<const void**>(block),
                    reinterpret_cast<const void**>(block + listBytes),
                    reinterpret_cast<const void**>(block + 2 * listBytes),
                    {0, 0, 0}};
    auto* cache = reinterpret_cast<MaterialSlots*>(block + 3 * listBytes);
    bool ok = true;
    for (int32_t t = 0; ok && t < geometry->numTriangles; ++t) {
        const RpTriFace& tri = geometry->triangles[t];
        // No range test here: the triangles must already have passed the check, because
        // tri.material indexes both the list and the cache.
        RpSurfaceMat* material = RpSurfaceMatList_Get(&geometry->matList, tri.material);
        const MaterialSlots& slots = slotsOf(material, cache, tri.material, &lists);
        ok = RpMeshBuilder_AddTriangle(builder, material, tri.vertex[0], tri.vertex[1],
                                       tri.vertex[2], tri.material, slots.texture, slots.surface,
                                       slots.pipeline) != nullptr;
    }
    // Reached on success and on failure alike. The builder was handed slot numbers, not pointers
    // into this block.
    RwKernel_Free(block);
    return ok;
}

// New targets' data zeroed when `clear`.
int32_t addShapeTargets(RpGeomData* geometry, int32_t count, bool clear) {
    const int32_t old = geometry->numShapeTargets;
    // Written as a subtraction so that the test itself cannot overflow. This refusal reports no
    // fault, unlike running out of memory.
    if (count < 0 || count > INT32_MAX - old) return -1;
    const int32_t total = old + count;
    const size_t dataBytes = targetDataBytes(geometry);
    // Each target costs one record plus its data, all in one block.
    const size_t bytes = size_t(total) * (sizeof(RpShapeTarget) + dataBytes);
    void* grown = geometry->shapeTargets
                      ? RwKernel_Realloc(geometry->shapeTargets, bytes, kTargetsHint)
                      : RwKernel_Malloc(bytes, kTargetsHint);
    if (!grown) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Morph targets");
        return -1;
    }
    // Records first, then each target's data: the old data moves up past the
    // new records.
    auto* targets = static_cast<RpShapeTarget*>(grown);
    // The move must come before the loop, which writes new records where the old data used to
    // begin. With 40-byte records, going from 1 target to 3 moves the data from byte 40 to byte
    // 120. The two ranges can overlap, hence memmove.
    auto* data = reinterpret_cast<uint8_t*>(targets + total);
    std::memmove(data, targets + old, size_t(old) * dataBytes);
    // Left out for unfilled geometry, whose reader writes this data itself.
    if (clear) std::memset(data + size_t(old) * dataBytes, 0, size_t(count) * dataBytes);
    // Every target gets fresh pointers, the old ones too, since the block may have moved and the
    // data has shifted. Old targets keep their spheres.
    for (int32_t i = 0; i < total; ++i) {
        RpShapeTarget& target = targets[i];
        if (i >= old) {
            target.geometry = geometry;
            target.sphere = RwSphere{{0.0f, 0.0f, 0.0f}, 0.0f};
        }
        target.positions =
            dataBytes ? reinterpret_cast<RwVec3*>(data + size_t(i) * dataBytes) : nullptr;
        // Normals sit directly after the same target's positions. The stream reader depends on
        // this to read both in one go.
        target.normals = dataBytes && (geometry->format & RP_GEOM_NORMALS)
                             ? target.positions + geometry->numVertices
                             : nullptr;
    }
    geometry->shapeTargets = targets;
    geometry->numShapeTargets = total;
    // The old count is the index of the first new target: 0 during creation, so callers must test
    // for a negative answer, not for zero.
    return old;
}

}  // namespace

RwExtensionTable* RpGeomData_ExtensionTable() { return &gGeometryExtensions; }

int32_t RpGeomData_TexSetCount(uint32_t format) {
    // A stated count wins over the flag bits: 0x00030004 gives 3, while 0x84 has no stated count
    // and gives 2.
    const int32_t stated = int32_t((format >> 16) & 0xFF);
    if (stated) return stated;
    if (format & RP_GEOM_TEXCOORDS2) return 2;
    return format & RP_GEOM_TEXCOORDS1 ? 1 : 0;
}

namespace {

// Geometry whose arrays are zeroed (and triangles without material) when
// `clear`; otherwise only the record is, and the caller fills the arrays.
RpGeomData* createGeometry(int32_t numVertices, int32_t numTriangles, uint32_t format, bool clear) {
    // Negative counts are refused without reporting a fault.
    if (numVertices < 0 || numTriangles < 0) return nullptr;
    // At the limit of 65535 vertices the largest index is 65534, which fits the 16-bit indices of
    // a triangle.
    if (numVertices > RP_GEOM_MAX_VERTICES) {
        RwFault_Report(RP_OWNER_WORLD, RP_WORLD_ERR_TOO_MANY_VERTS, "Too many vertices");
        return nullptr;
    }
    // The count must be read before creationFormat clears bits 16-23.
    const int32_t texSets = RpGeomData_TexSetCount(format);
    // This bounds the index into texCoords, which layOutArrays does not test.
    if (texSets > RP_GEOM_MAX_TEX_SETS) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Too many texture coordinate sets");
        return nullptr;
    }
    format = creationFormat(format, texSets);
    const size_t recordBytes = align8(gGeometryExtensions.totalSize);
    const size_t bytes = recordBytes + arrayBytes(format, numVertices, numTriangles, texSets);
    auto* geometry = static_cast<RpGeomData*>(clear ? RwKernel_Calloc(1, bytes, kGeometryHint)
                                                    : RwKernel_Malloc(bytes, kGeometryHint));
    if (!geometry) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Geometry");
        return nullptr;
    }
    // The record and its extension blocks are zeroed even when the arrays are not. addShapeTargets
    // reads the target count and pointer, and later code takes a null mesh set or cache entry to
    // mean there is none.
    if (!clear) std::memset(static_cast<void*>(geometry), 0, recordBytes);
    geometry->type = RP_OBJECT_GEOMETRY;
    geometry->format = format;
    geometry->refCount = 1;
    geometry->numTriangles = numTriangles;
    geometry->numVertices = numVertices;
    geometry->numTexSets = texSets;
    RpSurfaceMatList_Init(&geometry->matList);
    // Native geometry keeps its array pointers null, whatever its counts say.
    if (!isNative(geometry)) {
        layOutArrays(geometry, reinterpret_cast<uint8_t*>(geometry) + recordBytes);
        if (clear) clearTriangles(geometry);
    }

    // Needs the format and vertex count set above to size the target's data. No extension has been
    // constructed yet, so a failure only has the record's block to free.
    if (addShapeTargets(geometry, 1, clear) < 0) {
        RwKernel_Free(geometry);
        return nullptr;
    }
    // Runs last so that constructors find the arrays, the material list and the first target in
    // place. On refusal both blocks are released directly.
    if (!RwExtensionTable_ConstructAll(&gGeometryExtensions, geometry)) {
        RwKernel_Free(geometry->shapeTargets);
        RwKernel_Free(geometry);
        return nullptr;
    }
    return geometry;
}

}  // namespace

RpGeomData* RpGeomData_Create(int32_t numVertices, int32_t numTriangles, uint32_t format) {
    return createGeometry(numVertices, numTriangles, format, true);
}

RpGeomData* RpGeomData_CreateUnfilled(int32_t numVertices, int32_t numTriangles, uint32_t format) {
    return createGeometry(numVertices, numTriangles, format, false);
}

RpGeomData* RpGeomData_CreateForRadius(float radius) {
    // With no vertices the single target has a sphere but no positions, so the radius is given
    // rather than computed.
    RpGeomData* geometry = RpGeomData_Create(0, 0, 0);
    if (!geometry) return nullptr;
    geometry->shapeTargets[0].sphere = RwSphere{{0.0f, 0.0f, 0.0f}, radius};
    // The material list is empty, so this makes an empty set. If it fails, Destroy drops the only
    // reference and frees the geometry.
    if (!RpGeomData_BuildMeshSet(geometry)) {
        RpGeomData_Destroy(geometry);
        return nullptr;
    }
    return geometry;
}

// Each added reference needs its own RpGeomData_Destroy call.
RpGeomData* RpGeomData_AddRef(RpGeomData* geometry) {
    ++geometry->refCount;
    return geometry;
}

int RpGeomData_Destroy(RpGeomData* geometry) {
    // Other holders remain, so nothing is released yet.
    if (--geometry->refCount > 0) return 1;
    if (geometry->cacheEntry) RwResCache_FreeEntry(geometry->cacheEntry);
    geometry->lockFlags = RP_GEOM_LOCK_ALL;
    if (geometry->meshSet) RpMeshSet_Destroy(geometry->meshSet);
    // Extension destructors run while the record, morph targets and material list still exist, but
    // after the mesh set has been destroyed.
    RwExtensionTable_DestructAll(&gGeometryExtensions, geometry);
    if (geometry->shapeTargets) RwKernel_Free(geometry->shapeTargets);
    // The list is embedded in the record, so its contents have to go before the record does.
    RpSurfaceMatList_Release(&geometry->matList);
    RwKernel_Free(geometry);
    return 1;
}

// The target block may move, so pointers to targets or to their positions and normals must be
// fetched again afterwards.
int32_t RpGeomData_AddShapeTargets(RpGeomData* geometry, int32_t count) {
    return addShapeTargets(geometry, count, true);
}

RpShapeTarget* RpShapeTarget_CalcBoundingSphere(RpShapeTarget* target, RwSphere* sphere) {
    const int32_t count = target->geometry->numVertices;
    *sphere = RwSphere{{0.0f, 0.0f, 0.0f}, 0.0f};
    // Native or empty geometry answers with the zero sphere just stored.
    if (!target->positions || count == 0) return target;
    RwBounds3 box;
    RwBounds3_FromPoints(&box, target->positions, count);
    const RwVec3 centre = RwVec3_Scale(RwVec3_Add(box.maximum, box.minimum), 0.5f);
    // Squared distances are compared and a single root is taken at the end. Vertices at (0,0,0)
    // and (2,0,0) give the centre (1,0,0) and the radius 1.001.
    float largest = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const RwVec3 d = RwVec3_Sub(target->positions[i], centre);
        largest = std::max(largest, RwVec3_Dot(d, d));
    }
    *sphere = RwSphere{centre, std::sqrt(largest) * 1.001f};
    return target;
}

// The triangle index is not tested and the triangle array must exist. The vertex indices are
// stored as given; RpGeomData_CheckTriangles compares them with the vertex count later. An
// existing mesh set is left alone.
RpGeomData* RpGeomData_SetTriangleVertices(RpGeomData* geometry, int32_t triangle, uint16_t v1,
                                           uint16_t v2, uint16_t v3) {
    RpTriFace& tri = geometry->triangles[triangle];
    tri.vertex[0] = v1;
    tri.vertex[1] = v2;
    tri.vertex[2] = v3;
    return geometry;
}

RpGeomData* RpGeomData_GetTriangleVertices(RpGeomData* geometry, int32_t triangle, uint16_t* v1,
                                           uint16_t* v2, uint16_t* v3) {
    const RpTriFace& tri = geometry->triangles[triangle];
    if (v1) *v1 = tri.vertex[0];
    if (v2) *v2 = tri.vertex[1];
    if (v3) *v3 = tri.vertex[2];
    return geometry;
}

RpGeomData* RpGeomData_SetTriangleMaterial(RpGeomData* geometry, int32_t triangle,
                                           RpSurfaceMat* material) {
    // Held in 32 bits so that -1 for "not found" stays distinct from RP_NO_MATERIAL.
    int32_t index = RP_NO_MATERIAL;
    if (material) {
        index = RpSurfaceMatList_IndexOf(&geometry->matList, material);
        // The index must fit beside the "no material" value.
        if (index < 0 && geometry->matList.count < RP_NO_MATERIAL)
            index = RpSurfaceMatList_Append(&geometry->matList, material);
        // The last usable index is 65534, as 65535 is RP_NO_MATERIAL. On this path the triangle
        // keeps its previous material.
        if (index < 0 || index >= RP_NO_MATERIAL) return nullptr;
    }
    geometry->triangles[triangle].material = uint16_t(index);
    return geometry;
}

RpGeomData* RpGeomData_Lock(RpGeomData* geometry, uint16_t flags) {
    geometry->lockFlags |= flags;
    // The pointer must be cleared as well, because RpGeomData_BuildMeshSet returns at once when a
    // set is present.
    if ((flags & RP_GEOM_LOCK_TRIANGLES) && geometry->meshSet) {
        RpMeshSet_Destroy(geometry->meshSet);
        geometry->meshSet = nullptr;
    }
    return geometry;
}

namespace {

// Maxima per lane of eight 16-bit words: a pair of triangles read as plain
// words, so lane k holds field k mod 4.
struct TriFaceLanes {
    // Zero is the neutral start for a maximum of unsigned values.
    uint16_t most[8] = {};

    // Reads 16 bytes, so two whole triangles must be present at the pointer.
    void Take(const RpTriFace* pair) {
        uint16_t words[8];
        std::memcpy(words, pair, sizeof words);
        for (uint32_t k = 0; k < 8; ++k) most[k] = std::max(most[k], words[k]);
    }
    void Take(const TriFaceLanes& other) {
        for (uint32_t k = 0; k < 8; ++k) most[k] = std::max(most[k], other.most[k]);
    }
};

}  // namespace

RpTriFaceExtremes RpTriFace_Extremes(const RpTriFace* triangles, uint32_t count) {
    // Vector maxima with no shuffle or branch, in four independent registers
    // so that the loop runs at the cache's pace rather than one maximum's
    // latency after another.
    static_assert(sizeof(RpTriFace) == 4 * sizeof(uint16_t));
    // For 13 triangles, the first loop takes 0-7, the second takes the pairs at 8 and 10, and the
    // last triangle is handled on its own.
    TriFaceLanes lanes[4];
    uint32_t t = 0;
    for (; t + 8 <= count; t += 8) {
        lanes[0].Take(triangles + t);
        lanes[1].Take(triangles + t + 2);
        lanes[2].Take(triangles + t + 4);
        lanes[3].Take(triangles + t + 6);
    }
    for (; t + 2 <= count; t += 2) lanes[0].Take(triangles + t);
    if (t < count) {
        // The odd triangle is paired with an all-zero one, which cannot raise a maximum and avoids
        // reading past the array.
        const RpTriFace last[2] = {triangles[t], {}};
        lanes[1].Take(last);
    }
    for (uint32_t i = 1; i < 4; ++i) lanes[0].Take(lanes[i]);
    const uint16_t* most = lanes[0].most;
    // Words 3 and 7 are the two material fields; the other six are vertex indices. A count of zero
    // gives zero for both extremes.
    return RpTriFaceExtremes{std::max({most[0], most[1], most[2], most[4], most[5], most[6]}),
                             std::max(most[3], most[7])};
}

bool RpGeomData_CheckTriangles(const RpGeomData* geometry) {
    if (!geometry->triangles || geometry->numTriangles <= 0) return true;
    return RpGeomData_TrianglesFit(
        geometry, RpTriFace_Extremes(geometry->triangles, uint32_t(geometry->numTriangles)));
}

bool RpGeomData_TrianglesFit(const RpGeomData* geometry, RpTriFaceExtremes most) {
    if (!geometry->triangles || geometry->numTriangles <= 0) return true;
    const int32_t materials = geometry->matList.count;
    // With 4 vertices, index 3 passes and 4 fails. An empty material list accepts any material
    // index, but with 3 materials in the list a triangle still at RP_NO_MATERIAL is refused.
    return most.vertex < geometry->numVertices && (materials <= 0 || most.material < materials);
}

namespace {

RpGeomData* buildMeshSet(RpGeomData* geometry) {
    // Without materials (or triangle arrays) there is nothing to draw per
    // material; a native geometry's count then reserves nothing.
    const bool hasTriangles = geometry->matList.count > 0 && geometry->triangles;
    RpMeshBuilder* builder = RpMeshBuilder_Create(hasTriangles ? geometry->numTriangles : 0);
    if (!builder) return nullptr;
    RpMeshSet* set = nullptr;
    if (!hasTriangles || fillBuilder(geometry, builder))
        set = RpMeshSet_Build(builder, geometry->format & RP_GEOM_TRISTRIP);
    // Covers both a failed fill and a failed build. The geometry's mesh set stays null, so the
    // build can be tried again.
    if (!set) {
        RpMeshBuilder_Destroy(builder);
        return nullptr;
    }
    geometry->meshSet = set;
    return geometry;
}

}  // namespace

RpGeomData* RpGeomData_BuildMeshSet(RpGeomData* geometry) {
    // An existing set is returned without looking at the triangles again.
    if (geometry->meshSet) return geometry;
    if (!RpGeomData_CheckTriangles(geometry)) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Triangle index out of range");
        return nullptr;
    }
    return buildMeshSet(geometry);
}

// Skips the range check, so the caller must have had a true answer from RpGeomData_TrianglesFit or
// RpGeomData_CheckTriangles; fillBuilder indexes by material without testing.
RpGeomData* RpGeomData_BuildCheckedMeshSet(RpGeomData* geometry) {
    return geometry->meshSet ? geometry : buildMeshSet(geometry);
}

RpGeomData* RpGeomData_ForAllSurfaceMats(RpGeomData* geometry, RpSurfaceMatCallback callback,
                                         void* data) {
    // The geometry is returned even when a callback stops the walk, so the caller cannot tell the
    // two apart from the result.
    for (int32_t i = 0; i < geometry->matList.count; ++i)
        if (!callback(geometry->matList.materials[i], data)) break;
    return geometry;
}

RpGeomData* RpGeomData_ForAllMeshes(RpGeomData* geometry, RpMeshCallback callback, void* data) {
    if (!geometry->meshSet) return nullptr;
    RpMeshSet_ForAllMeshes(geometry->meshSet, callback, data);
    return geometry;
}

// The record is sized from this table at creation, so an extension has to be registered before the
// geometry that should carry its block is created.
int32_t RpGeomData_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                     RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gGeometryExtensions, size, ownerId, construct, destruct,
                                     copy);
}

// These callbacks go into the same table that the geometry reader and writer use for the extension
// chunk.
int32_t RpGeomData_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                      RwExtSizeFn size) {
    return RwExtensionTable_SetStream(&gGeometryExtensions, ownerId, read, write, size);
}
