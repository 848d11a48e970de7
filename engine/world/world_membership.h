#pragma once
// World membership: which world each clump, drawable, light and camera is
// in. Membership is kept by the world-object module (owner 0x509) in
// extensions of those classes; adding an object marks its frame dirty, so its
// sector ties or visible sectors are built at the next synchronisation.

#include <cstdint>

#include "engine/core/xform.h"

struct RpClump;
struct RpDrawable;
struct RpLight;
struct RpWorld;
struct RwCamera;

// Extensions 0x509 of drawables, clumps and lights (cameras: camera_visibility.h).
struct RpDrawableWorldExt {
    RpWorld* world;
    RwSyncFn savedSync;  // the drawable's own, called first by the tie hook
};

struct RpClumpWorldExt {
    RpWorld* world;
};

struct RpLightWorldExt {
    RpWorld* world;
    RwSyncFn savedSync;
};

// Each answers the world. A clump is in one world at most: added to its own
// it stays as it is (a clone already joined its source's), added to another
// it leaves the first.
RpWorld* RpWorld_AddClump(RpWorld* world, RpClump* clump);
// Null with {2, 4} when the clump is in no world.
RpWorld* RpWorld_RemoveClump(RpWorld* world, RpClump* clump);
RpWorld* RpClump_GetWorld(const RpClump* clump);

// For drawables that belong to no clump.
RpWorld* RpWorld_AddDrawable(RpWorld* world, RpDrawable* drawable);
RpWorld* RpWorld_RemoveDrawable(RpWorld* world, RpDrawable* drawable);
RpWorld* RpDrawable_GetWorld(const RpDrawable* drawable);

RpWorld* RpWorld_AddLight(RpWorld* world, RpLight* light);
RpWorld* RpWorld_RemoveLight(RpWorld* world, RpLight* light);
RpWorld* RpLight_GetWorld(const RpLight* light);

RpWorld* RpWorld_AddCamera(RpWorld* world, RwCamera* camera);
// Null, without a fault, when the camera is in no world.
RpWorld* RpWorld_RemoveCamera(RpWorld* world, RwCamera* camera);
RpWorld* RwCamera_GetWorld(const RwCamera* camera);

// The world-object module: its engine block (the tie pools), its extensions
// of cameras, drawables, clumps and lights, the mesh-set and native-data
// extensions of sectors and the render-claim extensions. 1 or 0.
int RpWorldLink_Attach();
