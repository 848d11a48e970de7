// The mesh sets of world sectors, built from their triangles with the
// materials of the world's list.

#include <cstdint>

#include "engine/core/fault.h"
#include "engine/core/image/texture.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/mesh_set.h"
#include "engine/world/sector_walk.h"
#include "engine/world/world.h"

namespace {

constexpr uint32_t kSectorMeshScratchHint = RW_HINT_TEMPORARY | 0x0B;

// Positions of a material's texture, surface and pipeline among the
// distinct values of one sector's triangles, in order of first appearance.
struct SectorSlotLists {
    // List 0 holds textures, 1 surfaces and 2 pipelines, each with room for as many values as the
    // world has materials.
    const void** values[3];
    uint16_t counts[3];
};

// Null is a value like any other, so all untextured materials share a texture slot. Textures A, B,
// A get slots 0, 1, 0. The append needs no bounds test: a material adds at most one value to each
// list, and each list has room for one per material.
uint16_t findOrAppendSlot(SectorSlotLists* lists, int list, const void* value) {
    const void** values = lists->values[list];
    uint16_t& count = lists->counts[list];
    for (uint16_t i = 0; i < count; ++i)
        if (values[i] == value) return i;
    values[count] = value;
    return count++;
}

bool trianglesValid(const RpWorld* world, const RpWorldSector* sector) {
    // Testing the largest vertex and material covers every triangle. The base is added in 64 bits,
    // so the sum tested has not been cut to 16 bits.
    const RpTriFaceExtremes most = RpTriFace_Extremes(sector->triangles, sector->numTriangles);
    return most.vertex < sector->numVertices &&
           RpSurfaceMatList_HasIndex(&world->matList,
                                     int64_t(sector->materialBase) + most.material);
}

// False when a triangle indexes beyond the sector or the material list, or
// memory runs out.
bool fillSectorBuilder(const RpWorld* world, const RpWorldSector* sector, SectorSlotLists* lists,
                       RpMeshBuilder* builder) {
    // The scratch lists are shared by all sectors. Resetting the counts is enough, as values
    // beyond them are not looked at.
    lists->counts[0] = lists->counts[1] = lists->counts[2] = 0;
    if (!sector->triangles || sector->numTriangles == 0) return true;
    if (!trianglesValid(world, sector)) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Sector triangle index out of range");
        return false;
    }
    // Runs of one material are the rule: its slots are looked up once per run.
    uint32_t runIndex = UINT32_MAX;
    RpSurfaceMat* material = nullptr;
    uint16_t slots[3] = {};
    for (uint16_t t = 0; t < sector->numTriangles; ++t) {
        const RpTriFace& tri = sector->triangles[t];
        const uint16_t index = uint16_t(sector->materialBase + tri.material);
        // The initial UINT32_MAX equals no 16-bit index, so the first triangle always does the
        // lookup. Materials 2, 2, 5, 5, 2 cause three lookups, and the last finds the slots given
        // to the first.
        if (index != runIndex) {
            runIndex = index;
            material = RpSurfaceMatList_Get(&world->matList, index);
            const void* surface = material->texture ? material->texture->surface : nullptr;
            slots[0] = findOrAppendSlot(lists, 0, material->texture);
            slots[1] = findOrAppendSlot(lists, 1, surface);
            slots[2] = findOrAppendSlot(lists, 2, material->pipeline);
        }
        if (!RpMeshBuilder_AddTriangle(builder, material, tri.vertex[0], tri.vertex[1],
                                       tri.vertex[2], index, slots[0], slots[1], slots[2]))
            return false;
    }
    return true;
}

struct MeshBuild {
    const RpWorld* world;
    SectorSlotLists* lists;  // null when the world has no materials
};

RpWorldSector* buildSectorMeshes(RpWorldSector* sector, void* data) {
    // A set already present, such as one read from a stream, is kept.
    if (sector->meshSet) return sector;
    const MeshBuild* build = static_cast<const MeshBuild*>(data);
    RpMeshBuilder* builder = RpMeshBuilder_Create(sector->numTriangles);
    if (!builder) return nullptr;
    RpMeshSet* set = nullptr;
    // Without materials the builder stays empty, and the build then gives the shared empty set.
    if (!build->lists || fillSectorBuilder(build->world, sector, build->lists, builder))
        set = RpMeshSet_Build(builder, build->world->format & RP_GEOM_TRISTRIP);
    if (!set) {
        // The builder is still owned here only when no set was made; after a successful build it
        // has been consumed and must not be destroyed.
        RpMeshBuilder_Destroy(builder);
        return nullptr;
    }
    sector->meshSet = set;
    return sector;
}

}  // namespace

// On failure the sets built so far stay on their sectors, and a later call passes over them.
RpWorld* RpWorld_BuildSectorMeshes(RpWorld* world) {
    const int32_t materials = world->matList.count;
    SectorSlotLists lists{};
    void* scratch = nullptr;
    if (materials > 0) {
        scratch = RwKernel_Malloc(3 * size_t(materials) * sizeof(void*), kSectorMeshScratchHint);
        if (!scratch) {
            RwFault_Report(0, RW_ERR_NO_MEMORY, "Sector mesh slots");
            return nullptr;
        }
        // One block serves all three lists: with 5 materials it holds 15 pointers, and the lists
        // start at 0, 5 and 10.
        for (int list = 0; list < 3; ++list)
            lists.values[list] = static_cast<const void**>(scratch) + list * materials;
    }
    MeshBuild build{world, scratch ? &lists : nullptr};
    const bool built = RpSectorTree_ForAll(world->root, buildSectorMeshes, &build);
    // Triangles were given slot numbers, not pointers into these lists, so nothing refers to the
    // scratch any more.
    if (scratch) RwKernel_Free(scratch);
    return built ? world : nullptr;
}
