#pragma once
// World queries of the collision plug-in: the drawables (flag 0x01) that a
// line, point, sphere, box or another drawable touches, found through the
// sectors the primitive reaches. Each query takes the next value of the
// engine's query counter as its stamp, and a drawable is tested at most once
// per stamp however many sectors hold it.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/camera.h"

struct RpDrawable;
struct RpWorld;
struct RpWorldSector;

enum : int32_t {
    RP_HIT_LINE = 1,
    RP_HIT_POINT = 2,
    RP_HIT_SPHERE = 3,
    RP_HIT_BOX = 4,
    RP_HIT_DRAWABLE = 5,
};

struct RpHitPrimitive {
    union {
        RwLine line;
        RwVec3 point;
        RwSphere sphere;
        RwBounds3 box;
        RpDrawable* drawable;
    } data;
    int32_t kind;
};

// distance: for a line, the closest approach's parameter (0 start, 1 end);
// for a sphere, point or drawable, the distance between the centres over the
// sum of the radii; for a box, 0. A null answer ends the query.
using RpHitDrawableCallback = RpDrawable* (*)(RpHitPrimitive* primitive, RpWorldSector* sector,
                                              RpDrawable* drawable, float distance, void* data);

// Synchronises every dirty frame first, so that the sector ties are current.
// A drawable primitive never reports itself. Answers the world.
RpWorld* RpWorld_ForAllDrawableHits(RpWorld* world, RpHitPrimitive* primitive,
                                    RpHitDrawableCallback callback, void* data);

// Parts of the collision plug-in's attachment: the engine's query counter,
// then the drawables' stamps. Each false when refused.
bool RpHitQuery_AttachCounter();
bool RpHitQuery_AttachStamps();
