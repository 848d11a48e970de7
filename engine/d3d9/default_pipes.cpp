// The two all-in-one node definitions and their bodies: instance when the
// mesh set changed, re-instance when the geometry did, light, place and draw.

#include "engine/d3d9/default_pipes.h"

#include "engine/core/kernel.h"
#include "engine/core/render_pipe.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_lights.h"
#include "engine/d3d9/instance_callbacks.h"
#include "engine/d3d9/render_states.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/mesh_set.h"
#include "engine/world/world.h"

using namespace d3d9;

namespace {

// Bounds on a squared length, so an axis counts as unit between about 0.95 and 1.05: a scale of
// 1.04 gives 1.08 and passes, 1.06 gives 1.12 and does not.
constexpr float kUnitLow = 0.9f;
constexpr float kUnitHigh = 1.1f;
constexpr uint32_t kKnownUnit = RW_MATRIX_IDENTITY | RW_MATRIX_NORMAL;

RwDxPipeCallbacks* callbacksOf(RwPipeNode* node) {
    return static_cast<RwDxPipeCallbacks*>(node->privateData);
}

int initAtomicNode(RwPipeNode* node) {
    *callbacksOf(node) = {RwDxDefaultPipes_InstanceDrawable, RwDxDefaultPipes_ReinstanceDrawable,
                          RwDxDefaultPipes_LightDrawable, RwDxDefaultPipes_Render};
    return 1;
}

// The reinstance entry stays null because sectorInstance has no such step: a sector's instance is
// either kept or rebuilt.
int initSectorNode(RwPipeNode* node) {
    *callbacksOf(node) = {RwDxDefaultPipes_InstanceSector, nullptr, RwDxDefaultPipes_LightSector,
                          RwDxDefaultPipes_Render};
    return 1;
}

bool hasMeshes(const RpMeshSet* set) { return set && set->numMeshes > 0; }

bool outsideUnit(const RwVec3& axis) {
    const float lengthSq = RwVec3_Dot(axis, axis);
    return lengthSq < kUnitLow || lengthSq > kUnitHigh;
}

// Scaled frames need their normals renormalised when lighting is on.
void placeDrawable(RpDrawable* drawable) {
    RwXform* frame = drawable->object.xform;
    const RwXformMatrix* matrix = frame ? RwXform_GetWorldMatrix(frame) : nullptr;
    RwDxDevice_SetWorldMatrix(matrix);
    uint32_t lighting = 0;
    RwDxStates_GetRender(D3DRS_LIGHTING, &lighting);
    // Either flag already vouches for unit axes and saves the length tests. One stretched axis is
    // enough: squared lengths of 1, 4 and 1 turn renormalising on. Without a frame the matrix is
    // null, meaning identity, and needs none.
    const bool renormalise =
        lighting && matrix && !(matrix->flags & kKnownUnit) &&
        (outsideUnit(matrix->right) || outsideUnit(matrix->up) || outsideUnit(matrix->at));
    // Written on both outcomes, since the state would otherwise carry over from the previous
    // object.
    RwDxStates_SetRender(D3DRS_NORMALIZENORMALS, renormalise ? 1 : 0);
}

// The cached instance brought up to date; null when building it failed.
RwResEntry* drawableInstance(RpDrawable* drawable, const RwDxPipeCallbacks* cb) {
    RpGeomData* g = drawable->geometry;
    // Native geometry brings its own instance, which is handed back as it is; a null one makes
    // atomicBody return 0.
    if (g->format & RP_GEOM_NATIVE) return g->cacheEntry;
    // With one shape target, the drawables of a geometry have the same vertices and can share one
    // instance kept on the geometry. With more, the blend belongs to the drawable, so each keeps
    // its own.
    const bool shared = g->numShapeTargets == 1;
    RwResEntry** slot = shared ? &g->cacheEntry : &drawable->cacheEntry;
    RwResEntry* entry = *slot;
    // A matching serial means the instance was built from the present mesh set, so at most its
    // contents need refreshing; any other serial leads to the full rebuild below.
    if (entry && RwDxInstanceSet_Of(entry)->serial == g->meshSet->serial) {
        // Morphing geometry goes through the callback at each call even with no lock flags, as the
        // drawable's interpolation can change while the geometry does not.
        if (g->lockFlags || g->numShapeTargets > 1) {
            if (cb->reinstance && !cb->reinstance(drawable, entry, cb->instance)) {
                RwResCache_FreeEntry(entry);
                return nullptr;
            }
            drawable->interp.flags &= ~RP_MORPH_VERTICES_STALE;
            g->lockFlags = 0;
        }
        RwResCache_Touch(entry);
        return entry;
    }
    if (entry) RwResCache_FreeEntry(entry);
    void* owner = shared ? static_cast<void*>(g) : static_cast<void*>(drawable);
    entry = RwDxInstance_Create(drawable, owner, RW_DX_OBJECT_DRAWABLE, slot, g->meshSet,
                                cb->instance, (g->format & RP_GEOM_INSTANCE_ONLY) != 0);
    // A new instance is built from the current geometry, so pending lock flags are settled; after
    // a failure they stay set.
    if (entry) g->lockFlags = 0;
    return entry;
}

// Returns 1 also when there is nothing to draw; 0 is kept for an instance that could not be had.
int atomicBody(RwPipeNode* node, const RwPipeParams* params) {
    auto* drawable = static_cast<RpDrawable*>(params->data);
    const RwDxPipeCallbacks* cb = callbacksOf(node);
    RpGeomData* g = drawable->geometry;
    if (!g || g->numVertices == 0 || !hasMeshes(g->meshSet)) return 1;
    RwResEntry* entry = drawableInstance(drawable, cb);
    if (!entry) return 0;
    if (g->format & RP_GEOM_INSTANCE_ONLY) return 1;
    // The lighting callback runs first because placeDrawable and the default render callback read
    // D3DRS_LIGHTING, which it may change. It can be null; render is called unchecked and must be
    // set.
    if (cb->lighting) cb->lighting(drawable);
    placeDrawable(drawable);
    cb->render(entry, drawable, RW_DX_OBJECT_DRAWABLE, g->format);
    return 1;
}

RwResEntry* sectorInstance(RpWorldSector* sector, uint32_t flags, const RwDxPipeCallbacks* cb) {
    if (flags & RP_GEOM_NATIVE) return sector->cacheEntry;
    RwResEntry* entry = sector->cacheEntry;
    if (entry && RwDxInstanceSet_Of(entry)->serial == sector->meshSet->serial) {
        RwResCache_Touch(entry);
        return entry;
    }
    if (entry) RwResCache_FreeEntry(entry);
    return RwDxInstance_Create(sector, sector, RW_DX_OBJECT_SECTOR, &sector->cacheEntry,
                               sector->meshSet, cb->instance, (flags & RP_GEOM_INSTANCE_ONLY) != 0);
}

int sectorBody(RwPipeNode* node, const RwPipeParams* params) {
    auto* sector = static_cast<RpWorldSector*>(params->data);
    const RwDxPipeCallbacks* cb = callbacksOf(node);
    const RpWorld* world = RwEngine->currentWorld;
    // A sector takes its format from the current world; with none, flags are 0 and the default
    // render callback sees neither texture coordinates nor vertex colours.
    const uint32_t flags = world ? world->format : 0;
    if (sector->numVertices == 0 || !hasMeshes(sector->meshSet)) return 1;
    RwResEntry* entry = sectorInstance(sector, flags, cb);
    if (!entry) return 0;
    if (flags & RP_GEOM_INSTANCE_ONLY) return 1;
    if (cb->lighting) cb->lighting(sector);
    RwDxDevice_SetWorldMatrix(nullptr);  // sector vertices are in world space
    RwDxStates_SetRender(D3DRS_NORMALIZENORMALS, 0);
    cb->render(entry, sector, RW_DX_OBJECT_SECTOR, flags);
    return 1;
}

// The size entry gives each node room for its own four callbacks, which initAtomicNode then fills,
// so replacing one in a pipeline leaves other nodes alone.
RwPipeNodeDef gAtomicDef = {RW_DX_ATOMIC_NODE,
                            atomicBody,
                            nullptr,
                            nullptr,
                            initAtomicNode,
                            nullptr,
                            nullptr,
                            0,
                            0,
                            nullptr,
                            nullptr,
                            0,
                            nullptr,
                            sizeof(RwDxPipeCallbacks),
                            0,
                            0};
RwPipeNodeDef gSectorDef = {RW_DX_SECTOR_NODE,
                            sectorBody,
                            nullptr,
                            nullptr,
                            initSectorNode,
                            nullptr,
                            nullptr,
                            0,
                            0,
                            nullptr,
                            nullptr,
                            0,
                            nullptr,
                            sizeof(RwDxPipeCallbacks),
                            0,
                            0};

}  // namespace

RwPipeNodeDef* RwDxDefaultPipes_GetAtomicNodeDef() { return &gAtomicDef; }
RwPipeNodeDef* RwDxDefaultPipes_GetSectorNodeDef() { return &gSectorDef; }

void RwDxDefaultPipes_SetInstanceCallback(RwPipeNode* node, RwDxInstanceFn callback) {
    callbacksOf(node)->instance = callback;
}

RwDxInstanceFn RwDxDefaultPipes_GetInstanceCallback(RwPipeNode* node) {
    return callbacksOf(node)->instance;
}

void RwDxDefaultPipes_SetLightingCallback(RwPipeNode* node, RwDxLightingFn callback) {
    callbacksOf(node)->lighting = callback;
}

void RwDxDefaultPipes_SetRenderCallback(RwPipeNode* node, RwDxRenderFn callback) {
    callbacksOf(node)->render = callback;
}

void RwDxDefaultPipes_SetClipping(void* object, int32_t objectType) {
    const RwCamera* camera = RwEngine->currentCamera;
    // Starts false so that without a camera, or for another object type, clipping stays on, the
    // setting that holds wherever the object lies.
    bool inside = false;
    if (camera && objectType == RW_DX_OBJECT_DRAWABLE)
        inside = RwDxDevice_SphereInFrustum(
                     camera, RpDrawable_GetWorldSphere(static_cast<RpDrawable*>(object))) != 0;
    else if (camera && objectType == RW_DX_OBJECT_SECTOR)
        inside =
            RwDxDevice_BoxInFrustum(camera, &static_cast<RpWorldSector*>(object)->geometryBox) != 0;
    RwDxStates_SetRender(D3DRS_CLIPPING, inside ? 0 : 1);
}
