#pragma once
// RpWorld: the static scene, its geometry cut into a tree of world sectors.
// Clumps, drawables, lights and cameras are added to it (world_membership.h);
// rendering it renders the current camera's visible sectors and, once per
// camera update, the drawables tied to them that the camera can see.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/extension.h"
#include "engine/core/kernel.h"
#include "engine/world/material_list.h"
#include "engine/world/world_sector.h"

struct RpClump;
struct RpLight;
struct RwRenderPipe;
struct RwXform;

inline constexpr uint8_t RP_OBJECT_WORLD = 7;

// Private flags byte.
enum : uint8_t { RP_WORLD_ONE_BLOCK = 0x01 };  // world, tree and arrays in one allocation

// Render orders.
enum : int32_t {
    RP_RENDER_FRONT_TO_BACK = 1,
    RP_RENDER_BACK_TO_FRONT = 2,
};

using RpWorldClumpCallback = RpClump* (*)(RpClump* clump, void* data);
using RpWorldLightCallback = RpLight* (*)(RpLight* light, void* data);

struct RpWorld {
    uint8_t type;  // RP_OBJECT_WORLD
    uint8_t subtype;
    uint8_t flags;
    uint8_t privateFlags;
    RwXform* xform;   // always null
    uint32_t format;  // geometry format flags (RP_GEOM_*)
    int32_t renderOrder;
    RpSurfaceMatList matList;
    RpSectorNode* root;
    int32_t numTexSets;
    int32_t numClumps;
    RwLink clumps;
    RwLink localLights;   // positional
    RwLink globalLights;  // ambient and directional
    RwVec3 origin;
    RwBounds3 box;
    RpWorldSectorRenderFn sectorRender;
    RwRenderPipe* pipeline;  // null: the default sector pipeline
    // extension blocks follow
};

// The device driver's part of the world plug-in. The driver installs it
// before the plug-in attaches; without it the world has no device blocks and
// no default pipelines (a world on a test driver), and the device driver
// refuses to open over such a world. An empty hook is skipped.
struct RpWorldDriverHooks {
    int (*attach)();       // geometry flags and device lights
    int (*openPipes)();    // default drawable and sector pipelines, at module open
    void (*closePipes)();  // at module close
};
// Copied; null restores the default, no driver hooks.
void RpWorld_SetDriverHooks(const RpWorldDriverHooks* hooks);
// Runs the driver's attach hook; 1 when there is none.
int RpWorld_AttachDriverPlugins();

// The world module (engine block 0x507): the list of live worlds.
bool RpWorld_AttachModule();
RwExtensionTable* RpWorld_ExtensionTable();

// One empty sector spanning the box; null with 0x80000013.
RpWorld* RpWorld_Create(const RwBounds3* box);
// Objects must have left it first. Answers 1.
int RpWorld_Destroy(RpWorld* world);
// Records a world made elsewhere (the stream reader's one-block worlds)
// with the byte size of its allocation; null when out of memory.
RpWorld* RpWorld_Enlist(RpWorld* world, uint32_t size);
// Builds the mesh set of every sector that has none; null on failure.
RpWorld* RpWorld_BuildSectorMeshes(RpWorld* world);
// Tree boxes from the world box and the split extents.
RpWorld* RpWorld_DeriveSectorBoxes(RpWorld* world);

// Renders the current camera's visible sectors and their tied drawables.
RpWorld* RpWorld_Render(RpWorld* world);

// Each stops at the first callback answering null. Clumps may be removed
// by their callback; lights run global first, then local.
RpWorld* RpWorld_ForAllClumps(RpWorld* world, RpWorldClumpCallback callback, void* data);
RpWorld* RpWorld_ForAllLights(RpWorld* world, RpWorldLightCallback callback, void* data);
RpWorld* RpWorld_ForAllSectors(RpWorld* world, RpWorldSectorCallback callback, void* data);
// Null restores the default.
RpWorld* RpWorld_SetSectorRenderCallback(RpWorld* world, RpWorldSectorRenderFn callback);

int32_t RpWorld_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                  RwExtCtorFn destruct, RwExtCopyFn copy);
int32_t RpWorld_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                   RwExtSizeFn size);
