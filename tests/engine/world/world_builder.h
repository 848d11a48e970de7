#pragma once
// A test-only builder of sector trees, until worlds can be read from
// streams: it splits sectors of a created world and gives sectors
// triangles, allocating as the engine does so that RpWorld_Destroy frees it.

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/mesh_set.h"
#include "engine/world/world.h"

namespace test {

inline RwBounds3 Box(RwVec3 minimum, RwVec3 maximum) { return RwBounds3{maximum, minimum}; }

inline RwBounds3 Cube(float low, float high) {
    return Box(RwVec3{low, low, low}, RwVec3{high, high, high});
}

inline RpWorldSector* NewSector() {
    RwExtensionTable* table = RpWorldSector_ExtensionTable();
    auto* sector =
        static_cast<RpWorldSector*>(RwKernel_Malloc(table->totalSize, RW_HINT_OBJECT | 9));
    *sector = RpWorldSector{};
    sector->node.type = RP_SECTOR_TYPE;
    sector->drawableTies = RwLink{&sector->drawableTies, &sector->drawableTies};
    sector->lightTies = RwLink{&sector->lightTies, &sector->lightTies};
    RwExtensionTable_ConstructAll(table, sector);
    return sector;
}

// The tree slot that points at the node, below `slot`.
inline RpSectorNode** SlotOf(RpSectorNode** slot, const RpSectorNode* node) {
    if (*slot == node) return slot;
    if (RpSectorNode_IsSector(*slot)) return nullptr;
    RpSectorSplit* split = RpSectorNode_Split(*slot);
    RpSectorNode** found = SlotOf(&split->left, node);
    return found ? found : SlotOf(&split->right, node);
}

// Replaces the sector by a split at `value` along `axis`: the sector stays
// on the left, a new sector goes on the right, which is answered. Tree boxes
// are derived again and the new sector gets its (empty) mesh set.
inline RpWorldSector* SplitSector(RpWorld* world, RpWorldSector* sector, int32_t axis, float value,
                                  float leftExtent, float rightExtent) {
    RpSectorNode** slot = SlotOf(&world->root, &sector->node);
    EXPECT_NE(slot, nullptr);
    auto* split =
        static_cast<RpSectorSplit*>(RwKernel_Malloc(sizeof(RpSectorSplit), RW_HINT_OBJECT | 10));
    RpWorldSector* right = NewSector();
    *split = RpSectorSplit{{axis}, value, &sector->node, &right->node, leftExtent, rightExtent};
    *slot = &split->node;
    RpWorld_DeriveSectorBoxes(world);
    RpWorld_BuildSectorMeshes(world);
    return right;
}

inline RpWorldSector* SplitSector(RpWorld* world, RpWorldSector* sector, int32_t axis,
                                  float value) {
    return SplitSector(world, sector, axis, value, value, value);
}

// Gives the world a first material when it has none and the sector `count`
// triangles of it over three vertices; the mesh set is built again.
inline void GiveTriangles(RpWorld* world, RpWorldSector* sector, uint16_t count) {
    if (world->matList.count == 0) {
        RpSurfaceMat* material = RpSurfaceMat_Create();
        RpSurfaceMatList_Append(&world->matList, material);
        RpSurfaceMat_Destroy(material);
    }
    sector->positions =
        static_cast<RwVec3*>(RwKernel_Calloc(3, sizeof(RwVec3), RW_HINT_OBJECT | 9));
    sector->numVertices = 3;
    sector->triangles =
        static_cast<RpTriFace*>(RwKernel_Malloc(count * sizeof(RpTriFace), RW_HINT_OBJECT | 9));
    for (uint16_t t = 0; t < count; ++t) sector->triangles[t] = RpTriFace{{0, 1, 2}, 0};
    sector->numTriangles = count;
    RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = nullptr;
    RpWorld_BuildSectorMeshes(world);
}

// A drawable on a new root frame at the position, with a geometry whose
// sphere has the centre and radius; the drawable holds its only reference.
inline RpDrawable* MakeDrawable(RwVec3 position, float radius, RwVec3 centre = {0, 0, 0}) {
    RpDrawable* drawable = RpDrawable_Create();
    RpGeomData* geometry = RpGeomData_CreateForRadius(radius);
    geometry->shapeTargets[0].sphere.centre = centre;
    RpDrawable_SetGeometry(drawable, geometry, 0);
    RpGeomData_Destroy(geometry);
    RwXform* frame = RwXform_Create();
    RwXform_Translate(frame, &position, RW_COMBINE_REPLACE);
    RpDrawable_SetXform(drawable, frame);
    return drawable;
}

// Destroys a drawable made above that is in no clump, with its frame.
inline void DestroyDrawable(RpDrawable* drawable) {
    RwXform* frame = drawable->object.xform;
    RpDrawable_Destroy(drawable);
    RwXform_Destroy(frame);
}

// A camera on a new root frame at the position, looking along +z.
inline RwCamera* MakeCamera(RwVec3 position, float farClip = 10.0f) {
    RwCamera* camera = RwCamera_Create();
    RwXform* frame = RwXform_Create();
    RwXform_Translate(frame, &position, RW_COMBINE_REPLACE);
    RwAttachable_SetXform(&camera->object, frame);
    RwCamera_SetFarClip(camera, farClip);
    return camera;
}

inline void DestroyCamera(RwCamera* camera) {
    RwXform* frame = camera->object.xform;
    RwCamera_Destroy(camera);
    RwXform_Destroy(frame);
}

inline int CountLinks(const RwLink* head) {
    int count = 0;
    for (const RwLink* link = head->next; link != head; link = link->next) ++count;
    return count;
}

}  // namespace test
