// The world queries: the candidate walks and the modes of their answers.

#include "framework/scene/collision_queries.h"

#include <algorithm>
#include <cmath>

#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/segment.h"
#include "engine/world/world.h"
#include "framework/scene/collision_internal.h"
#include "framework/scene/fw_records.h"

namespace {

// Runs collision queries over a world, from yes-or-no tests to full hit lists. Each entry point
// makes a query record whose starting t chooses the mode, hands it with a per-atomic test to a
// walk, and reads the answer from the record or from the caller's list. Lines go through the
// clumps and are checked against spheres first; boxes, swept spheres and fat lines use the
// engine's own walk with an enclosing box. The records live on the stack and point at the caller's
// line, so they serve for one call.
struct ClumpWalk {
    RpHitPrimitive* primitive;
    RpHitDrawableCallback callback;
    void* data;
    const RwSphere* clumpSphere;  // the clump's own sphere, or null
    // Carries a stop from the inner loop over atomics to the outer loop over clumps.
    bool stopped;
};

RpDrawable* WalkAtomic(RpDrawable* atomic, void* data) {
    auto* walk = static_cast<ClumpWalk*>(data);
    // A clump with its own sphere uses it for each of its atomics; otherwise every atomic is
    // checked by its own world sphere.
    const RwSphere* sphere =
        walk->clumpSphere ? walk->clumpSphere : RpDrawable_GetWorldSphere(atomic);
    float closest = 0.0f;
    if (!RwSegment_IntersectSphere(&walk->primitive->data.line, sphere, &closest)) return atomic;
    // The sector argument is null on this path, so a test used for lines must not rely on it.
    if (walk->callback(walk->primitive, nullptr, atomic, closest, walk->data)) return atomic;
    walk->stopped = true;
    // Null ends the loop of this clump alone, which is why the flag is set as well.
    return nullptr;
}

RpClump* WalkClump(RpClump* clump, void* data) {
    auto* walk = static_cast<ClumpWalk*>(data);
    // Set anew for each clump, so a sphere from the previous one cannot linger.
    walk->clumpSphere = FwClumpData_Of(clump)->boundingSphere;
    RpClump_ForAllDrawables(clump, WalkAtomic, walk);
    return walk->stopped ? nullptr : clump;
}

void WalkLine(RpWorld* world, const RwLine* line, RpHitDrawableCallback test,
              CollisionQuery* query) {
    RpHitPrimitive primitive{};
    primitive.kind = RP_HIT_LINE;
    primitive.data.line = *line;
    // The record keeps the caller's pointer, while the primitive holds a copy.
    query->line = line;
    WorldForAllHits(world, &primitive, test, query);
}

void WalkBox(RpWorld* world, const RwBounds3& box, RpHitDrawableCallback test,
             CollisionQuery* query) {
    RpHitPrimitive primitive{};
    primitive.kind = RP_HIT_BOX;
    primitive.data.box = box;
    RpWorld_ForAllDrawableHits(world, &primitive, test, query);
}

RwBounds3 GrownBox(const RwVec3& a, const RwVec3& b, const RwVec3& grow) {
    // The upper corner comes first. For a = (0, 0, 0), b = (10, 0, 0) and a growth of 1 on each
    // axis, the box runs from (-1, -1, -1) to (11, 1, 1).
    return {
        {std::max(a.x, b.x) + grow.x, std::max(a.y, b.y) + grow.y, std::max(a.z, b.z) + grow.z},
        {std::min(a.x, b.x) - grow.x, std::min(a.y, b.y) - grow.y, std::min(a.z, b.z) - grow.z}};
}

void WalkSphere(RpWorld* world, const RwLine* line, float radius, RpHitDrawableCallback test,
                CollisionQuery* query) {
    query->line = line;
    query->radius = radius;
    query->extent = {radius, radius, radius};
    // The box encloses the whole sweep and so admits atomics the sphere never touches, above all
    // on a diagonal path; the per-atomic test has to decide.
    WalkBox(world, GrownBox(line->start, line->end, query->extent), test, query);
}

RwVec3 UnitDirection(const RwLine* line) {
    RwVec3 direction = RwVec3_Sub(line->end, line->start);
    RwVec3_Normalise(&direction, &direction);
    return direction;
}

// The line lengthened past its end by the extent, the box round it grown by it.
void WalkFatLine(RpWorld* world, const RwLine* line, const RwVec3* extent, CollisionQuery* query) {
    // For a line from (0, 0, 0) to (10, 0, 0) and an extent of (1, 2, 3), the far point is (11, 0,
    // 0) and the box runs from (-1, -2, -3) to (12, 2, 3).
    const RwVec3 direction = UnitDirection(line);
    const RwVec3 far{line->end.x + direction.x * extent->x, line->end.y + direction.y * extent->y,
                     line->end.z + direction.z * extent->z};
    // The test receives the line as given; the lengthened end serves the box alone.
    query->line = line;
    query->extent = *extent;
    WalkBox(world, GrownBox(line->start, far, *extent), CollideCentroid, query);
}

}  // namespace

void WorldForAllHits(RpWorld* world, RpHitPrimitive* primitive, RpHitDrawableCallback callback,
                     void* data) {
    // Other primitives have no sphere check here and go straight to the engine's walk.
    if (primitive->kind != RP_HIT_LINE) {
        RpWorld_ForAllDrawableHits(world, primitive, callback, data);
        return;
    }
    ClumpWalk walk{primitive, callback, data, nullptr, false};
    RpWorld_ForAllClumps(world, WalkClump, &walk);
}

bool WorldLineHitsAny(RpWorld* world, const RwLine* line, int32_t flags) {
    // Starting at 0 asks for any hit, so the walk ends at the first one and its distance means
    // nothing.
    CollisionQuery query = CollisionQuery_Make(COLLIDE_ANY, flags);
    WalkLine(world, line, CollideLine, &query);
    return query.hit.object != nullptr;
}

bool WorldLineHitAtomics(RpWorld* world, const RwLine* line, CollisionHit* out, int32_t flags) {
    // The start value lies far above any t on the line, so the first hit is accepted and later
    // ones must be nearer.
    CollisionQuery query = CollisionQuery_Make(COLLIDE_FAR, flags);
    WalkLine(world, line, CollideLine, &query);
    // The test records t but no point, so the point is worked out once, for the winning hit. The
    // result is copied out on a miss too, with a null object.
    if (query.hit.object) query.hit.point = LinePoint(line, query.hit.t);
    *out = query.hit;
    return query.hit.object != nullptr;
}

bool WorldLineQueryAtomics(RpWorld* world, const RwLine* line, CollisionHitList* list,
                           int32_t flags) {
    CollisionQuery query = CollisionQuery_Make(COLLIDE_FAR, flags);
    query.list = list;
    WalkLine(world, line, CollectLine, &query);
    // The list is not cleared first, so entries from an earlier query also make this true.
    return !list->empty();
}

bool WorldBoxHitsAny(RpWorld* world, const RwBounds3* box, int32_t flags) {
    CollisionQuery query = CollisionQuery_Make(COLLIDE_ANY, flags);
    WalkBox(world, *box, CollideBox, &query);
    return query.hit.object != nullptr;
}

bool WorldBoxQueryTriangles(RpWorld* world, const RwBounds3* box, CollisionHitList* list,
                            int32_t flags) {
    CollisionQuery query = CollisionQuery_Make(COLLIDE_FAR, flags);
    query.list = list;
    WalkBox(world, *box, CollectBox, &query);
    return !list->empty();
}

bool WorldSweptSphereHitsAny(RpWorld* world, const RwLine* line, float radius, int32_t flags) {
    CollisionQuery query = CollisionQuery_Make(COLLIDE_ANY, flags);
    WalkSphere(world, line, radius, CollideSphere, &query);
    return query.hit.object != nullptr;
}

bool WorldSweptSphereFirstHit(RpWorld* world, const RwLine* line, float radius, CollisionHit* out,
                              int32_t flags) {
    // Starting at 1 leaves out contacts at or past the end of the travel.
    CollisionQuery query = CollisionQuery_Make(1.0f, flags);
    WalkSphere(world, line, radius, CollideSphere, &query);
    // Unlike the line query, a miss leaves the caller's record untouched.
    if (!query.hit.object) return false;
    *out = query.hit;
    // At t the sphere's centre is one radius off the surface along the normal. Falling from z = 10
    // to z = 0 with radius 1 onto a floor at z = 0, it touches at t = 0.9 with its centre at z =
    // 1, and the point comes out at z = 0.
    out->point = RwVec3_Sub(LinePoint(line, out->t), RwVec3_Scale(out->normal, radius));
    return true;
}

bool WorldSweptSphereQuery(RpWorld* world, const RwLine* line, float radius, CollisionHitList* list,
                           int32_t flags) {
    CollisionQuery query = CollisionQuery_Make(COLLIDE_FAR, flags);
    query.list = list;
    WalkSphere(world, line, radius, CollectSphere, &query);
    return !list->empty();
}

bool WorldFatLineHitsAny(RpWorld* world, const RwLine* line, const RwVec3* extent, int32_t flags) {
    // The fat line differs from the other any-hit queries in its test, which goes by triangle
    // centroids.
    CollisionQuery query = CollisionQuery_Make(COLLIDE_ANY, flags);
    WalkFatLine(world, line, extent, &query);
    return query.hit.object != nullptr;
}

bool WorldFatLineNearestCentroid(RpWorld* world, const RwLine* line, const RwVec3* extent,
                                 CollisionHit* out, int32_t flags) {
    CollisionQuery query = CollisionQuery_Make(1.0f, flags);
    WalkFatLine(world, line, extent, &query);
    if (!query.hit.object) return false;
    *out = query.hit;
    out->point = RwVec3_Add(line->start, RwVec3_Scale(UnitDirection(line), out->t));
    return true;
}
