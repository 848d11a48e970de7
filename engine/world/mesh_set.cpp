/*
 * Turns collected triangles into a mesh set: one allocation holding the set, a slice per material
 * group and the 16-bit indices of all slices. A builder gathers the triangles; building sorts them
 * by transparency, slots and material, cuts the sorted run into groups of one material, and writes
 * each group as a triangle list or as one joined strip. Strips go through a method kept in the
 * module state, which also holds the builder pool and the serial counter, so the module must be
 * open first. A successful build consumes the builder; a failed one leaves it with the caller.
 */
#include "engine/world/mesh_set.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "engine/core/fault.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/world/material.h"
#include "engine/world/tri_strip.h"
#include "engine/world/world_module.h"

namespace {

constexpr uint32_t kSetHint = RW_HINT_OBJECT | RP_BLOCK_MESHES;
constexpr uint32_t kBuilderHint = RW_HINT_OBJECT | RP_BLOCK_MESHES;
constexpr uint32_t kTrianglesHint = RW_HINT_RESIZABLE | RW_HINT_OBJECT | RP_BLOCK_MESHES;
constexpr uint32_t kMeshPoolHint = RW_HINT_GLOBAL | RP_BLOCK_MESHES;
constexpr uint32_t kScratchHint = RW_HINT_TEMPORARY | RP_BLOCK_MESHES;
constexpr uint32_t kBuildersPerBlock = 50;

struct MeshModule {
    RwBlockPool builderPoolStorage;
    RwBlockPool* builderPool;
    // Stamped on the next set to be allocated. It starts at 1, whereas the zero-initialised empty
    // set keeps serial 0.
    uint16_t nextSerial;
    RpMeshStripMethod stripMethod;
    void* stripParameter;
};

int32_t gMeshModuleOffset = -1;

// Stands for every owner without triangles; never freed.
RpMeshSet gEmptySet{};

MeshModule* meshModule() { return static_cast<MeshModule*>(RwKernel_Block(gMeshModuleOffset)); }

// The indices of all meshes follow the slices.
uint16_t* indexArea(RpMeshSet* set) {
    // Both meshes and numMeshes have to be set before this is called, since the area is found by
    // stepping over the slices.
    return reinterpret_cast<uint16_t*>(set->meshes + set->numMeshes);
}

void* openMeshModule(void* instance, int32_t, int32_t) {
    MeshModule* state = meshModule();
    state->builderPool = RwBlockPool_CreateIn(sizeof(RpMeshBuilder), kBuildersPerBlock, 0, 1,
                                              &state->builderPoolStorage, kMeshPoolHint);
    state->nextSerial = 1;
    state->stripMethod = RpMeshSet_DefaultStripMethod;
    state->stripParameter = nullptr;
    return state->builderPool ? instance : nullptr;
}

void* closeMeshModule(void* instance, int32_t, int32_t) {
    MeshModule* state = meshModule();
    if (state->builderPool) RwBlockPool_Destroy(state->builderPool);
    state->builderPool = nullptr;
    return instance;
}

void reportNoMemory(const char* what) { RwFault_Report(0, RW_ERR_NO_MEMORY, what); }

// Colour alpha below 255, or a texture whose pixel format carries alpha
// (format codes 1, 3 and 5).
bool isTransparent(const RpSurfaceMat* material) {
    if (!material) return false;
    // The colour decides first: alpha 254 makes the material transparent whatever its texture is.
    if (material->colour.alpha != 255) return true;
    const RwSurface* surface = material->texture ? material->texture->surface : nullptr;
    if (!surface) return false;
    // Only the low four bits are compared, so a format of 0x15 gives code 5 just as 0x05 does.
    const uint32_t code = surface->format & 0x0Fu;
    return code == 1 || code == 3 || code == 5;
}

// Sort record of one builder triangle. A material's key is the same for all
// its triangles (its first list index stands in for the index each triangle
// carries), so the order is a strict weak ordering even when a material sits
// in the list twice; ties keep triangle order, making the sort stable.
struct SortEntry {
    // 0 sorts first, so opaque triangles come before transparent ones whatever their keys.
    uint8_t transparent;
    uint64_t key;  // surface slot, pipeline slot, texture slot, first list index
    uint32_t tri;
};

bool operator<(const SortEntry& a, const SortEntry& b) {
    if (a.transparent != b.transparent) return a.transparent < b.transparent;
    if (a.key != b.key) return a.key < b.key;
    return a.tri < b.tri;
}

// Key parts of one list index: its material, and the first list index of
// that material among the indices the triangles use.
struct IndexKey {
    const RpSurfaceMat* material;
    uint16_t index;
    uint16_t firstIndex;
    uint8_t transparent;
    uint8_t known;
};

// The key of every list index the builder's triangles use, in a table of
// entries by list index; `used` has room for as many.
void keyIndices(const RpMeshBuilder* builder, IndexKey* table, IndexKey* used) {
    const RpMeshBuilderTri* tris = builder->triangles;
    uint32_t distinct = 0;
    for (int32_t i = 0; i < builder->count; ++i) {
        // The first triangle with a given index fills the row and later ones skip it, so
        // transparency is worked out once per index and not once per triangle.
        IndexKey& key = table[tris[i].materialIndex];
        if (key.known) continue;
        key = IndexKey{tris[i].material, tris[i].materialIndex, 0,
                       uint8_t(isTransparent(tris[i].material) ? 1 : 0), 1};
        used[distinct++] = key;
    }
    // A material in the list twice takes its first index for both.
    std::sort(used, used + distinct, [](const IndexKey& a, const IndexKey& b) {
        // std::less gives a total order even for unrelated pointers, which the built-in comparison
        // does not promise. The addresses only bring equal materials together; they do not reach
        // the sort key, so the final order does not depend on them.
        if (a.material != b.material)
            return std::less<const RpSurfaceMat*>()(a.material, b.material);
        return a.index < b.index;
    });
    for (uint32_t i = 0; i < distinct; ++i) {
        const bool first = i == 0 || used[i].material != used[i - 1].material;
        // The first index is carried along each run of equal materials. If indices 0 and 2 name A
        // and index 1 names B, the rows for 0, 1 and 2 receive 0, 1 and 0.
        used[i].firstIndex = first ? used[i].index : used[i - 1].firstIndex;
        table[used[i].index].firstIndex = used[i].firstIndex;
    }
}

// The builder's triangles in material order, as a scratch array the caller
// frees, with the number of material groups; null (0x80000013) on failure.
SortEntry* sortTriangles(const RpMeshBuilder* builder, uint32_t* groups) {
    const uint32_t n = uint32_t(builder->count);
    const RpMeshBuilderTri* tris = builder->triangles;
    // One more than the highest index in use: indices 0, 3 and 5 need 6 rows. The unsigned
    // addition widens first, so index 65535 gives 65536 and not 0.
    uint32_t indices = 1;
    for (uint32_t i = 0; i < n; ++i) indices = std::max(indices, tris[i].materialIndex + 1u);
    const size_t entryBytes = std::max(n, 1u) * sizeof(SortEntry);
    // One scratch block holds three arrays: the sort records, the table by list index and the
    // compact list of used rows. A single free therefore releases them all, through the pointer to
    // the records that is returned.
    auto* block = static_cast<uint8_t*>(
        RwKernel_Malloc(entryBytes + 2 * size_t(indices) * sizeof(IndexKey), kScratchHint));
    if (!block) {
        reportNoMemory("Mesh sort");
        return nullptr;
    }
    auto* entries = reinterpret_cast<SortEntry*>(block);
    auto* table = reinterpret_cast<IndexKey*>(block + entryBytes);
    // keyIndices takes a zero here to mean an empty row. The list of used rows needs no clearing
    // because its entries are written before they are read.
    for (uint32_t i = 0; i < indices; ++i) table[i].known = 0;
    keyIndices(builder, table, table + indices);
    for (uint32_t i = 0; i < n; ++i) {
        const IndexKey& k = table[tris[i].materialIndex];
        const RpMeshBuilderTri& t = tris[i];
        // Surface slot 1, pipeline slot 0, texture slot 2 and first index 3 pack to
        // 0x0001000000020003. The surface slot thus weighs most, and the list index only separates
        // materials that tie on all the slots.
        entries[i] = SortEntry{k.transparent,
                               uint64_t(t.surfaceSlot) << 48 | uint64_t(t.pipelineSlot) << 32 |
                                   uint64_t(t.textureSlot) << 16 | k.firstIndex,
                               i};
    }
    // Triangles mostly arrive grouped already (always with one material).
    if (!std::is_sorted(entries, entries + n)) std::sort(entries, entries + n);

    *groups = 0;
    // A group ends where the material pointer changes between neighbours, the same rule
    // groupLength applies, so the slices allocated from this number match the groups walked later.
    for (uint32_t i = 0; i < n; ++i)
        if (i == 0 || tris[entries[i].tri].material != tris[entries[i - 1].tri].material) ++*groups;
    return entries;
}

// Length of the group starting at entries[start].
uint32_t groupLength(const RpMeshBuilder* builder, const SortEntry* entries, uint32_t start) {
    // The start must be below the builder's count. The result is then at least 1, which is what
    // moves the callers' loops forward.
    const RpMeshBuilderTri* tris = builder->triangles;
    const RpSurfaceMat* material = tris[entries[start].tri].material;
    uint32_t end = start + 1;
    while (end < uint32_t(builder->count) && tris[entries[end].tri].material == material) ++end;
    return end - start;
}

// Reorders a list mesh in passes: each pass takes, in order, every remaining
// triangle that shares no vertex with one taken earlier in the same pass.
struct ListReorder {
    uint8_t* marks;       // one bit per vertex index, clear between passes
    uint16_t* output;     // 3 per triangle
    uint32_t* remaining;  // triangle numbers
};

void reorderMesh(const ListReorder& scratch, uint16_t* indices, uint32_t triangles) {
    // Vertex 10 is bit 2 of byte 1, as 10 >> 3 is 1 and 10 & 7 is 2.
    const auto marked = [&](uint16_t v) { return (scratch.marks[v >> 3] >> (v & 7)) & 1; };
    const auto flip = [&](uint16_t v) { scratch.marks[v >> 3] ^= uint8_t(1u << (v & 7)); };
    for (uint32_t t = 0; t < triangles; ++t) scratch.remaining[t] = t;
    uint32_t left = triangles;
    uint32_t placed = 0;
    // The first remaining triangle of a pass finds the marks clear and is always taken, so every
    // pass shrinks what is left and the loop ends. With (0,1,2), (2,1,3) and (4,5,6), the first
    // pass takes the first and third triangles and the second pass takes the middle one.
    while (left > 0) {
        const uint32_t passStart = placed;
        uint32_t kept = 0;
        for (uint32_t i = 0; i < left; ++i) {
            const uint16_t* tri = indices + 3 * size_t(scratch.remaining[i]);
            if (marked(tri[0]) || marked(tri[1]) || marked(tri[2])) {
                // Deferred triangles are packed to the front of the same array in their old order;
                // kept never exceeds i, so no unread entry is overwritten.
                scratch.remaining[kept++] = scratch.remaining[i];
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                // Flipping is an exclusive or, so without this test a triangle naming a vertex
                // twice would clear its own mark.
                if (!marked(tri[k])) flip(tri[k]);
                scratch.output[3 * placed + k] = tri[k];
            }
            ++placed;
        }
        left = kept;
        // Only the marks set in this pass are undone, which avoids clearing the whole table each
        // time. The test skips vertices already cleared, and the table ends up clear for the next
        // mesh as well.
        for (uint32_t t = passStart; t < placed; ++t)
            for (int k = 0; k < 3; ++k)
                if (marked(scratch.output[3 * t + k])) flip(scratch.output[3 * t + k]);
    }
    // The result is copied back only now because the passes read triangles from the original
    // positions until the end.
    std::memcpy(indices, scratch.output, 3 * size_t(triangles) * sizeof(uint16_t));
}

void reorderMeshes(RpMeshSet* set, uint32_t largestMesh) {
    // One bit for each possible 16-bit vertex index, 8192 bytes in all.
    const size_t markBytes = 65536 / 8;
    // Rounded up to a multiple of 8 so that the 32-bit triangle numbers placed behind are aligned:
    // 3 triangles take 18 bytes and get 24.
    const size_t outputBytes = (3 * size_t(largestMesh) * sizeof(uint16_t) + 7) & ~size_t(7);
    auto* block = static_cast<uint8_t*>(
        RwKernel_Malloc(markBytes + outputBytes + largestMesh * sizeof(uint32_t), kScratchHint));
    if (!block) return;  // the meshes keep the sorted order
    std::memset(block, 0, markBytes);
    const ListReorder scratch{block, reinterpret_cast<uint16_t*>(block + markBytes),
                              reinterpret_cast<uint32_t*>(block + markBytes + outputBytes)};
    for (uint32_t m = 0; m < set->numMeshes; ++m)
        reorderMesh(scratch, set->meshes[m].indices, set->meshes[m].numIndices / 3);
    RwKernel_Free(block);
}

RpMeshSet* buildTriangleList(RpMeshBuilder* builder) {
    uint32_t groups = 0;
    SortEntry* entries = sortTriangles(builder, &groups);
    if (!entries) return nullptr;
    const uint32_t n = uint32_t(builder->count);
    RpMeshSet* set = RpMeshSet_Allocate(groups, 3 * n);
    if (!set) {
        RwKernel_Free(entries);
        return nullptr;
    }
    set->flags = RP_MESH_TRI_LIST;
    uint16_t* indices = indexArea(set);
    uint32_t largest = 0;
    // Groups of 4 and 2 triangles give slices of 12 and 6 indices, the second starting at index 12
    // of the shared area. The write pointer runs on across slices, so they lie back to back.
    for (uint32_t start = 0, m = 0; start < n; ++m) {
        const uint32_t length = groupLength(builder, entries, start);
        RpMeshSlice& mesh = set->meshes[m];
        mesh.indices = indices;
        mesh.numIndices = 3 * length;
        mesh.material = builder->triangles[entries[start].tri].material;
        for (uint32_t i = start; i < start + length; ++i)
            for (uint16_t v : builder->triangles[entries[i].tri].vertex) *indices++ = v;
        largest = std::max(largest, length);
        start += length;
    }
    RwKernel_Free(entries);
    // Reordering stays within each slice, so the material groups and slice lengths stand. The
    // scratch space is sized for the largest mesh and reused for the others.
    reorderMeshes(set, largest);
    return set;
}

struct GroupStrip {
    uint16_t* indices;
    uint32_t count;
};

void freeStrips(GroupStrip* strips, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (strips[i].indices) RwKernel_Free(strips[i].indices);
    RwKernel_Free(strips);
}

// One joined strip per material group, in group order; null on failure.
GroupStrip* stripGroups(const RpMeshBuilder* builder, const SortEntry* entries, uint32_t groups) {
    const uint32_t n = uint32_t(builder->count);
    // Zeroed so that freeStrips can run after a failure partway: groups that were not reached
    // still have null indices.
    auto* strips = static_cast<GroupStrip*>(
        RwKernel_Calloc(std::max(groups, 1u), sizeof(GroupStrip), kScratchHint));
    // Sized for all the triangles together, the worst case of a single group, so one buffer serves
    // every group in turn.
    auto* vertices = static_cast<uint16_t*>(
        RwKernel_Malloc(3 * size_t(std::max(n, 1u)) * sizeof(uint16_t), kScratchHint));
    if (!strips || !vertices) {
        reportNoMemory("Mesh strips");
        if (strips) RwKernel_Free(strips);
        if (vertices) RwKernel_Free(vertices);
        return nullptr;
    }
    bool ok = true;
    for (uint32_t start = 0, g = 0; ok && start < n; ++g) {
        const uint32_t length = groupLength(builder, entries, start);
        for (uint32_t i = 0; i < length; ++i)
            std::memcpy(vertices + 3 * size_t(i), builder->triangles[entries[start + i].tri].vertex,
                        3 * sizeof(uint16_t));
        ok = RpTriStrip_Make(vertices, length, &strips[g].indices, &strips[g].count);
        start += length;
    }
    RwKernel_Free(vertices);
    if (ok) return strips;
    freeStrips(strips, groups);
    return nullptr;
}

}  // namespace

bool RpMeshSet_AttachModule() {
    gMeshModuleOffset = RwKernel_RegisterExtension(sizeof(MeshModule), RP_BLOCK_MESHES,
                                                   openMeshModule, closeMeshModule);
    return gMeshModuleOffset >= 0;
}

RpMeshBuilder* RpMeshBuilder_Create(int32_t triangleCount) {
    MeshModule* state = meshModule();
    auto* builder =
        static_cast<RpMeshBuilder*>(RwKernel_PoolAlloc(state->builderPool, kBuilderHint));
    if (!builder) {
        reportNoMemory("Mesh builder");
        return nullptr;
    }
    // A negative request counts as 0, and with 0 the array stays null until the first added
    // triangle allocates it.
    builder->capacity = std::max(triangleCount, 0);
    builder->count = 0;
    builder->triangles = nullptr;
    if (builder->capacity > 0) {
        builder->triangles = static_cast<RpMeshBuilderTri*>(
            RwKernel_Malloc(size_t(builder->capacity) * sizeof(RpMeshBuilderTri), kTrianglesHint));
        if (!builder->triangles) {
            RwKernel_PoolFree(state->builderPool, builder);
            reportNoMemory("Mesh builder triangles");
            return nullptr;
        }
    }
    return builder;
}

int RpMeshBuilder_Destroy(RpMeshBuilder* builder) {
    if (builder->triangles) RwKernel_Free(builder->triangles);
    RwKernel_PoolFree(meshModule()->builderPool, builder);
    return 1;
}

RpMeshBuilder* RpMeshBuilder_AddTriangle(RpMeshBuilder* builder, RpSurfaceMat* material,
                                         uint16_t v1, uint16_t v2, uint16_t v3,
                                         uint16_t materialIndex, uint16_t textureSlot,
                                         uint16_t surfaceSlot, uint16_t pipelineSlot) {
    // Past the size given at creation the array grows by one slot per triangle, so an accurate
    // count up front avoids a reallocation on each further add.
    if (builder->count >= builder->capacity) {
        const size_t bytes = (size_t(builder->capacity) + 1) * sizeof(RpMeshBuilderTri);
        void* grown = builder->triangles
                          ? RwKernel_Realloc(builder->triangles, bytes, kTrianglesHint)
                          : RwKernel_Malloc(bytes, kTrianglesHint);
        if (!grown) {
            reportNoMemory("Mesh builder triangles");
            return nullptr;
        }
        builder->triangles = static_cast<RpMeshBuilderTri*>(grown);
        ++builder->capacity;
    }
    // The material pointer is stored without taking a reference, and the finished slices copy it
    // the same way. The material must therefore be kept alive by someone else, such as the owner's
    // material list.
    builder->triangles[builder->count++] = RpMeshBuilderTri{
        {v1, v2, v3}, material, materialIndex, textureSlot, surfaceSlot, pipelineSlot};
    return builder;
}

RpMeshSet* RpMeshSet_Allocate(uint32_t meshes, uint32_t indices) {
    // The mesh count is stored in 16 bits, so 65536 would be cut to 0.
    if (meshes > 0xFFFF) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "More than 65535 meshes");
        return nullptr;
    }
    // The slices come before the indices because they hold pointers and need the stricter
    // alignment.
    const size_t bytes =
        sizeof(RpMeshSet) + meshes * sizeof(RpMeshSlice) + size_t(indices) * sizeof(uint16_t);
    auto* set = static_cast<RpMeshSet*>(RwKernel_Malloc(bytes, kSetHint));
    if (!set) {
        reportNoMemory("Mesh set");
        return nullptr;
    }
    MeshModule* state = meshModule();
    set->flags = 0;
    set->numMeshes = uint16_t(meshes);
    set->serial = state->nextSerial++;
    set->totalIndices = indices;
    set->firstMeshOffset = 0;
    set->meshes = reinterpret_cast<RpMeshSlice*>(set + 1);
    // Each slice starts with no indices and no material, pointing at the front of the index area,
    // or at null when the set has none. The caller fills in the real ranges.
    for (uint32_t m = 0; m < meshes; ++m)
        set->meshes[m] = RpMeshSlice{indices ? indexArea(set) : nullptr, 0, nullptr};
    return set;
}

RpMeshSet* RpMeshSet_Build(RpMeshBuilder* builder, uint32_t flags) {
    if (!builder) return nullptr;
    RpMeshSet* set = nullptr;
    // Every empty build shares one static set, so a change made to it would show for all its
    // holders.
    if (builder->count == 0) {
        set = &gEmptySet;
    } else if (flags & RP_MESH_TRI_STRIP) {
        MeshModule* state = meshModule();
        set = state->stripMethod(builder, state->stripParameter);
    } else {
        set = buildTriangleList(builder);
    }
    // The builder is destroyed only on success; after a null result the caller still owns it and
    // has to destroy it.
    if (set) RpMeshBuilder_Destroy(builder);
    return set;
}

// Works on the builder without destroying it, because RpMeshSet_Build does that once a set comes
// back. A replacement method has to do the same.
RpMeshSet* RpMeshSet_DefaultStripMethod(RpMeshBuilder* builder, void*) {
    uint32_t groups = 0;
    SortEntry* entries = sortTriangles(builder, &groups);
    if (!entries) return nullptr;
    GroupStrip* strips = stripGroups(builder, entries, groups);
    if (!strips) {
        RwKernel_Free(entries);
        return nullptr;
    }
    // The strip lengths are known only once all strips are made, so they are built in buffers of
    // their own, added up here, and then copied behind the slices.
    uint32_t total = 0;
    for (uint32_t g = 0; g < groups; ++g) total += strips[g].count;
    RpMeshSet* set = RpMeshSet_Allocate(groups, total);
    if (set) {
        set->flags = RP_MESH_TRI_STRIP;
        uint16_t* indices = indexArea(set);
        for (uint32_t g = 0, start = 0; g < groups; ++g) {
            RpMeshSlice& mesh = set->meshes[g];
            mesh.indices = indices;
            mesh.numIndices = strips[g].count;
            mesh.material = builder->triangles[entries[start].tri].material;
            std::memcpy(indices, strips[g].indices, strips[g].count * sizeof(uint16_t));
            indices += strips[g].count;
            // Moves to the first record of the next group in step with g, so each slice gets the
            // material its strip was made from.
            start += groupLength(builder, entries, start);
        }
    }
    // Also reached when the allocation failed. The set holds its own copy of the indices, so the
    // strips can go in both cases.
    freeStrips(strips, groups);
    RwKernel_Free(entries);
    return set;
}

int RpMeshSet_Destroy(RpMeshSet* set) {
    if (set != &gEmptySet) RwKernel_Free(set);
    return 1;
}

RpMeshSet* RpMeshSet_ForAllMeshes(RpMeshSet* set, RpMeshCallback callback, void* data) {
    // An answer that tests as false stops the walk after that slice. The set is returned either
    // way, so the result does not tell whether the walk was cut short.
    for (uint32_t m = 0; m < set->numMeshes; ++m)
        if (!callback(&set->meshes[m], set, data)) break;
    return set;
}

int RpMeshSet_GetStripMethod(RpMeshStripMethod* method, void** parameter) {
    const MeshModule* state = meshModule();
    // Either output pointer may be null when only the other value is wanted.
    if (method) *method = state->stripMethod;
    if (parameter) *parameter = state->stripParameter;
    return 1;
}

uint32_t RpMeshSet_PrimTypeFromFlags(uint32_t flags) {
    // Masking drops the flag bits that do not select the kind. The numbers are positions in the
    // table of RpMeshSet_FlagsFromPrimType, so the two have to change together.
    switch (flags & RP_MESH_KIND_MASK) {
        case RP_MESH_TRI_LIST:
            return 3;
        case RP_MESH_TRI_STRIP:
            return 4;
        case RP_MESH_TRI_FAN:
            return 5;
        case RP_MESH_LINE_LIST:
            return 1;
        case RP_MESH_POLYLINE:
            return 2;
        case RP_MESH_POINT_LIST:
            return 6;
        default:
            return 0;
    }
}

uint32_t RpMeshSet_FlagsFromPrimType(uint32_t primType) {
    // Indexed by primitive type, reversing the switch above: 3 gives the triangle list and 4 the
    // strip. Type 0 and anything above 6 give 0.
    static constexpr uint32_t kFlags[] = {0,
                                          RP_MESH_LINE_LIST,
                                          RP_MESH_POLYLINE,
                                          RP_MESH_TRI_LIST,
                                          RP_MESH_TRI_STRIP,
                                          RP_MESH_TRI_FAN,
                                          RP_MESH_POINT_LIST};
    return primType < std::size(kFlags) ? kFlags[primType] : 0;
}
