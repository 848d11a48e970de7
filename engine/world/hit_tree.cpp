/*
 * Reserves one tree pointer in geometry and one in world sectors, and manages what those slots
 * hold. RpHitTree_AttachPlugin must succeed first, because it stores the two offsets through which
 * the accessors find a slot. The extension constructor empties a slot, the stream readers fill it
 * with a tree from RpHitTree_Allocate, and the destructor, which RpHitTree_DestroyForGeom also
 * calls, frees the tree and empties the slot again.
 */
#include "engine/world/hit_tree.h"

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/world/geometry.h"
#include "engine/world/hit_tree_stream.h"
#include "engine/world/world_hits.h"
#include "engine/world/world_sector.h"

namespace {

constexpr uint32_t kTreeHint = RW_HINT_OBJECT | 0x2C;
// Rounds up to a multiple of 16: a 40-byte record would put the splits at byte 48.
constexpr size_t kSplitsAt = (sizeof(RpHitTree) + 15) & ~size_t(15);

int32_t gGeomOffset = -1;
int32_t gSectorOffset = -1;

RpHitTree** slotAt(const void* object, int32_t offset) {
    return reinterpret_cast<RpHitTree**>(static_cast<char*>(const_cast<void*>(object)) + offset);
}

void* constructSlot(void* object, int32_t offset, int32_t) {
    *slotAt(object, offset) = nullptr;
    return object;
}

// Emptying the slot after the free lets RpHitTree_DestroyForGeom run and the geometry be destroyed
// later without freeing the tree twice.
void* destructSlot(void* object, int32_t offset, int32_t) {
    RpHitTree** slot = slotAt(object, offset);
    RpHitTree_Free(*slot);
    *slot = nullptr;
    return object;
}

}  // namespace

int RpHitTree_AttachPlugin() {
    if (!RpHitQuery_AttachCounter()) return 0;
    gGeomOffset = RpGeomData_RegisterExtension(sizeof(RpHitTree*), RP_OWNER_HIT_TREE, constructSlot,
                                               destructSlot, nullptr);
    gSectorOffset = RpWorldSector_RegisterExtension(sizeof(RpHitTree*), RP_OWNER_HIT_TREE,
                                                    constructSlot, destructSlot, nullptr);
    // The chain stops at the first refusal, so stream callbacks are set only once both slots
    // exist.
    return gGeomOffset >= 0 && gSectorOffset >= 0 &&
           RpGeomData_SetStreamCallbacks(RP_OWNER_HIT_TREE, RpHitTree_GeomStreamRead,
                                         RpHitTree_StreamWrite, RpHitTree_StreamSize) >= 0 &&
           RpWorldSector_SetStreamCallbacks(RP_OWNER_HIT_TREE, RpHitTree_SectorStreamRead,
                                            RpHitTree_StreamWrite, RpHitTree_StreamSize) >= 0 &&
           RpHitQuery_AttachStamps();
}

RpHitTree* RpHitTree_Allocate(int32_t flags, uint16_t numSplits, uint16_t numTriangles) {
    const bool remap = (flags & RP_HIT_TREE_REMAP) != 0;
    // With 3 splits, 10 triangles and a remap table this is kSplitsAt + 48 + 20 bytes.
    // RpHitTree_Free releases the splits and the table together with the record.
    const size_t size =
        kSplitsAt + sizeof(RpHitSplit) * numSplits + (remap ? sizeof(uint16_t) * numTriangles : 0);
    auto* block = static_cast<char*>(RwKernel_Malloc(size, kTreeHint));
    if (!block) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Collision tree");
        return nullptr;
    }
    auto* tree = reinterpret_cast<RpHitTree*>(block);
    *tree = RpHitTree{};
    tree->flags = flags;
    tree->numSplits = numSplits;
    tree->numTriangles = numTriangles;
    auto* splits = reinterpret_cast<RpHitSplit*>(block + kSplitsAt);
    tree->splits = numSplits ? splits : nullptr;
    tree->remap = remap ? reinterpret_cast<uint16_t*>(splits + numSplits) : nullptr;
    return tree;
}

void RpHitTree_Free(RpHitTree* tree) {
    if (tree) RwKernel_Free(tree);
}

int32_t RpHitTree_GetGeomOffset() { return gGeomOffset; }

RpHitTree* RpHitTree_OfGeom(const RpGeomData* geometry) { return *slotAt(geometry, gGeomOffset); }

RpHitTree* RpHitTree_OfSector(const RpWorldSector* sector) {
    return *slotAt(sector, gSectorOffset);
}

RpGeomData* RpHitTree_DestroyForGeom(RpGeomData* geometry) {
    destructSlot(geometry, gGeomOffset, 0);
    return geometry;
}
