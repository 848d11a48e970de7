// What a trash object owns goes with it.

#include "game/shop/trash_object.h"

#include "engine/core/image/surface.h"
#include "engine/world/clump.h"
#include "framework/scene/scene_clumps.h"

void TrashObject::Release() {
    DestroyClumpInWorld(clump);
    if (shadowRaster) RwSurface_Destroy(shadowRaster);
    shadowRaster = nullptr;
    shadowVertices.clear();
}
