#pragma once
// What the collision queries share: the query record the per-atomic tests
// receive, an atomic's geometry with the query carried into its space, the
// leaf walks, and the per-atomic tests themselves.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/world/geometry.h"
#include "engine/world/hit_walk.h"
#include "engine/world/world_hits.h"
#include "framework/scene/collision_hit.h"

struct CollisionQuery {
    CollisionHit hit;  // being built; its t chooses the mode
    int32_t flags;
    const RwLine* line;  // world space
    RwVec3 extent;       // moving spheres: the radius on every axis; fat lines: the extent
    float radius;
    CollisionHitList* list;  // the collecting tests only
};

CollisionQuery CollisionQuery_Make(float t, int32_t flags);
// Any-hit mode takes the first hit (object and normal) and answers false to
// end the walk; otherwise a hit below the best replaces it.
bool CollisionQuery_Record(CollisionQuery* query, RpDrawable* atomic, float t, const RwVec3& normal,
                           uint16_t triangle);

// A candidate atomic with its world matrix and the inverse that carries
// queries into its space.
struct AtomicSpace {
    RpDrawable* atomic;
    const RpGeomData* geometry;
    const RpHitTree* tree;
    const RwVec3* positions;  // morph target 0
    const RwXformMatrix* world;
    RwXformMatrix inverse;
    bool identity;
};

// False when the atomic takes no part: no collision flag, refused by the
// query flags, or without frame, geometry, triangles or tree.
bool AtomicSpace_Enter(AtomicSpace* space, RpDrawable* atomic, int32_t flags);
RwLine AtomicSpace_LineIn(const AtomicSpace* space, const RwLine* line);
// All eight corners carried, so a rotated atomic gets the box around them.
RwBounds3 AtomicSpace_BoxIn(const AtomicSpace* space, const RwBounds3* box);
RwVec3 AtomicSpace_PointOut(const AtomicSpace* space, const RwVec3& point);
RwVec3 AtomicSpace_NormalOut(const AtomicSpace* space, const RwVec3& normal);

struct SpaceTriangle {
    int32_t index;
    const RwVec3* p0;
    const RwVec3* p1;
    const RwVec3* p2;
};

inline SpaceTriangle AtomicSpace_Triangle(const AtomicSpace* space, int32_t position) {
    const RpHitTree* tree = space->tree;
    const int32_t index = tree->remap ? tree->remap[position] : position;
    const uint16_t* v = space->geometry->triangles[index].vertex;
    return {index, &space->positions[v[0]], &space->positions[v[1]], &space->positions[v[2]]};
}

// The triangles of the leaves the line (fattened by the tolerance, null for
// the engine's own) reaches, near leaves first, until `visit` answers false.
// False when stopped.
template <typename Visit>
bool AtomicSpace_ForLineTriangles(const AtomicSpace* space, const RwLine* line,
                                  const RwVec3* tolerance, Visit visit) {
    RpHitLineWalk walk;
    RpHitTree_BeginLineWalk(&walk, space->tree, line, tolerance);
    int32_t first = 0, count = 0;
    while (RpHitTree_NextLineLeaf(&walk, &first, &count)) {
        for (int32_t i = 0; i < count; ++i) {
            if (!visit(AtomicSpace_Triangle(space, first + i))) return false;
        }
    }
    return true;
}

// The same for the leaves a box reaches; `inside` is true in leaves wholly
// inside the box.
template <typename Visit>
bool AtomicSpace_ForBoxTriangles(const AtomicSpace* space, const RwBounds3* box, Visit visit) {
    RpHitBoxWalk walk;
    RpHitTree_BeginBoxWalk(&walk, space->tree, box, box);
    int32_t first = 0, count = 0, faceMask = 0;
    while (RpHitTree_NextBoxLeaf(&walk, &first, &count, &faceMask)) {
        for (int32_t i = 0; i < count; ++i) {
            if (!visit(AtomicSpace_Triangle(space, first + i), faceMask == 0)) return false;
        }
    }
    return true;
}

// start + t (end - start)
inline RwVec3 LinePoint(const RwLine* line, float t) {
    return RwVec3_Add(line->start, RwVec3_Scale(RwVec3_Sub(line->end, line->start), t));
}

// unit((P2 - P1) x (P0 - P1))
RwVec3 TriangleUnitNormal(const SpaceTriangle& triangle);

// The per-atomic tests, in the engine's walk-callback form; each answers
// null to end the walk.
RpDrawable* CollideLine(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float, void* query);
RpDrawable* CollectLine(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float, void* query);
RpDrawable* CollideBox(RpHitPrimitive* primitive, RpWorldSector*, RpDrawable* atomic, float,
                       void* query);
RpDrawable* CollectBox(RpHitPrimitive* primitive, RpWorldSector*, RpDrawable* atomic,
                       float distance, void* query);
RpDrawable* CollideSphere(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float, void* query);
RpDrawable* CollectSphere(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float, void* query);
RpDrawable* CollideCentroid(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float,
                            void* query);
