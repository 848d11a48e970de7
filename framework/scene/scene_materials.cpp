#include "framework/scene/scene_materials.h"

#include "engine/d3d9/instance_set.h"
#include "engine/world/geometry.h"

void SetGeometryInstanceMaterial(RpGeomData* geometry, RpSurfaceMat* material) {
    if (!(geometry->format & RP_GEOM_NATIVE) || !geometry->cacheEntry) return;
    RwDxInstanceSet* set = RwDxInstanceSet_Of(geometry->cacheEntry);
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(set);
    for (uint32_t i = 0; i < set->meshCount; ++i) meshes[i].material = material;
}
