/*
 * Records which sectors of a world's tree each drawable and light reaches, as ties that sit in two
 * lists at once, the sector's and the object's. Tying walks the tree with the object's box and
 * takes one tie from a pool per sector reached. Untying starts from either the object or the
 * sector and drains that list, taking each tie out of both before it returns to its pool.
 * Drawables and lights share the code but not the pool, so a tie must go back to the pool of its
 * kind.
 */
#include "engine/world/sector_ties.h"

#include <cstddef>
#include <initializer_list>

#include "engine/core/link.h"
#include "engine/core/memory.h"
#include "engine/world/drawable.h"
#include "engine/world/light.h"
#include "engine/world/sector_walk.h"
#include "engine/world/world.h"

namespace {

constexpr uint32_t kTiePoolHint = RW_HINT_GLOBAL | RP_BLOCK_WORLDS;
constexpr uint32_t kTieHint = RW_HINT_OBJECT | RP_BLOCK_WORLDS;
constexpr uint32_t kDrawableTiesPerBlock = 256;
constexpr uint32_t kLightTiesPerBlock = 32;

// The pools are created in the two storage members; closing the module sets both pointers back to
// null.
struct TieModule {
    RwBlockPool drawableStorage;
    RwBlockPool lightStorage;
    RwBlockPool* drawableTies;
    RwBlockPool* lightTies;
};

int32_t gTieModuleOffset = -1;

TieModule* tieModule() { return static_cast<TieModule*>(RwKernel_Block(gTieModuleOffset)); }

// The object link is not the tie's first member, so the tie is found by stepping back over the
// link's offset; a plain cast, as for sector links, would land inside the tie.
RpSectorTie* tieOfObjectLink(RwLink* link) {
    return RwLink_Owner<RpSectorTie>(link, offsetof(RpSectorTie, objectLink));
}

// Both links must go together: a tie left in one list would still be reached there after its
// memory had returned to the pool.
void unlinkTie(RpSectorTie* tie) {
    RwLink_Unlink(&tie->sectorLink);
    RwLink_Unlink(&tie->objectLink);
}

void unlinkEntry(void* entry, void*) { unlinkTie(static_cast<RpSectorTie*>(entry)); }

// Unlinking removes the head entry, so head->next is a new tie on each pass until the list is
// empty.
void freeTies(RwLink* head, RwBlockPool* pool) {
    while (!RwLink_IsEmpty(head)) {
        RpSectorTie* tie = tieOfObjectLink(head->next);
        unlinkTie(tie);
        RwKernel_PoolFree(pool, tie);
    }
}

// The same drain from the sector's side; each tie also leaves its object's list, so no object
// keeps a tie to the sector.
void freeSectorTies(RwLink* head, RwBlockPool* pool) {
    while (!RwLink_IsEmpty(head)) {
        RpSectorTie* tie = RpSectorTie_OfSectorLink(head->next);
        unlinkTie(tie);
        RwKernel_PoolFree(pool, tie);
    }
}

void* openTieModule(void* instance, int32_t, int32_t) {
    TieModule* state = tieModule();
    state->lightTies = nullptr;
    state->drawableTies = RwBlockPool_CreateIn(sizeof(RpSectorTie), kDrawableTiesPerBlock, 0, 1,
                                               &state->drawableStorage, kTiePoolHint);
    if (!state->drawableTies) return nullptr;
    state->lightTies = RwBlockPool_CreateIn(sizeof(RpSectorTie), kLightTiesPerBlock, 0, 1,
                                            &state->lightStorage, kTiePoolHint);
    if (!state->lightTies) {
        // The drawable pool made just before is undone, so a failed start leaves neither pool
        // open.
        RwBlockPool_Destroy(state->drawableTies);
        state->drawableTies = nullptr;
        return nullptr;
    }
    RwEngine->renderFrameCounter = 1;
    return instance;
}

// Objects still in a world at stop outlive the pools: their lists are emptied
// first so that nothing points into freed blocks.
void* closeTieModule(void* instance, int32_t, int32_t) {
    TieModule* state = tieModule();
    for (RwBlockPool* pool : {state->drawableTies, state->lightTies}) {
        // The callback unlinks but frees nothing, so the set of used entries does not change while
        // it is being visited.
        RwBlockPool_ForEachUsed(pool, unlinkEntry, nullptr);
        RwBlockPool_Destroy(pool);
    }
    state->drawableTies = state->lightTies = nullptr;
    return instance;
}

// Walks the tree with the box, adding a tie to every sector reached.
void tieBox(void* object, RwLink* objectTies, size_t sectorListOffset, RwBlockPool* pool,
            const RpWorld* world, const RwBounds3& box) {
    // Holds the right children still to visit. Existing ties are not looked for, so an object tied
    // twice without an untie between gets two ties per sector.
    RpSectorStack stack;
    stack.count = 0;
    for (RpSectorNode* node = world->root; node;) {
        if (RpSectorNode_IsSector(node)) {
            RpWorldSector* sector = RpSectorNode_Sector(node);
            auto* tie = static_cast<RpSectorTie*>(RwKernel_PoolAlloc(pool, kTieHint));
            // The ties made so far are complete in both lists, so a later untie frees them as
            // usual.
            if (!tie) return;
            tie->object = object;
            tie->sector = sector;
            auto* sectorList =
                reinterpret_cast<RwLink*>(reinterpret_cast<char*>(sector) + sectorListOffset);
            RwLink_InsertHead(sectorList, &tie->sectorLink);
            RwLink_InsertHead(objectTies, &tie->objectLink);
            node = RpSectorStack_Pop(&stack);
            continue;
        }
        const RpSectorSplit* split = RpSectorNode_Split(node);
        const float low = RpSplitAxis_Of(box.minimum, split->node.type);
        const float high = RpSplitAxis_Of(box.maximum, split->node.type);
        // With leftExtent 10 and rightExtent 8, a box from 8.5 to 9.5 goes both ways; with the two
        // extents exchanged it reaches neither side and the walk takes the next waiting node. The
        // comparisons are strict, so a box that only touches an extent does not enter that side.
        if (low < split->leftExtent) {
            if (high > split->rightExtent) RpSectorStack_Push(&stack, split->right);
            node = split->left;
        } else if (high > split->rightExtent) {
            node = split->right;
        } else {
            node = RpSectorStack_Pop(&stack);
        }
    }
}

}  // namespace

bool RpSectorTie_AttachModule() {
    gTieModuleOffset = RwKernel_RegisterExtension(sizeof(TieModule), RP_EXT_WORLD_OBJECT,
                                                  openTieModule, closeTieModule);
    return gTieModuleOffset >= 0;
}

void RpSectorTie_TieDrawable(RpDrawable* drawable, const RpWorld* world, const RwBounds3* box) {
    tieBox(drawable, &drawable->sectorTies, offsetof(RpWorldSector, drawableTies),
           tieModule()->drawableTies, world, *box);
}

void RpSectorTie_TieLight(RpLight* light, const RpWorld* world, const RwBounds3* box) {
    tieBox(light, &light->sectorTies, offsetof(RpWorldSector, lightTies), tieModule()->lightTies,
           world, *box);
}

void RpSectorTie_UntieDrawable(RpDrawable* drawable) {
    freeTies(&drawable->sectorTies, tieModule()->drawableTies);
}

void RpSectorTie_UntieLight(RpLight* light) {
    freeTies(&light->sectorTies, tieModule()->lightTies);
}

void RpSectorTie_UntieSector(RpWorldSector* sector) {
    freeSectorTies(&sector->drawableTies, tieModule()->drawableTies);
    freeSectorTies(&sector->lightTies, tieModule()->lightTies);
}
