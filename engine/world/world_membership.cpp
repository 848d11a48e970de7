/*
 * Records in extension blocks which world each clump, drawable, light and camera is in, and keeps
 * drawables and positional lights tied to the sectors they reach. Adding an object sets its world
 * pointer and marks its frame dirty; the tying happens later, in the sync hooks that the extension
 * constructors install. Removal takes effect at once: ties go and the pointer is cleared. A clump
 * takes its drawables, lights and cameras along both ways. RpWorldLink_Attach has to register the
 * extensions before any of this is used, as the offsets start at -1.
 */
#include "engine/world/world_membership.h"

#include "engine/core/fault.h"
#include "engine/core/link.h"
#include "engine/core/resource_arena.h"
#include "engine/core/xform.h"
#include "engine/world/camera_visibility.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/render_claim.h"
#include "engine/world/sector_ties.h"
#include "engine/world/world.h"
#include "engine/world/world_module.h"

namespace {

int32_t gDrawableOffset = -1;
int32_t gClumpOffset = -1;
int32_t gLightOffset = -1;

template <typename Ext>
Ext* extAt(const void* object, int32_t offset) {
    // Casting away const lets the getters for const objects share this accessor with the code that
    // writes the blocks.
    return reinterpret_cast<Ext*>(const_cast<char*>(static_cast<const char*>(object)) + offset);
}

RpDrawableWorldExt* drawableExt(const void* drawable) {
    return extAt<RpDrawableWorldExt>(drawable, gDrawableOffset);
}
RpClumpWorldExt* clumpExt(const void* clump) { return extAt<RpClumpWorldExt>(clump, gClumpOffset); }
RpLightWorldExt* lightExt(const void* light) { return extAt<RpLightWorldExt>(light, gLightOffset); }

// A centre at x = 5 with radius 2 spans 3 to 7. The upper corner goes in first.
RwBounds3 boxAround(const RwVec3& centre, float radius) {
    const RwVec3 reach{radius, radius, radius};
    return RwBounds3{RwVec3_Add(centre, reach), RwVec3_Sub(centre, reach)};
}

void markDirty(RwXform* frame) {
    // An object may have no frame; callers still record its world.
    if (frame) RwXform_MarkDirty(frame);
}

// Re-ties a drawable in a world to the sectors its world sphere reaches.
RwAttachable* drawableSyncHook(RwAttachable* object) {
    auto* drawable = reinterpret_cast<RpDrawable*>(object);
    const RpDrawableWorldExt* ext = drawableExt(drawable);
    // The drawable's own sync runs first, and if it fails the existing ties are left untouched.
    if (!ext->savedSync(object)) return nullptr;
    if (!ext->world) return object;
    // Old ties are dropped before new ones are made, so a moved drawable keeps no tie to a sector
    // it has left and gets no second tie to one it still reaches.
    RpSectorTie_UntieDrawable(drawable);
    const RwSphere* sphere = RpDrawable_GetWorldSphere(drawable);
    const RwBounds3 box = boxAround(sphere->centre, sphere->radius);
    RpSectorTie_TieDrawable(drawable, ext->world, &box);
    return object;
}

// Re-ties a positional light in a world to the sectors its reach touches.
RwAttachable* lightSyncHook(RwAttachable* object) {
    auto* light = reinterpret_cast<RpLight*>(object);
    const RpLightWorldExt* ext = lightExt(light);
    if (!ext->savedSync(object)) {
        RwFault_Report(0, RW_ERR_NULL_ARG, "Light synchronisation failed");
        return nullptr;
    }
    RwXform* frame = light->object.xform;
    // Ambient and directional lights have no sector ties, and without a frame there is no position
    // to tie from.
    if (!(light->object.subtype & RP_LIGHT_POSITIONAL) || !ext->world || !frame) return object;
    RpSectorTie_UntieLight(light);
    // The light's radius is its reach around the frame's world position.
    const RwBounds3 box = boxAround(RwXform_GetWorldMatrix(frame)->pos, light->radius);
    RpSectorTie_TieLight(light, ext->world, &box);
    return object;
}

// Saves the sync function found in the drawable before replacing it, so the hook can call it and
// destructDrawable can put it back.
void* constructDrawable(void* object, int32_t, int32_t) {
    auto* drawable = static_cast<RpDrawable*>(object);
    *drawableExt(drawable) = RpDrawableWorldExt{nullptr, drawable->object.sync};
    drawable->object.sync = drawableSyncHook;
    // One behind the current counter, so a new drawable does not carry the current frame's stamp.
    // At counter 0 the cast wraps to 65535.
    drawable->renderStamp = uint16_t(RwEngine->renderFrameCounter - 1);
    return object;
}

void* destructDrawable(void* object, int32_t, int32_t) {
    auto* drawable = static_cast<RpDrawable*>(object);
    // The ties refer to the drawable, so they must be gone before its memory is.
    RpSectorTie_UntieDrawable(drawable);
    drawable->object.sync = drawableExt(drawable)->savedSync;
    return object;
}

void* constructClump(void* object, int32_t, int32_t) {
    clumpExt(object)->world = nullptr;
    return object;
}

// A clump destroyed while in its world leaves it first.
void* destructClump(void* object, int32_t, int32_t) {
    if (RpWorld* world = clumpExt(object)->world)
        RpWorld_RemoveClump(world, static_cast<RpClump*>(object));
    return object;
}

// A clone joins the world of its source. Its own extension must be constructed by then, because
// RpWorld_AddClump reads the clone's world pointer.
void* copyClump(void* destination, const void* source, int32_t, int32_t) {
    if (RpWorld* world = clumpExt(source)->world)
        RpWorld_AddClump(world, static_cast<RpClump*>(destination));
    return destination;
}

void* constructLight(void* object, int32_t, int32_t) {
    auto* light = static_cast<RpLight*>(object);
    *lightExt(light) = RpLightWorldExt{nullptr, light->object.sync};
    light->object.sync = lightSyncHook;
    return object;
}

// A light destroyed while in its world leaves the world's light list too.
void* destructLight(void* object, int32_t, int32_t) {
    auto* light = static_cast<RpLight*>(object);
    RpSectorTie_UntieLight(light);
    RwLink_Unlink(&light->worldLink);
    lightExt(light)->world = nullptr;
    return object;
}

void* copyLight(void* destination, const void* source, int32_t, int32_t) {
    if (RpWorld* world = lightExt(source)->world)
        RpWorld_AddLight(world, static_cast<RpLight*>(destination));
    return destination;
}

// Shared by removal of a single drawable and of a whole clump. A cached resource entry, if there
// is one, is released along with the ties.
void drawableLeaves(RpDrawable* drawable) {
    if (drawable->cacheEntry) RwResCache_FreeEntry(drawable->cacheEntry);
    RpSectorTie_UntieDrawable(drawable);
    drawableExt(drawable)->world = nullptr;
}

void lightLeaves(RpLight* light) {
    lightExt(light)->world = nullptr;
    RpSectorTie_UntieLight(light);
    RwLink_Unlink(&light->worldLink);
}

// The count is reset with the pointer, so nothing gathered for the camera in the old world stays
// listed.
void cameraLeaves(RwCamera* camera) {
    RpCameraWorldExt* ext = RpCameraWorld_Ext(camera);
    ext->world = nullptr;
    ext->count = 0;
}

bool attachSectorExtensions() {
    // Size 0 adds no bytes to the sector. The registration only makes the owner known, and it has
    // to come first so that the stream callbacks can be set for that owner.
    return RpWorldSector_RegisterExtension(0, RP_EXT_MESH_SET, nullptr, nullptr, nullptr) >= 0 &&
           RpWorldSector_SetStreamCallbacks(RP_EXT_MESH_SET, RpWorldSector_MeshSetStreamRead,
                                            RpWorldSector_MeshSetStreamWrite,
                                            RpWorldSector_MeshSetStreamSize) >= 0;
}

// The driver fills in the native-data stream callbacks when it attaches.
bool attachNativeDataExtensions() {
    return RpGeomData_RegisterExtension(0, RW_DX_NATIVE_OWNER, nullptr, nullptr, nullptr) >= 0 &&
           RpWorldSector_RegisterExtension(0, RW_DX_NATIVE_OWNER, nullptr, nullptr, nullptr) >= 0;
}

}  // namespace

RpWorld* RpWorld_AddClump(RpWorld* world, RpClump* clump) {
    RpWorld* current = clumpExt(clump)->world;
    // Without this early return, adding a clump twice would raise numClumps again and link it a
    // second time.
    if (current == world) return world;
    // The clump has a single worldLink, so it must leave the old world's list before it enters the
    // new one.
    if (current) RpWorld_RemoveClump(current, clump);
    RwLink_InsertHead(&world->clumps, &clump->worldLink);
    ++world->numClumps;
    clumpExt(clump)->world = world;
    // These callbacks capture nothing, so the world reaches them through the data pointer. Marking
    // each frame dirty makes the sync hook build the ties later.
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* drawable, void* data) {
            drawableExt(drawable)->world = static_cast<RpWorld*>(data);
            markDirty(drawable->object.xform);
            return drawable;
        },
        world);
    // Lights go through RpWorld_AddLight because each must also be linked into the local or the
    // global list.
    RpClump_ForAllLights(
        clump,
        [](RpLight* light, void* data) {
            RpWorld_AddLight(static_cast<RpWorld*>(data), light);
            return light;
        },
        world);
    RpClump_ForAllCameras(
        clump,
        [](RwCamera* camera, void* data) {
            RpCameraWorld_Ext(camera)->world = static_cast<RpWorld*>(data);
            markDirty(camera->object.xform);
            return camera;
        },
        world);
    // A clump without a frame skips this; the frames of its drawables, positional lights and
    // cameras have been marked above.
    if (clump->xform) {
        RwXformMatrix_UpdateFlags(&clump->xform->modelling, nullptr);
        RwXform_MarkDirty(clump->xform);
    }
    return world;
}

// The world passed must be the one the clump is in: the test asks only whether it is in some
// world, and the count is lowered on the argument.
RpWorld* RpWorld_RemoveClump(RpWorld* world, RpClump* clump) {
    if (!clumpExt(clump)->world) {
        RwFault_Report(RP_OWNER_WORLD, RP_WORLD_ERR_NOT_IN_WORLD, "Clump is not in a world");
        return nullptr;
    }
    --world->numClumps;
    RwLink_Unlink(&clump->worldLink);
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* drawable, void* data) {
            // Only parts that are in this world leave it; a drawable since put into another world
            // keeps that membership. Lights and cameras below follow the same rule.
            if (drawableExt(drawable)->world == data) drawableLeaves(drawable);
            return drawable;
        },
        world);
    RpClump_ForAllLights(
        clump,
        [](RpLight* light, void* data) {
            if (lightExt(light)->world == data) lightLeaves(light);
            return light;
        },
        world);
    RpClump_ForAllCameras(
        clump,
        [](RwCamera* camera, void* data) {
            if (RpCameraWorld_Ext(camera)->world == data) cameraLeaves(camera);
            return camera;
        },
        world);
    clumpExt(clump)->world = nullptr;
    return world;
}

RpWorld* RpClump_GetWorld(const RpClump* clump) { return clumpExt(clump)->world; }

// The world keeps no list of single drawables; sector ties are what lead to them. Until the next
// synchronisation the drawable has no ties from this call.
RpWorld* RpWorld_AddDrawable(RpWorld* world, RpDrawable* drawable) {
    markDirty(drawable->object.xform);
    drawableExt(drawable)->world = world;
    return world;
}

// The world is only handed back; the drawable leaves whichever world it is in.
RpWorld* RpWorld_RemoveDrawable(RpWorld* world, RpDrawable* drawable) {
    drawableLeaves(drawable);
    return world;
}

RpWorld* RpDrawable_GetWorld(const RpDrawable* drawable) { return drawableExt(drawable)->world; }

RpWorld* RpWorld_AddLight(RpWorld* world, RpLight* light) {
    lightExt(light)->world = world;
    // The subtype picks the list. Only positional lights need the dirty mark, since the sync hook
    // ties no others.
    if (light->object.subtype & RP_LIGHT_POSITIONAL) {
        markDirty(light->object.xform);
        RwLink_InsertHead(&world->localLights, &light->worldLink);
    } else {
        RwLink_InsertHead(&world->globalLights, &light->worldLink);
    }
    return world;
}

RpWorld* RpWorld_RemoveLight(RpWorld* world, RpLight* light) {
    lightLeaves(light);
    return world;
}

RpWorld* RpLight_GetWorld(const RpLight* light) { return lightExt(light)->world; }

RpWorld* RpWorld_AddCamera(RpWorld* world, RwCamera* camera) {
    markDirty(camera->object.xform);
    RpCameraWorld_Ext(camera)->world = world;
    return world;
}

RpWorld* RpWorld_RemoveCamera(RpWorld* world, RwCamera* camera) {
    if (!RpCameraWorld_Ext(camera)->world) return nullptr;
    cameraLeaves(camera);
    return world;
}

RpWorld* RwCamera_GetWorld(const RwCamera* camera) { return RpCameraWorld_Ext(camera)->world; }

int RpWorldLink_Attach() {
    // The tie module comes first because the hooks and destructors registered below call into it.
    if (!RpSectorTie_AttachModule() || !RpCameraWorld_Attach()) return 0;
    // Drawables get no copy function, so a cloned drawable does not inherit a world here; clumps
    // and lights do.
    gDrawableOffset = RpDrawable_RegisterExtension(sizeof(RpDrawableWorldExt), RP_EXT_WORLD_OBJECT,
                                                   constructDrawable, destructDrawable, nullptr);
    gClumpOffset = RpClump_RegisterExtension(sizeof(RpClumpWorldExt), RP_EXT_WORLD_OBJECT,
                                             constructClump, destructClump, copyClump);
    gLightOffset = RpLight_RegisterExtension(sizeof(RpLightWorldExt), RP_EXT_WORLD_OBJECT,
                                             constructLight, destructLight, copyLight);
    // A refused registration gives a negative offset, which must never be used to reach an
    // extension.
    if (gDrawableOffset < 0 || gClumpOffset < 0 || gLightOffset < 0) return 0;
    return attachSectorExtensions() && attachNativeDataExtensions() && RpRenderClaim_Attach();
}
