// Geometries with vertex streams outside the static pools, kept so that a
// device reset can mark them all for rewriting.

#include "engine/d3d9/resource_registry.h"

#include "engine/core/kernel.h"
#include "engine/d3d9/device_lights.h"
#include "engine/d3d9/device_reset.h"
#include "engine/d3d9/geom_flags.h"
#include "engine/world/geometry.h"

namespace {

constexpr uint32_t kNodesPerBlock = 128;
constexpr uint32_t kNodeHint = RW_HINT_OBJECT | 0x50D;

// The node does not own its geometry. A registered geometry must be removed before it is freed,
// because the reset hook writes through this pointer.
struct RegistryNode {
    RpGeomData* geometry;
    RegistryNode* next;
};

struct Registry {
    RwBlockPool* pool;  // created at the first registration
    RegistryNode* head;
};

Registry gRegistry = {};
RwDxResetHook gPreviousHook = nullptr;

}  // namespace

void RwDxRegistry_Add(RpGeomData* geometry) {
    // A linear search keeps each geometry in the list once, which lets RwDxRegistry_Remove stop at
    // its first match.
    for (RegistryNode* node = gRegistry.head; node; node = node->next)
        if (node->geometry == geometry) return;
    if (!gRegistry.pool)
        gRegistry.pool = RwBlockPool_Create(sizeof(RegistryNode), kNodesPerBlock, 0, kNodeHint);
    // Without a pool or a node the list stays as it was.
    if (!gRegistry.pool) return;
    auto* node = static_cast<RegistryNode*>(RwKernel_PoolAlloc(gRegistry.pool, kNodeHint));
    if (!node) return;
    *node = RegistryNode{geometry, gRegistry.head};
    gRegistry.head = node;
}

void RwDxRegistry_Remove(RpGeomData* geometry) {
    // link points at whichever pointer leads to the node, the head or a previous node's next, so
    // unlinking needs no special case for the first node.
    for (RegistryNode** link = &gRegistry.head; *link; link = &(*link)->next) {
        RegistryNode* node = *link;
        if (node->geometry != geometry) continue;
        *link = node->next;
        RwKernel_PoolFree(gRegistry.pool, node);
        return;
    }
}

int RwDxRegistry_Count() {
    int count = 0;
    for (const RegistryNode* node = gRegistry.head; node; node = node->next) ++count;
    return count;
}

void RwDxRegistry_Empty() {
    while (RegistryNode* node = gRegistry.head) {
        // The head moves on before the node is freed, since next cannot be read afterwards.
        gRegistry.head = node->next;
        RwKernel_PoolFree(gRegistry.pool, node);
    }
    if (gRegistry.pool) RwBlockPool_Destroy(gRegistry.pool);
    // A null pool makes the next registration create a new one.
    gRegistry.pool = nullptr;
}

int RwDxRegistry_Attach() {
    // The lights are not attached when the geometry flags fail.
    const int attached = RwDxGeomFlags_Attach() && RwDxLights_Attach();
    // Attached again by every engine init: the hook found then is our own.
    const RwDxResetHook found = RwDxDevice_GetResetHook();
    // Saving our own hook as the previous one would make RwDxRegistry_OnReset call itself without
    // end.
    if (found != RwDxRegistry_OnReset) gPreviousHook = found;
    RwDxDevice_SetResetHook(RwDxRegistry_OnReset);
    return attached;
}

void RwDxRegistry_OnReset() {
    if (gPreviousHook) gPreviousHook();
    for (RegistryNode* node = gRegistry.head; node; node = node->next)
        node->geometry->lockFlags = RP_GEOM_LOCK_ALL;
}
