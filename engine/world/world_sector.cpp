/*
 * Walks, draws and streams the leaves of a world's split tree, and owns the extension table that
 * sectors share. Drawing goes through the current world's callback, which can lead back to the
 * default render here. The mesh-set callbacks find the sector's world first, because its material
 * list and format flags decide how a set is stored. Box derivation runs once a tree is complete
 * and hands every leaf it reaches its part of the world box.
 */
#include "engine/world/world_sector.h"

#include "engine/core/render_pipe.h"
#include "engine/world/geometry.h"
#include "engine/world/mesh_set.h"
#include "engine/world/mesh_set_stream.h"
#include "engine/world/sector_walk.h"
#include "engine/world/world.h"

namespace {

// Starting from the size of the struct places the extension blocks directly behind the sector's
// own fields.
RwExtensionTable gSectorExtensions = RwExtensionTable_For(sizeof(RpWorldSector));

RpWorldSector* asSector(void* sector) { return static_cast<RpWorldSector*>(sector); }

bool nativeMeshSets(const RpWorld* world) { return (world->format & RP_GEOM_NATIVE) != 0; }

}  // namespace

RwExtensionTable* RpWorldSector_ExtensionTable() { return &gSectorExtensions; }

// Visits leaves from left to right without recursion. A split whose left child is sector 1 and
// whose right child splits into 2 and 3 gives 1, 2, 3. A null from the callback ends the walk with
// false; a null root gives true.
bool RpSectorTree_ForAll(RpSectorNode* root, RpWorldSectorCallback callback, void* data) {
    RpSectorStack stack;
    stack.count = 0;
    for (RpSectorNode* node = root; node;) {
        if (RpSectorNode_IsSector(node)) {
            if (!callback(RpSectorNode_Sector(node), data)) return false;
            node = RpSectorStack_Pop(&stack);
        } else {
            const RpSectorSplit* split = RpSectorNode_Split(node);
            RpSectorStack_Push(&stack, split->right);
            node = split->left;
        }
    }
    return true;
}

RpWorldSector* RpWorldSector_Render(RpWorldSector* sector) {
    RpWorld* world = RwEngine->currentWorld;
    return world ? world->sectorRender(sector) : nullptr;
}

RpWorldSector* RpWorldSector_DefaultRender(RpWorldSector* sector) {
    // An empty sector counts as drawn, even when no pipeline could be found for it.
    if (sector->numTriangles == 0) return sector;
    RwRenderPipe* pipe = sector->pipeline;
    if (!pipe && RwEngine->currentWorld) pipe = RwEngine->currentWorld->pipeline;
    if (!pipe) pipe = RwRenderPipe_GetModule()->sectorPipe;
    if (!pipe) return nullptr;
    return RwRenderPipe_Execute(pipe, sector, 1) ? sector : nullptr;
}

int32_t RpWorldSector_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                        RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gSectorExtensions, size, ownerId, construct, destruct, copy);
}

int32_t RpWorldSector_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                         RwExtSizeFn size) {
    return RwExtensionTable_SetStream(&gSectorExtensions, ownerId, read, write, size);
}

RwByteStream* RpWorldSector_MeshSetStreamRead(RwByteStream* stream, int32_t length, void* object,
                                              int32_t, int32_t) {
    RpWorldSector* sector = asSector(object);
    const RpWorld* world = RpWorldSector_GetWorld(sector);
    if (!world) return nullptr;
    RpMeshSet* set = RpMeshSet_StreamRead(stream, length, &world->matList, sector->numVertices,
                                          nativeMeshSets(world));
    if (!set) return nullptr;
    // The old set goes only after the new one has been read, so a failed read leaves the sector
    // with the set it had.
    if (sector->meshSet) RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = set;
    return stream;
}

RwByteStream* RpWorldSector_MeshSetStreamWrite(RwByteStream* stream, int32_t, void* object, int32_t,
                                               int32_t) {
    const RpWorldSector* sector = asSector(object);
    const RpWorld* world = RpWorldSector_GetWorld(sector);
    if (!world || !sector->meshSet) return nullptr;
    return RpMeshSet_StreamWrite(sector->meshSet, stream, &world->matList, nativeMeshSets(world))
               ? stream
               : nullptr;
}

// Zero in the two cases the writer turns down at once: no mesh set, or no world.
int32_t RpWorldSector_MeshSetStreamSize(const void* object, int32_t, int32_t) {
    const auto* sector = static_cast<const RpWorldSector*>(object);
    if (!sector->meshSet) return 0;
    const RpWorld* world = RpWorldSector_GetWorld(sector);
    return world ? RpMeshSet_StreamSize(sector->meshSet, nativeMeshSets(world)) : 0;
}

// Narrows the world box on the way down. With x from 0 to 100, leftExtent 60 and rightExtent 40,
// the left child gets 0 to 60 and the right child 40 to 100, so sibling boxes may overlap.
RpWorld* RpWorld_DeriveSectorBoxes(RpWorld* world) {
    struct Pending {
        RpSectorNode* node;
        RwBounds3 box;
    };
    Pending stack[RP_SECTOR_STACK_DEPTH];
    int32_t count = 0;
    Pending current{world->root, world->box};
    while (current.node) {
        if (RpSectorNode_IsSector(current.node)) {
            RpSectorNode_Sector(current.node)->treeBox = current.box;
            current = count > 0 ? stack[--count] : Pending{nullptr, {}};
            continue;
        }
        const RpSectorSplit* split = RpSectorNode_Split(current.node);
        const int32_t axis = split->node.type;
        if (count < RP_SECTOR_STACK_DEPTH) {
            // Copied before the left child's maximum is cut below, so the right child keeps the
            // parent's maximum and changes only its minimum.
            Pending right{split->right, current.box};
            *RpSplitAxis_At(&right.box.minimum, axis) = split->rightExtent;
            stack[count++] = right;
        }
        *RpSplitAxis_At(&current.box.maximum, axis) = split->leftExtent;
        current.node = split->left;
    }
    return world;
}
