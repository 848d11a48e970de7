#pragma once
// Lines, boxes and moving spheres against the triangles of the atomics
// placed in a world (never the sectors' own geometry). Candidates come from
// a walk over the clumps' bounding spheres (lines) or the engine's sector
// walk (boxes); each candidate's collision tree narrows the exact tests to
// the triangles near the query. A triangle counts only from its front, the
// side (P1 - P0) x (P2 - P0) points to. Main thread only, not reentrant.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/camera.h"
#include "engine/world/world_hits.h"
#include "framework/scene/collision_hit.h"

struct RpWorld;

bool WorldLineHitsAny(RpWorld* world, const RwLine* line, int32_t flags);
// The nearest hit, t the fraction along the line. `out` is written also on
// a miss: object null, t 1e38, the rest zero.
bool WorldLineHitAtomics(RpWorld* world, const RwLine* line, CollisionHit* out, int32_t flags);
// Every hit added to the list; true when the list holds any afterwards.
bool WorldLineQueryAtomics(RpWorld* world, const RwLine* line, CollisionHitList* list,
                           int32_t flags);

bool WorldBoxHitsAny(RpWorld* world, const RwBounds3* box, int32_t flags);
// Every triangle touching the box (t 0, point its centroid).
bool WorldBoxQueryTriangles(RpWorld* world, const RwBounds3* box, CollisionHitList* list,
                            int32_t flags);

bool WorldSweptSphereHitsAny(RpWorld* world, const RwLine* line, float radius, int32_t flags);
// The earliest contact of the sphere moved along the line; on a hit the
// point is where the sphere touches the surface. `out` is kept on a miss.
bool WorldSweptSphereFirstHit(RpWorld* world, const RwLine* line, float radius, CollisionHit* out,
                              int32_t flags);
bool WorldSweptSphereQuery(RpWorld* world, const RwLine* line, float radius, CollisionHitList* list,
                           int32_t flags);

// The line lengthened and fattened by the extent: any triangle of the tree
// leaves it reaches counts.
bool WorldFatLineHitsAny(RpWorld* world, const RwLine* line, const RwVec3* extent, int32_t flags);
// The triangle whose centroid lies nearest the start, within one unit; on a
// hit the point lies that far along the line. `out` is kept on a miss.
bool WorldFatLineNearestCentroid(RpWorld* world, const RwLine* line, const RwVec3* extent,
                                 CollisionHit* out, int32_t flags);

// Lines walk the clumps' bounding spheres; other primitives the sectors.
void WorldForAllHits(RpWorld* world, RpHitPrimitive* primitive, RpHitDrawableCallback callback,
                     void* data);
