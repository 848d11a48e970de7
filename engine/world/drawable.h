#pragma once
// RpDrawable: one geometry placed in the scene through a frame. It keeps a
// local bounding sphere (interpolated between two morph targets of its
// geometry) and a world one, and renders through its pipeline.

#include <cstdint>

#include "engine/core/camera.h"
#include "engine/core/extension.h"
#include "engine/core/kernel.h"
#include "engine/core/xform.h"

struct RpClump;
struct RpDrawable;
struct RpGeomData;
struct RwRenderPipe;
struct RwResEntry;

inline constexpr uint8_t RP_OBJECT_DRAWABLE = 1;

// Flags byte.
enum : uint8_t {
    RP_DRAWABLE_COLLIDE = 0x01,  // takes part in collision queries
    RP_DRAWABLE_RENDER = 0x04,
};

// Private flags byte.
enum : uint8_t { RP_DRAWABLE_SPHERE_STALE = 0x01 };  // the world sphere is out of date

// Morph interpolation flags.
enum : int32_t {
    RP_MORPH_VERTICES_STALE = 0x01,  // the device instance needs re-instancing
    RP_MORPH_SPHERE_STALE = 0x02,    // the local sphere needs re-interpolating
};

// SetGeometry flags.
enum : uint32_t { RP_DRAWABLE_KEEP_SPHERE = 0x01 };

using RpDrawableRenderFn = RpDrawable* (*)(RpDrawable* drawable);
using RpDrawableCallback = RpDrawable* (*)(RpDrawable* drawable, void* data);

struct RpMorphInterp {
    int32_t flags;
    int16_t startTarget;
    int16_t endTarget;
    float duration;
    float recipDuration;
    float position;
};

struct RpDrawable {
    RwAttachable object;  // type 1; frame; sync (wrapped by the world-object module)
    RwResEntry* cacheEntry;
    RpGeomData* geometry;  // counted reference
    RwSphere localSphere;
    RwSphere worldSphere;
    RpClump* clump;
    RwLink clumpLink;
    RpDrawableRenderFn render;
    RpMorphInterp interp;
    uint16_t renderStamp;  // the kernel's render-frame counter when last considered
    RwLink sectorTies;
    RwRenderPipe* pipeline;  // null: the default drawable pipeline
    // extension blocks follow
};

RwExtensionTable* RpDrawable_ExtensionTable();

// Null when the pool has no room or an extension refuses construction.
RpDrawable* RpDrawable_Create();
// The drawable must have left its clump. Answers 1.
int RpDrawable_Destroy(RpDrawable* drawable);
// Same geometry (one more reference), sphere, render callback, pipeline and
// morph interpolation; no frame, no clump.
RpDrawable* RpDrawable_Clone(RpDrawable* drawable);
RpDrawable* RpDrawable_SetGeometry(RpDrawable* drawable, RpGeomData* geometry, uint32_t flags);
RpDrawable* RpDrawable_SetXform(RpDrawable* drawable, RwXform* frame);
// Brought up to date first.
const RwSphere* RpDrawable_GetWorldSphere(RpDrawable* drawable);
RpDrawable* RpDrawable_UpdateMorphSphere(RpDrawable* drawable);
// Runs the drawable's pipeline, else the default one; null when there is
// none or the run fails.
RpDrawable* RpDrawable_Render(RpDrawable* drawable);

int32_t RpDrawable_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                     RwExtCtorFn destruct, RwExtCopyFn copy);
int32_t RpDrawable_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                      RwExtSizeFn size);
int32_t RpDrawable_SetStreamAlwaysCallback(uint32_t ownerId, RwExtAfterReadFn callback);
int32_t RpDrawable_SetRenderClaimCallback(uint32_t ownerId, RwExtRenderClaimFn callback);
int32_t RpDrawable_GetExtensionOffset(uint32_t ownerId);
