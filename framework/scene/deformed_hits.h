#pragma once
// Lines against the current, deformed triangles of skinned and morphing
// atomics, whose collision trees no longer fit them: the vertices are skinned
// by the bone matrices (or interpolated between two morph targets) and every
// triangle is tested. Skinned vertices are in world space unless the bone
// tree keeps its matrices relative to the root; morphed and unskinned ones are
// in the atomic's space. Lines are handed over in the vertices' space.

#include <cstdint>

#include "engine/core/camera.h"
#include "engine/core/vector.h"

struct RpClump;
struct RpDrawable;

// One query over one or more atomics.
struct DeformedLineQuery {
    RwVec3 start;
    RwVec3 delta;       // end - start
    RwVec3* pointOut;   // written by the caller after the walk
    RwVec3* normalOut;  // the best hit's (P1 - P0) x (P2 - P1), not unit
    float best;         // starts at 1e38
    uint16_t triangle;
    int32_t hitCount;  // 0: no hit
};

DeformedLineQuery DeformedLineQuery_Make(const RwLine* line, RwVec3* point, RwVec3* normal);

// The per-atomic test (a clump-walk callback): skips atomics without a skin;
// answers the atomic.
RpDrawable* DrawableDeformedLineHits(RpDrawable* atomic, void* query);

// The nearest hit; the normal made unit. A miss answers false and writes nothing.
bool DrawableLineHitDeformed(RpDrawable* atomic, const RwLine* line, float* t, RwVec3* point,
                             RwVec3* normal, uint16_t* triangle);

// The line through the pixel from the near to the far plane against every
// skinned atomic of the clump; false also when the camera has no raster.
bool PickClumpDeformed(RwCamera* camera, float x, float y, RpClump* clump, RwVec3* point,
                       RwVec3* normal);
