#pragma once
// Scenes for the collision queries, made with the engine's own objects:
// geometry of separate triangles with the data generator's one-leaf
// collision tree, placed through one clump per atomic in a world. Users link
// engine_world and tools_mkdata.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "tools/mkdata/collision_tree.h"

namespace test::collision {

using Triangle = std::array<RwVec3, 3>;

// Triangle t is made of vertices 3t, 3t + 1 and 3t + 2.
inline RpGeomData* MakeGeometry(const std::vector<Triangle>& triangles, uint32_t format = 0) {
    const int32_t count = int32_t(triangles.size());
    RpGeomData* geometry = RpGeomData_Create(3 * count, count, format);
    RpShapeTarget& target = geometry->shapeTargets[0];
    for (int32_t t = 0; t < count; ++t) {
        for (int32_t k = 0; k < 3; ++k)
            target.positions[3 * t + k] = triangles[size_t(t)][size_t(k)];
        RpGeomData_SetTriangleVertices(geometry, t, uint16_t(3 * t), uint16_t(3 * t + 1),
                                       uint16_t(3 * t + 2));
    }
    RpShapeTarget_CalcBoundingSphere(&target, &target.sphere);
    mkdata::SetOneLeafTree(geometry);
    return geometry;
}

// The geometry (its reference handed over) on a colliding atomic of a new
// clump in the world, its root frame placed by the matrix when given.
inline RpDrawable* AddAtomic(RpWorld* world, RpGeomData* geometry,
                             const RwXformMatrix* placement = nullptr) {
    RpClump* clump = RpClump_Create();
    RwXform* frame = RwXform_Create();
    if (placement) RwXform_Transform(frame, placement, RW_COMBINE_REPLACE);
    clump->xform = frame;
    RpDrawable* atomic = RpDrawable_Create();
    atomic->object.flags = RP_DRAWABLE_COLLIDE | RP_DRAWABLE_RENDER;
    RpDrawable_SetXform(atomic, frame);
    RpDrawable_SetGeometry(atomic, geometry, 0);
    RpGeomData_Destroy(geometry);
    RpClump_AddDrawable(clump, atomic);
    RpWorld_AddClump(world, clump);
    return atomic;
}

inline RpWorld* MakeWorld() {
    const RwBounds3 box{{100, 100, 100}, {-100, -100, -100}};
    return RpWorld_Create(&box);
}

inline void DestroyWorld(RpWorld* world) {
    while (world->clumps.next != &world->clumps) {
        RpClump* clump = nullptr;
        RpWorld_ForAllClumps(
            world,
            [](RpClump* c, void* found) {
                *static_cast<RpClump**>(found) = c;
                return static_cast<RpClump*>(nullptr);
            },
            &clump);
        RpWorld_RemoveClump(world, clump);
        RpClump_Destroy(clump);
    }
    RpWorld_Destroy(world);
}

// A triangle in the plane z = height facing +z (hit by lines going down z).
inline Triangle FacingUp(float height, float size = 1.0f) {
    return {RwVec3{-size, -size, height}, RwVec3{size, -size, height}, RwVec3{0.0f, size, height}};
}

}  // namespace test::collision
