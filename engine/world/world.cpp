/*
 * Creates, lists, renders, walks and destroys worlds, each a tree of sectors with lists of clumps
 * and lights. A kernel module block, reached through an offset set at registration, keeps a pool
 * of entries that link the live worlds; creation adds an entry, destruction removes it, and the
 * lookup from a sector to its world searches them. The module must therefore be registered and
 * open before a world is made. Rendering takes its camera and world from the engine's current
 * state and uses the visible sectors stored with the camera.
 */
#include "engine/world/world.h"

#include <cstddef>

#include "engine/core/camera.h"
#include "engine/core/fault.h"
#include "engine/core/link.h"
#include "engine/core/resource_arena.h"
#include "engine/world/camera_visibility.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/light.h"
#include "engine/world/mesh_set.h"
#include "engine/world/sector_ties.h"
#include "engine/world/sector_walk.h"

namespace {

constexpr uint32_t kWorldHint = RW_HINT_OBJECT | 0x0B;
constexpr uint32_t kSectorHint = RW_HINT_OBJECT | 0x09;
constexpr uint32_t kEntryHint = RW_HINT_OBJECT | 0x0B;
constexpr uint32_t kEntryPoolHint = RW_HINT_GLOBAL | 0x0B;
constexpr uint32_t kEntriesPerBlock = 8;

// A separate record per listed world. The size matters for worlds held in one block, where
// RpWorldSector_GetWorld tests whether a sector's address falls inside the allocation.
struct WorldEntry {
    RpWorld* world;
    uint32_t size;  // bytes of the world's allocation
    RwLink link;
};

// The pool is created in entryStorage and used through entries, which is null again once the
// module has closed. The worlds link is the head of a ring, so an empty list points at itself.
struct WorldModule {
    RwBlockPool entryStorage;
    RwBlockPool* entries;
    RwLink worlds;
};

RwExtensionTable gWorldExtensions = RwExtensionTable_For(sizeof(RpWorld));
// Stays negative until RpWorld_AttachModule succeeds; worldModule() needs a valid offset.
int32_t gWorldModuleOffset = -1;
RpWorldDriverHooks gDriverHooks{};

WorldModule* worldModule() { return static_cast<WorldModule*>(RwKernel_Block(gWorldModuleOffset)); }

WorldEntry* entryOf(RwLink* link) {
    return RwLink_Owner<WorldEntry>(link, offsetof(WorldEntry, link));
}

// Pipes open first and are closed again if the pool cannot be made, so a failed open leaves
// neither behind. A missing openPipes hook counts as success.
void* openWorldModule(void* instance, int32_t, int32_t) {
    WorldModule* state = worldModule();
    if (gDriverHooks.openPipes && !gDriverHooks.openPipes()) return nullptr;
    state->entries = RwBlockPool_CreateIn(sizeof(WorldEntry), kEntriesPerBlock, 0, 1,
                                          &state->entryStorage, kEntryPoolHint);
    if (!state->entries) {
        if (gDriverHooks.closePipes) gDriverHooks.closePipes();
        return nullptr;
    }
    RwLink_Init(&state->worlds);
    return instance;
}

// Undoes the open in reverse order. Worlds have to be destroyed before this, because delist
// returns their entries to the pool.
void* closeWorldModule(void* instance, int32_t, int32_t) {
    RwBlockPool_Destroy(worldModule()->entries);
    worldModule()->entries = nullptr;
    if (gDriverHooks.closePipes) gDriverHooks.closePipes();
    return instance;
}

// A world that is not listed is passed over silently. The walk ends right after the free, since
// the link lies inside the freed entry.
void delist(const RpWorld* world) {
    WorldModule* state = worldModule();
    for (RwLink* link = state->worlds.next; link != &state->worlds; link = link->next) {
        WorldEntry* entry = entryOf(link);
        if (entry->world != world) continue;
        RwLink_Unlink(link);
        RwKernel_PoolFree(state->entries, entry);
        return;
    }
}

// Gives an empty sector whose two boxes both start as the given box. Extension data is not
// constructed here; the caller does that once the sector is in place.
RpWorldSector* newSector(const RwBounds3& box) {
    auto* sector = static_cast<RpWorldSector*>(
        RwKernel_Malloc(RpWorldSector_ExtensionTable()->totalSize, kSectorHint));
    if (!sector) return nullptr;
    *sector = RpWorldSector{};
    sector->node.type = RP_SECTOR_TYPE;
    RwLink_Init(&sector->drawableTies);
    RwLink_Init(&sector->lightTies);
    sector->treeBox = box;
    sector->geometryBox = box;
    return sector;
}

void freeSectorArrays(RpWorldSector* sector) {
    void* arrays[] = {sector->triangles, sector->positions, sector->normals, sector->prelit};
    for (void* array : arrays)
        if (array) RwKernel_Free(array);
    for (RwVec2* set : sector->texCoords)
        if (set) RwKernel_Free(set);
}

// Frees what the sector holds and, for a world of separate records, the
// sector itself.
void releaseSector(RpWorldSector* sector, bool separate) {
    if (sector->cacheEntry) RwResCache_FreeEntry(sector->cacheEntry);
    RpSectorTie_UntieSector(sector);
    // Extension destructors run while the sector's arrays still exist. A sector of a one-block
    // world lies in the world's own allocation, so the function stops after this and
    // RpWorld_Destroy frees the memory.
    RwExtensionTable_DestructAll(RpWorldSector_ExtensionTable(), sector);
    if (!separate) return;
    freeSectorArrays(sector);
    RwKernel_Free(sector);
}

void releaseTree(RpWorld* world) {
    const bool separate = !(world->privateFlags & RP_WORLD_ONE_BLOCK);
    RpSectorStack stack;
    stack.count = 0;
    // Walks left first with right branches on a stack, and ends when the pop yields null. For a
    // root holding sector A and a split of B and C, the sectors go in the order A, B, C.
    for (RpSectorNode* node = world->root; node;) {
        if (RpSectorNode_IsSector(node)) {
            releaseSector(RpSectorNode_Sector(node), separate);
            node = RpSectorStack_Pop(&stack);
            continue;
        }
        RpSectorSplit* split = RpSectorNode_Split(node);
        RpSectorStack_Push(&stack, split->right);
        // Both children must be taken from the split before it is freed.
        node = split->left;
        if (separate) RwKernel_Free(split);
    }
    world->root = nullptr;
}

RpWorldSector* destroyMeshSet(RpWorldSector* sector, void*) {
    if (sector->meshSet) RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = nullptr;
    // A non-null result keeps the tree walk going.
    return sector;
}

// Each drawable is considered once per camera update, however many visible
// sectors it is tied to, and rendered unless its sphere is outside the frustum.
void renderTiedDrawables(RpWorldSector* sector, const RwCamera* camera, uint16_t stamp) {
    for (RwLink* link = sector->drawableTies.next; link != &sector->drawableTies;) {
        auto* drawable = static_cast<RpDrawable*>(RpSectorTie_OfSectorLink(link)->object);
        // Advanced before the render call, so a callback that unties this drawable does not break
        // the walk.
        link = link->next;
        if (!(drawable->object.flags & RP_DRAWABLE_RENDER) || drawable->renderStamp == stamp)
            continue;
        // Stamped before the sphere test, so a drawable found outside is not tested again in the
        // next sector it is tied to.
        drawable->renderStamp = stamp;
        if (RwCamera_TestSphere(camera, RpDrawable_GetWorldSphere(drawable)) != RW_SPHERE_OUTSIDE)
            drawable->render(drawable);
    }
}

// Returns false when the callback stopped the walk, which lets a caller skip a following list. The
// next link is read first, so the callback may unlink or free the object it is given.
template <typename Object, typename Callback>
bool forAllLinked(RwLink* head, size_t linkOffset, Callback callback, void* data) {
    for (RwLink* link = head->next; link != head;) {
        Object* object = RwLink_Owner<Object>(link, linkOffset);
        link = link->next;
        if (!callback(object, data)) return false;
    }
    return true;
}

}  // namespace

// The hooks are copied, so the caller's struct need not outlive the call. Null clears them all.
// They must be set before the plugins attach and the module opens to have an effect there.
void RpWorld_SetDriverHooks(const RpWorldDriverHooks* hooks) {
    gDriverHooks = hooks ? *hooks : RpWorldDriverHooks{};
}

int RpWorld_AttachDriverPlugins() { return gDriverHooks.attach ? gDriverHooks.attach() : 1; }

bool RpWorld_AttachModule() {
    gWorldModuleOffset = RwKernel_RegisterExtension(sizeof(WorldModule), RP_BLOCK_WORLDS,
                                                    openWorldModule, closeWorldModule);
    return gWorldModuleOffset >= 0;
}

RwExtensionTable* RpWorld_ExtensionTable() { return &gWorldExtensions; }

RpWorld* RpWorld_Create(const RwBounds3* box) {
    auto* world = static_cast<RpWorld*>(RwKernel_Malloc(gWorldExtensions.totalSize, kWorldHint));
    RpWorldSector* sector = world ? newSector(*box) : nullptr;
    // A null sector stands for either allocation failing, as no sector is tried without a world.
    if (!sector) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "World");
        if (world) RwKernel_Free(world);
        return nullptr;
    }
    *world = RpWorld{};
    world->type = RP_OBJECT_WORLD;
    world->renderOrder = RP_RENDER_BACK_TO_FRONT;
    RpSurfaceMatList_Init(&world->matList);
    world->root = &sector->node;
    RwLink_Init(&world->clumps);
    RwLink_Init(&world->localLights);
    RwLink_Init(&world->globalLights);
    world->box = *box;
    world->sectorRender = RpWorldSector_DefaultRender;
    if (!RpWorld_Enlist(world, gWorldExtensions.totalSize)) {
        RwKernel_Free(sector);
        RwKernel_Free(world);
        return nullptr;
    }
    // Each failure from here on undoes just the steps that succeeded, latest first; the world must
    // leave the list before its memory goes.
    if (!RwExtensionTable_ConstructAll(&gWorldExtensions, world)) {
        delist(world);
        RwKernel_Free(sector);
        RwKernel_Free(world);
        return nullptr;
    }
    if (!RwExtensionTable_ConstructAll(RpWorldSector_ExtensionTable(), sector)) {
        RwExtensionTable_DestructAll(&gWorldExtensions, world);
        delist(world);
        RwKernel_Free(sector);
        RwKernel_Free(world);
        return nullptr;
    }
    // With both extension sets constructed and the world listed, RpWorld_Destroy can do the whole
    // cleanup.
    if (!RpWorld_BuildSectorMeshes(world)) {
        RpWorld_Destroy(world);
        return nullptr;
    }
    return world;
}

// Mesh sets go in a pass of their own because releasing a sector does not free them. The world's
// memory goes last, since in a one-block world the sectors lie inside it.
int RpWorld_Destroy(RpWorld* world) {
    delist(world);
    RpSectorTree_ForAll(world->root, destroyMeshSet, nullptr);
    RpSurfaceMatList_Release(&world->matList);
    releaseTree(world);
    RwExtensionTable_DestructAll(&gWorldExtensions, world);
    RwKernel_Free(world);
    return 1;
}

// For a one-block world, size must cover the whole allocation, or sectors near its end will not be
// found. On failure null is returned and the world still belongs to the caller.
RpWorld* RpWorld_Enlist(RpWorld* world, uint32_t size) {
    WorldModule* state = worldModule();
    auto* entry = static_cast<WorldEntry*>(RwKernel_PoolAlloc(state->entries, kEntryHint));
    if (!entry) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "World entry");
        return nullptr;
    }
    entry->world = world;
    entry->size = size;
    RwLink_InsertHead(&state->worlds, &entry->link);
    return world;
}

RpWorld* RpWorldSector_GetWorld(const RpWorldSector* sector) {
    WorldModule* state = worldModule();
    // Returns null on a match to stop the tree walk, so a null result from RpSectorTree_ForAll
    // below means the sector was found.
    const auto matches = [](RpWorldSector* candidate, void* data) -> RpWorldSector* {
        return candidate == data ? nullptr : candidate;
    };
    for (RwLink* link = state->worlds.next; link != &state->worlds; link = link->next) {
        const WorldEntry* entry = entryOf(link);
        RpWorld* world = entry->world;
        if (world->privateFlags & RP_WORLD_ONE_BLOCK) {
            const auto* start = reinterpret_cast<const char*>(world);
            const auto* address = reinterpret_cast<const char*>(sector);
            // The end is exclusive: with a start of 1000 and a size of 200, address 1199 belongs
            // to the world and 1200 does not.
            if (address >= start && address < start + entry->size) return world;
        } else if (!RpSectorTree_ForAll(world->root, matches, const_cast<RpWorldSector*>(sector))) {
            return world;
        }
    }
    return nullptr;
}

// The argument is only handed back; without a current camera or world nothing is drawn.
RpWorld* RpWorld_Render(RpWorld* world) {
    RwCamera* camera = RwEngine->currentCamera;
    const RpWorld* current = RwEngine->currentWorld;
    if (!camera || !current) return world;
    const RpCameraWorldExt* visibility = RpCameraWorld_Ext(camera);
    const uint16_t stamp = RwEngine->renderFrameCounter;
    for (int32_t i = 0; i < visibility->count; ++i) {
        RpWorldSector* sector = visibility->visible[i];
        // When the sector callback returns false, the sector's drawables are neither drawn nor
        // stamped, so another visible sector can still draw them.
        if (current->sectorRender(sector)) renderTiedDrawables(sector, camera, stamp);
    }
    return world;
}

RpWorld* RpWorld_ForAllClumps(RpWorld* world, RpWorldClumpCallback callback, void* data) {
    forAllLinked<RpClump>(&world->clumps, offsetof(RpClump, worldLink), callback, data);
    return world;
}

RpWorld* RpWorld_ForAllLights(RpWorld* world, RpWorldLightCallback callback, void* data) {
    const size_t offset = offsetof(RpLight, worldLink);
    // Global lights come first, and a callback that returns null there also skips the local ones.
    if (forAllLinked<RpLight>(&world->globalLights, offset, callback, data))
        forAllLinked<RpLight>(&world->localLights, offset, callback, data);
    return world;
}

RpWorld* RpWorld_ForAllSectors(RpWorld* world, RpWorldSectorCallback callback, void* data) {
    RpSectorTree_ForAll(world->root, callback, data);
    return world;
}

RpWorld* RpWorld_SetSectorRenderCallback(RpWorld* world, RpWorldSectorRenderFn callback) {
    // Null restores the default, so the render loop can call the pointer without a check.
    world->sectorRender = callback ? callback : RpWorldSector_DefaultRender;
    return world;
}

// RpWorld_Create allocates the table's total size at the time of the call, so extensions belong
// before the first world.
int32_t RpWorld_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                  RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gWorldExtensions, size, ownerId, construct, destruct, copy);
}

int32_t RpWorld_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                   RwExtSizeFn size) {
    return RwExtensionTable_SetStream(&gWorldExtensions, ownerId, read, write, size);
}
