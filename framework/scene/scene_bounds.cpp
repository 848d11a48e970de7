#include "framework/scene/scene_bounds.h"

#include <algorithm>

#include "engine/world/drawable.h"
#include "engine/world/geometry.h"

RpDrawable* GetDrawableVertexBox(RpDrawable* atomic, RwBounds3* box) {
    const RpGeomData* geometry = atomic->geometry;
    if (!geometry || geometry->numShapeTargets < 1 || geometry->numVertices < 1 ||
        !geometry->shapeTargets[0].positions) {
        return atomic;
    }
    const RwVec3* positions = geometry->shapeTargets[0].positions;
    RwBounds3 result{positions[0], positions[0]};
    for (int32_t i = 1; i < geometry->numVertices; ++i) {
        const RwVec3& p = positions[i];
        result.maximum = RwVec3{std::max(result.maximum.x, p.x), std::max(result.maximum.y, p.y),
                                std::max(result.maximum.z, p.z)};
        result.minimum = RwVec3{std::min(result.minimum.x, p.x), std::min(result.minimum.y, p.y),
                                std::min(result.minimum.z, p.z)};
    }
    *box = result;
    return atomic;
}
