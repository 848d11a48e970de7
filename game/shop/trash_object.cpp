// What a trash object owns goes with it.

#include "game/shop/trash_object.h"

#include "engine/core/image/surface.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"

void TrashObject::Release() {
    if (clump) {
        if (RpWorld* in = RpClump_GetWorld(clump)) RpWorld_RemoveClump(in, clump);
        RpClump_Destroy(clump);
        clump = nullptr;
    }
    if (shadowRaster) RwSurface_Destroy(shadowRaster);
    shadowRaster = nullptr;
    shadowVertices.clear();
}
