/*
 * Hooks three camera functions so that a camera placed in a world keeps a list of the sectors it
 * may see. Attaching registers an extension whose constructor saves the camera's sync, begin and
 * end functions and installs replacements that call the saved ones. Synchronising walks the
 * world's sector tree and refills the list, which RwCamera_ForAllVisibleSectors later hands out in
 * order. Begin and end update set and clear the engine's current world, so that global is shared
 * by all cameras.
 */
#include "engine/world/camera_visibility.h"

#include "engine/core/fault.h"
#include "engine/core/memory.h"
#include "engine/world/sector_walk.h"
#include "engine/world/world.h"

namespace {

constexpr uint32_t kVisibleHint = RW_HINT_RESIZABLE | RW_HINT_OBJECT | RP_BLOCK_WORLDS;
constexpr int32_t kVisibleGrowth = 50;
// Standard function 22: a hint that sectors come front to back.
constexpr int32_t kStdSectorOrderHint = 22;

// Negative until RpCameraWorld_Attach succeeds; cameraExtAt adds it to the camera's address, so
// nothing here may be used on a camera before then.
int32_t gExtensionOffset = -1;

RwCamera* asCamera(void* object) { return static_cast<RwCamera*>(object); }

RpCameraWorldExt* cameraExtAt(const void* camera) {
    return reinterpret_cast<RpCameraWorldExt*>(const_cast<char*>(static_cast<const char*>(camera)) +
                                               gExtensionOffset);
}

// The array grows by 50 entries when full, so the 51st sector takes the capacity from 50 to 100.
// On failure the old array, capacity and count stay as they were, and the sectors found so far
// remain usable.
bool appendVisible(RpCameraWorldExt* ext, RpWorldSector* sector) {
    if (ext->count == ext->capacity) {
        const int32_t capacity = ext->capacity + kVisibleGrowth;
        const size_t bytes = size_t(capacity) * sizeof(RpWorldSector*);
        void* grown = ext->visible ? RwKernel_Realloc(ext->visible, bytes, kVisibleHint)
                                   : RwKernel_Malloc(bytes, kVisibleHint);
        if (!grown) {
            RwFault_Report(0, RW_ERR_NO_MEMORY, "Visible sectors");
            return false;
        }
        ext->visible = static_cast<RpWorldSector**>(grown);
        ext->capacity = capacity;
    }
    ext->visible[ext->count++] = sector;
    return true;
}

// A box is outside when, for some frustum plane, even its corner furthest
// inside lies beyond the plane.
bool boxOutside(const RwCamera* camera, const RwBounds3& box) {
    for (const RwFrustumPlane& plane : camera->planes) {
        // The plane normals point out of the frustum, so the corner furthest inside takes the
        // minimum where the normal is positive. The test errs towards visible: a box near an edge
        // of the frustum can pass every plane and still lie outside.
        const RwVec3 corner{plane.positive[0] ? box.minimum.x : box.maximum.x,
                            plane.positive[1] ? box.minimum.y : box.maximum.y,
                            plane.positive[2] ? box.minimum.z : box.maximum.z};
        if (RwVec3_Dot(plane.normal, corner) - plane.distance > 0.0f) return true;
    }
    return false;
}

// Walks the tree with the frustum box; where the frustum reaches both sides
// of a split, the side the render order wants first is entered first.
void findVisibleSectors(RwCamera* camera, RpCameraWorldExt* ext) {
    const RpWorld* world = ext->world;
    const RwBounds3& frustum = camera->frustumBox;
    const RwVec3& eye = camera->object.xform->world.pos;
    const bool farFirst = world->renderOrder == RP_RENDER_BACK_TO_FRONT;
    RpSectorStack stack;
    stack.count = 0;
    // Only the count is reset; the array and its capacity are reused by the next walk.
    ext->count = 0;
    for (RpSectorNode* node = world->root; node;) {
        if (RpSectorNode_IsSector(node)) {
            RpWorldSector* sector = RpSectorNode_Sector(node);
            // When the array cannot grow, the walk ends early and the list holds the sectors added
            // up to then.
            if (!boxOutside(camera, sector->treeBox) && !appendVisible(ext, sector)) break;
            node = RpSectorStack_Pop(&stack);
            continue;
        }
        const RpSectorSplit* split = RpSectorNode_Split(node);
        const int32_t axis = split->node.type;
        // Negative d1 means the frustum reaches the left side, negative d2 the right. The extents
        // may overlap: with left extent 10 and right extent 8, a frustum from 9 to 20 gives -1 and
        // -12, so both sides are entered; from 12 to 20 gives 2 and -12, so only the right is.
        const float d1 = RpSplitAxis_Of(frustum.minimum, axis) - split->leftExtent;
        const float d2 = split->rightExtent - RpSplitAxis_Of(frustum.maximum, axis);
        if (d1 < 0.0f && d2 < 0.0f) {
            const bool eyeRight = RpSplitAxis_Of(eye, axis) > split->value;
            RpSectorNode* nearSide = eyeRight ? split->right : split->left;
            RpSectorNode* farSide = eyeRight ? split->left : split->right;
            // The side pushed is visited after the whole subtree of the side entered now, which is
            // what keeps the list in render order.
            RpSectorStack_Push(&stack, farFirst ? nearSide : farSide);
            node = farFirst ? farSide : nearSide;
        } else {
            // A frustum lying in a gap between the extents reaches neither side and goes right;
            // the box test still filters the sectors found there.
            node = d1 < 0.0f ? split->left : split->right;
        }
    }
    RwEngine->standard[kStdSectorOrderHint](nullptr, nullptr,
                                            world->renderOrder == RP_RENDER_FRONT_TO_BACK);
}

RwAttachable* syncHook(RwAttachable* object) {
    RwCamera* camera = asCamera(object);
    RpCameraWorldExt* ext = cameraExtAt(camera);
    // The saved sync runs before the walk, which reads the camera's frustum planes and box. If it
    // fails, the list is not rebuilt.
    if (!ext->savedSync(object)) return nullptr;
    if (ext->world) findVisibleSectors(camera, ext);
    return object;
}

RwCamera* beginUpdateHook(RwCamera* camera) {
    // Set before the saved begin runs, so that function already sees the world; it is null for a
    // camera in no world.
    RwEngine->currentWorld = cameraExtAt(camera)->world;
    ++RwEngine->renderFrameCounter;
    return cameraExtAt(camera)->savedBegin(camera);
}

RwCamera* endUpdateHook(RwCamera* camera) {
    RwEngine->currentWorld = nullptr;
    return cameraExtAt(camera)->savedEnd(camera);
}

void* construct(void* object, int32_t, int32_t) {
    RwCamera* camera = asCamera(object);
    RpCameraWorldExt* ext = cameraExtAt(camera);
    *ext = RpCameraWorldExt{};
    // The originals must be saved before the hooks go in, otherwise each hook would end up calling
    // itself.
    ext->savedSync = camera->object.sync;
    ext->savedBegin = camera->beginUpdate;
    ext->savedEnd = camera->endUpdate;
    camera->object.sync = syncHook;
    camera->beginUpdate = beginUpdateHook;
    camera->endUpdate = endUpdateHook;
    return object;
}

void* destruct(void* object, int32_t, int32_t) {
    RwCamera* camera = asCamera(object);
    RpCameraWorldExt* ext = cameraExtAt(camera);
    if (ext->visible) RwKernel_Free(ext->visible);
    ext->visible = nullptr;
    // Overwrites whatever functions are installed now, so hooks placed on top of these have to be
    // removed first.
    camera->object.sync = ext->savedSync;
    camera->beginUpdate = ext->savedBegin;
    camera->endUpdate = ext->savedEnd;
    return object;
}

// Takes over only the world. The copy keeps its own saved functions and array, since sharing the
// array would have both destructors free it.
void* copy(void* destination, const void* source, int32_t, int32_t) {
    RpWorld* world = cameraExtAt(source)->world;
    if (!world) return destination;
    RwCamera* camera = asCamera(destination);
    cameraExtAt(camera)->world = world;
    // Marks the frame as changed so that the next synchronisation builds a list for the copy.
    if (camera->object.xform) RwXform_MarkDirty(camera->object.xform);
    return destination;
}

}  // namespace

bool RpCameraWorld_Attach() {
    gExtensionOffset = RwCamera_RegisterExtension(sizeof(RpCameraWorldExt), RP_EXT_WORLD_OBJECT,
                                                  construct, destruct, copy);
    return gExtensionOffset >= 0;
}

RpCameraWorldExt* RpCameraWorld_Ext(const RwCamera* camera) { return cameraExtAt(camera); }

RwCamera* RwCamera_ForAllVisibleSectors(RwCamera* camera, RpWorldSectorCallback callback,
                                        void* data) {
    // The list dates from the last synchronisation; moving the camera does not alter it until the
    // next one.
    const RpCameraWorldExt* ext = cameraExtAt(camera);
    for (int32_t i = 0; i < ext->count; ++i)
        if (!callback(ext->visible[i], data)) break;
    return camera;
}
