#pragma once
// RpClump: the drawables, lights and cameras that share one frame hierarchy.
// It is the unit loaded from a scene file, cloned for every character or
// prop, added to a world, rendered and destroyed.

#include <cstdint>

#include "engine/core/extension.h"
#include "engine/core/kernel.h"

struct RpClump;
struct RpDrawable;
struct RpLight;
struct RwCamera;
struct RwXform;

inline constexpr uint8_t RP_OBJECT_CLUMP = 2;

using RpClumpCallback = RpClump* (*)(RpClump* clump, void* data);
using RpClumpDrawableCallback = RpDrawable* (*)(RpDrawable* drawable, void* data);
using RpClumpLightCallback = RpLight* (*)(RpLight* light, void* data);
using RpClumpCameraCallback = RwCamera* (*)(RwCamera* camera, void* data);

struct RpClump {
    uint8_t type;  // RP_OBJECT_CLUMP
    uint8_t subtype;
    uint8_t flags;
    uint8_t privateFlags;
    RwXform* xform;  // root of the hierarchy
    RwLink drawables;
    RwLink lights;
    RwLink cameras;
    RwLink worldLink;
    RpClumpCallback callback;  // carried for the framework; copied by cloning
    // extension blocks follow
};

// Extension 0x10 on cameras and lights: the clump that holds them.
struct RpClumpMemberExt {
    RpClump* clump;
    RwLink link;
};

RwExtensionTable* RpClump_ExtensionTable();
// Registers the member extensions on cameras and lights (owner 0x10).
bool RpClump_AttachMemberExtensions();

RpClump* RpClump_Create();
// Destroys the drawables, lights, cameras and frame hierarchy with it. Answers 1.
int RpClump_Destroy(RpClump* clump);
// Drawables (in reverse order, sharing geometry) on a copy of the hierarchy;
// no lights or cameras. Null with {2, 5} when a drawable has no frame.
RpClump* RpClump_Clone(RpClump* clump);

RpClump* RpClump_AddDrawable(RpClump* clump, RpDrawable* drawable);
RpClump* RpClump_RemoveDrawable(RpClump* clump, RpDrawable* drawable);
RpClump* RpClump_AddLight(RpClump* clump, RpLight* light);
RpClump* RpClump_RemoveLight(RpClump* clump, RpLight* light);
RpClump* RpClump_AddCamera(RpClump* clump, RwCamera* camera);
RpClump* RpLight_GetClump(const RpLight* light);

// Each reads the next member before calling and stops at the first null.
RpClump* RpClump_ForAllDrawables(RpClump* clump, RpClumpDrawableCallback callback, void* data);
RpClump* RpClump_ForAllLights(RpClump* clump, RpClumpLightCallback callback, void* data);
RpClump* RpClump_ForAllCameras(RpClump* clump, RpClumpCameraCallback callback, void* data);
int32_t RpClump_CountDrawables(const RpClump* clump);
int32_t RpClump_CountLights(const RpClump* clump);

// Renders every drawable with the render flag; null when any render failed.
RpClump* RpClump_Render(RpClump* clump);

int32_t RpClump_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                  RwExtCtorFn destruct, RwExtCopyFn copy);
int32_t RpClump_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                   RwExtSizeFn size);
