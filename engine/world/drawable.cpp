/*
 * Creates, copies, destroys and renders drawables, and keeps their bounding spheres up to date.
 * The spheres are refreshed lazily through two flags: RP_MORPH_SPHERE_STALE means the local sphere
 * must be worked out again from the shape targets, RP_DRAWABLE_SPHERE_STALE that the world sphere
 * must follow it. Geometry is shared by reference count. Memory comes from the clump module's
 * pool, so that module has to be open first.
 */
#include "engine/world/drawable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/link.h"
#include "engine/core/render_pipe.h"
#include "engine/core/resource_arena.h"
#include "engine/world/clump_module.h"
#include "engine/world/geometry.h"
#include "engine/world/world_membership.h"

namespace {

constexpr uint32_t kDrawableHint = RW_HINT_OBJECT | 0x14;
constexpr int32_t kNewMorphFlags = RP_MORPH_VERTICES_STALE | RP_MORPH_SPHERE_STALE;

RwExtensionTable gDrawableExtensions = RwExtensionTable_For(sizeof(RpDrawable));

// Works only while object is the first member of RpDrawable, so that both share one address.
RpDrawable* asDrawable(RwAttachable* object) { return reinterpret_cast<RpDrawable*>(object); }

// Refreshes the local sphere if needed but only marks the world sphere; RpDrawable_GetWorldSphere
// does that work when asked.
RwAttachable* syncDrawable(RwAttachable* object) {
    RpDrawable* drawable = asDrawable(object);
    if (drawable->interp.flags & RP_MORPH_SPHERE_STALE) RpDrawable_UpdateMorphSphere(drawable);
    drawable->object.privateFlags |= RP_DRAWABLE_SPHERE_STALE;
    return object;
}

// The largest axis length of a matrix that may scale.
float largestAxisScale(const RwXformMatrix& m) {
    // Squared lengths are compared so that one square root is enough: axes of length 1, 2 and 3
    // give 9, then 3.
    const float squared =
        std::max({RwVec3_Dot(m.right, m.right), RwVec3_Dot(m.up, m.up), RwVec3_Dot(m.at, m.at)});
    return std::sqrt(squared);
}

RwSphere lerpSphere(const RwSphere& a, const RwSphere& b, float t) {
    return RwSphere{RwVec3_Add(a.centre, RwVec3_Scale(RwVec3_Sub(b.centre, a.centre), t)),
                    a.radius + t * (b.radius - a.radius)};
}

}  // namespace

RwExtensionTable* RpDrawable_ExtensionTable() { return &gDrawableExtensions; }

RpDrawable* RpDrawable_Create() {
    RwBlockPool* pool = RpClump_DrawablePool();
    auto* drawable = static_cast<RpDrawable*>(RwKernel_PoolAlloc(pool, kDrawableHint));
    if (!drawable) return nullptr;
    *drawable = RpDrawable{};
    // The assignment above wipes the fixed part, so links and defaults have to follow it;
    // extension blocks are set up last, by their constructors.
    drawable->object.type = RP_OBJECT_DRAWABLE;
    drawable->object.flags = RP_DRAWABLE_COLLIDE | RP_DRAWABLE_RENDER;
    drawable->object.privateFlags = RP_DRAWABLE_SPHERE_STALE;
    RwLink_Init(&drawable->object.xformLink);
    drawable->object.sync = syncDrawable;
    RwLink_Init(&drawable->clumpLink);
    drawable->render = RpDrawable_Render;
    drawable->interp = RpMorphInterp{kNewMorphFlags, 0, 0, 1.0f, 1.0f, 0.0f};
    RwLink_Init(&drawable->sectorTies);
    if (!RwExtensionTable_ConstructAll(&gDrawableExtensions, drawable)) {
        RwKernel_PoolFree(pool, drawable);
        return nullptr;
    }
    return drawable;
}

int RpDrawable_Destroy(RpDrawable* drawable) {
    // Extensions go first, while the geometry and frame they may look at are still attached.
    RwExtensionTable_DestructAll(&gDrawableExtensions, drawable);
    if (drawable->cacheEntry) RwResCache_FreeEntry(drawable->cacheEntry);
    if (drawable->geometry) RpGeomData_Destroy(drawable->geometry);
    RwAttachable_DetachXform(&drawable->object);
    RwKernel_PoolFree(RpClump_DrawablePool(), drawable);
    return 1;
}

// The copy shares the geometry through a new reference and starts with no frame and no clump. The
// cache entry is not copied, since each drawable frees its own on destruction.
RpDrawable* RpDrawable_Clone(RpDrawable* drawable) {
    RpDrawable* copy = RpDrawable_Create();
    if (!copy) return nullptr;
    copy->object.type = drawable->object.type;
    copy->object.subtype = drawable->object.subtype;
    copy->object.flags = drawable->object.flags;
    copy->object.privateFlags = drawable->object.privateFlags;
    if (drawable->geometry) copy->geometry = RpGeomData_AddRef(drawable->geometry);
    copy->localSphere = drawable->localSphere;
    copy->render = drawable->render;
    copy->pipeline = drawable->pipeline;
    copy->interp = drawable->interp;
    RwExtensionTable_CopyAll(&gDrawableExtensions, copy, drawable);
    return copy;
}

RpDrawable* RpDrawable_SetGeometry(RpDrawable* drawable, RpGeomData* geometry, uint32_t flags) {
    if (geometry == drawable->geometry) return drawable;
    // Taken before the old reference is dropped, so releasing the old geometry cannot take the new
    // one with it.
    if (geometry) RpGeomData_AddRef(geometry);
    if (drawable->geometry) RpGeomData_Destroy(drawable->geometry);
    drawable->geometry = geometry;
    if (!(flags & RP_DRAWABLE_KEEP_SPHERE) && geometry && geometry->numShapeTargets > 0) {
        drawable->localSphere = geometry->shapeTargets[0].sphere;
        drawable->object.privateFlags |= RP_DRAWABLE_SPHERE_STALE;
    }
    if (drawable->object.xform && RpDrawable_GetWorld(drawable))
        RwXform_MarkDirty(drawable->object.xform);
    return drawable;
}

RpDrawable* RpDrawable_SetXform(RpDrawable* drawable, RwXform* frame) {
    RwAttachable_SetXform(&drawable->object, frame);
    drawable->object.privateFlags |= RP_DRAWABLE_SPHERE_STALE;
    return drawable;
}

const RwSphere* RpDrawable_GetWorldSphere(RpDrawable* drawable) {
    // Has to come first: it can change the local sphere and raise the stale flag read below.
    if (drawable->interp.flags & RP_MORPH_SPHERE_STALE) RpDrawable_UpdateMorphSphere(drawable);
    RwXform* frame = drawable->object.xform;
    const bool stale = drawable->object.privateFlags & RP_DRAWABLE_SPHERE_STALE;
    if (!frame) {
        // Without a frame the drawable sits at the origin, unscaled.
        drawable->worldSphere = drawable->localSphere;
    } else if (stale || RwXform_IsDirty(frame)) {
        const RwXformMatrix* matrix = RwXform_GetWorldMatrix(frame);
        RwVec3_TransformPoint(&drawable->worldSphere.centre, &drawable->localSphere.centre, matrix);
        // The mask is compared whole, so a matrix with only some of its bits takes the scaling
        // path. There a local radius of 2 under axes of length 1, 2 and 3 becomes 6.
        const bool orthonormal = (matrix->flags & RW_MATRIX_ORTHONORMAL) == RW_MATRIX_ORTHONORMAL;
        drawable->worldSphere.radius =
            orthonormal ? drawable->localSphere.radius
                        : drawable->localSphere.radius * largestAxisScale(*matrix);
    }
    drawable->object.privateFlags &= uint8_t(~RP_DRAWABLE_SPHERE_STALE);
    // Points into the drawable, so a later recomputation changes what the caller sees.
    return &drawable->worldSphere;
}

RpDrawable* RpDrawable_UpdateMorphSphere(RpDrawable* drawable) {
    const RpGeomData* geometry = drawable->geometry;
    // Leaves the flag set, so the sphere is worked out once a geometry with targets is there.
    if (!geometry || geometry->numShapeTargets <= 0) return drawable;
    const int32_t count = geometry->numShapeTargets;
    const int32_t start = drawable->interp.startTarget;
    const int32_t end = drawable->interp.endTarget;
    const auto inRange = [count](int32_t index) { return index >= 0 && index < count; };
    const RpShapeTarget* targets = geometry->shapeTargets;
    // An index outside the targets falls back to the first target's sphere rather than reading
    // past the array.
    if (!inRange(start) || !inRange(end)) {
        drawable->localSphere = targets[0].sphere;
    } else if (start == end) {
        drawable->localSphere = targets[start].sphere;
    } else {
        // Position 1 with a reciprocal of 0.25 gives t = 0.25; radii 2 and 6 then blend to 3. t is
        // not clamped here.
        const float t = drawable->interp.position * drawable->interp.recipDuration;
        drawable->localSphere = lerpSphere(targets[start].sphere, targets[end].sphere, t);
    }
    drawable->interp.flags &= ~RP_MORPH_SPHERE_STALE;
    drawable->object.privateFlags |= RP_DRAWABLE_SPHERE_STALE;
    return drawable;
}

// Default for the render member. It does not test RP_DRAWABLE_RENDER; a caller that honours the
// flag checks it first.
RpDrawable* RpDrawable_Render(RpDrawable* drawable) {
    RwRenderPipe* pipe =
        drawable->pipeline ? drawable->pipeline : RwRenderPipe_GetModule()->drawablePipe;
    if (!pipe) return nullptr;
    return RwRenderPipe_Execute(pipe, drawable, 1) ? drawable : nullptr;
}

// Grows the entry size that openClumpModule reads when it creates the pool, so a later
// registration would not fit the entries.
int32_t RpDrawable_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                     RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gDrawableExtensions, size, ownerId, construct, destruct,
                                     copy);
}

int32_t RpDrawable_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                      RwExtSizeFn size) {
    return RwExtensionTable_SetStream(&gDrawableExtensions, ownerId, read, write, size);
}

int32_t RpDrawable_SetStreamAlwaysCallback(uint32_t ownerId, RwExtAfterReadFn callback) {
    return RwExtensionTable_SetAfterRead(&gDrawableExtensions, ownerId, callback);
}

int32_t RpDrawable_SetRenderClaimCallback(uint32_t ownerId, RwExtRenderClaimFn callback) {
    return RwExtensionTable_SetRenderClaim(&gDrawableExtensions, ownerId, callback);
}

int32_t RpDrawable_GetExtensionOffset(uint32_t ownerId) {
    return RwExtensionTable_GetOffset(&gDrawableExtensions, ownerId);
}
