/*
 * Builds a hit tree and stores its pointer inside the geometry's own memory, at the offset the
 * engine reports.
 */
#include "tools/mkdata/collision_tree.h"

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/world/geometry.h"
#include "engine/world/hit_tree.h"

namespace mkdata {

bool SetOneLeafTree(RpGeomData* geometry) {
    const int32_t count = geometry->numTriangles;
    // The cast below keeps 16 bits: 65535 triangles fit, 65536 would become 0.
    if (count <= 0 || count > UINT16_MAX || geometry->numShapeTargets < 1) return false;
    RpHitTree* tree = RpHitTree_Allocate(0, 0, uint16_t(count));
    if (!tree) return false;
    RwBounds3_FromPoints(&tree->box, geometry->shapeTargets[0].positions, geometry->numVertices);
    auto** slot = reinterpret_cast<RpHitTree**>(reinterpret_cast<uint8_t*>(geometry) +
                                                RpHitTree_GetGeomOffset());
    // Freed only now, so a failed allocation leaves the old tree in place.
    if (*slot) RpHitTree_Free(*slot);
    *slot = tree;
    return true;
}

}  // namespace mkdata
