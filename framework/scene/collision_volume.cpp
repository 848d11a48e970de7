// The per-atomic tests of boxes, moving spheres and fattened lines.

#include <limits>

#include "engine/world/intersect.h"
#include "framework/scene/collision_internal.h"
#include "framework/scene/swept_sphere.h"

namespace {

RwVec3 Centroid(const SpaceTriangle& triangle) {
    return RwVec3_Scale(RwVec3_Add(RwVec3_Add(*triangle.p0, *triangle.p1), *triangle.p2),
                        0.33333334f);
}

// A triangle reported as inside skips the exact test, which is the costlier half of the condition.
bool TouchesBox(const RwBounds3& box, const SpaceTriangle& triangle, bool inside) {
    return inside || RpHitTest_BoxTriangle(&box, triangle.p0, triangle.p1, triangle.p2);
}

// A triangle facing the movement: its corners and unit normal. False for
// one facing away, moved along, or degenerate.
bool FacingSweep(const SpaceTriangle& triangle, const RwVec3& delta, SweepTriangle* sweep) {
    RwVec3 normal = RwVec3_Cross(RwVec3_Sub(*triangle.p1, *triangle.p0),
                                 RwVec3_Sub(*triangle.p2, *triangle.p0));
    // The negated comparison also turns away a NaN product. Movement (0,0,-2) against a normal of
    // (0,0,1) gives -2 and passes; a movement of zero length gives 0 and meets no triangle. The
    // length test then drops normals that cannot be made unit length.
    if (!(RwVec3_Dot(delta, normal) < 0.0f) || Vec3NormaliseLength(&normal) == 0.0f) return false;
    *sweep = SweepTriangle{{*triangle.p0, *triangle.p1, *triangle.p2}, normal};
    return true;
}

}  // namespace

// Serves the any-hit query only.
RpDrawable* CollideBox(RpHitPrimitive* primitive, RpWorldSector*, RpDrawable* atomic, float,
                       void* data) {
    auto* query = static_cast<CollisionQuery*>(data);
    AtomicSpace space;
    // Returning the atomic keeps the engine's walk going, so one that cannot be entered is passed
    // over; null at the end of the function stops the walk.
    if (!AtomicSpace_Enter(&space, atomic, query->flags)) return atomic;
    const RwBounds3 box = AtomicSpace_BoxIn(&space, &primitive->data.box);
    const bool going =
        AtomicSpace_ForBoxTriangles(&space, &box, [&](const SpaceTriangle& triangle, bool inside) {
            // True means go on to the next triangle. One that misses the box gives true without
            // touching the query; one that touches it leaves the decision to
            // CollisionQuery_Record.
            return !TouchesBox(box, triangle, inside) ||
                   CollisionQuery_Record(query, atomic, 0.0f, RwVec3{}, uint16_t(triangle.index));
        });
    return going ? atomic : nullptr;
}

// Unlike CollideBox this returns the atomic on every path, since the list wants the triangles of
// all candidates. The normal stays zero.
RpDrawable* CollectBox(RpHitPrimitive* primitive, RpWorldSector*, RpDrawable* atomic,
                       float distance, void* data) {
    auto* query = static_cast<CollisionQuery*>(data);
    AtomicSpace space;
    if (!AtomicSpace_Enter(&space, atomic, query->flags)) return atomic;
    const RwBounds3 box = AtomicSpace_BoxIn(&space, &primitive->data.box);
    AtomicSpace_ForBoxTriangles(&space, &box, [&](const SpaceTriangle& triangle, bool inside) {
        if (TouchesBox(box, triangle, inside)) {
            const CollisionHit hit{atomic,
                                   distance,
                                   AtomicSpace_PointOut(&space, Centroid(triangle)),
                                   {},
                                   uint16_t(triangle.index)};
            CollisionHitList_Insert(query->list, hit);
        }
        return true;
    });
    return atomic;
}

// Narrows one shared query over all atomics: hit.t holds the best time so far, so a later atomic
// replaces the hit just when its contact is earlier. The contact point is not recorded here.
RpDrawable* CollideSphere(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float, void* data) {
    auto* query = static_cast<CollisionQuery*>(data);
    AtomicSpace space;
    if (!AtomicSpace_Enter(&space, atomic, query->flags)) return atomic;
    const RwLine local = AtomicSpace_LineIn(&space, query->line);
    const RwVec3 delta = RwVec3_Sub(local.end, local.start);
    // The fraction of the path in which the sphere moves by its own radius. Radius 0.5 over a
    // length of 5 gives 0.1, so a contact at 0.04 is passed over as belonging to the start.
    // Without the flag, minus infinity lets every time through.
    const float least = (query->flags & COLLIDE_SKIP_START)
                            ? query->radius / RwVec3_Length(&delta)
                            : -std::numeric_limits<float>::infinity();
    const bool going = AtomicSpace_ForLineTriangles(
        &space, &local, &query->extent, [&](const SpaceTriangle& triangle) {
            SweepTriangle sweep;
            if (!FacingSweep(triangle, delta, &sweep)) return true;
            float time = 0.0f;
            RwVec3 normal{};
            // The time is compared after the hit test has succeeded, as its value means nothing on
            // a miss.
            if (!SweptSphereHitsPolygon(&local.start, &local.end, query->radius, &sweep.normal,
                                        sweep.corners, 3, &time, &normal) ||
                time < least)
                return true;
            return CollisionQuery_Record(query, atomic, time, AtomicSpace_NormalOut(&space, normal),
                                         uint16_t(triangle.index));
        });
    return going ? atomic : nullptr;
}

// Adds each facing triangle the sphere meets to the list and lets the walk run to its end.
// COLLIDE_SKIP_START is not consulted here, so contacts near the start are listed too.
RpDrawable* CollectSphere(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float, void* data) {
    auto* query = static_cast<CollisionQuery*>(data);
    AtomicSpace space;
    if (!AtomicSpace_Enter(&space, atomic, query->flags)) return atomic;
    const RwLine local = AtomicSpace_LineIn(&space, query->line);
    const RwVec3 delta = RwVec3_Sub(local.end, local.start);
    AtomicSpace_ForLineTriangles(
        &space, &local, &query->extent, [&](const SpaceTriangle& triangle) {
            SweepTriangle sweep;
            float time = 1.0f;
            RwVec3 normal{};
            if (!FacingSweep(triangle, delta, &sweep) ||
                !sweep.SweptSphere(&local.start, &delta, query->radius, &normal, &time))
                return true;
            // The sphere's centre at the contact, moved back along the normal by the radius. With
            // start z 5, movement z -10, time 0.4, normal (0,0,1) and radius 1, the centre is at z
            // 1 and the touch at z 0.
            const RwVec3 touch = RwVec3_Sub(RwVec3_Add(local.start, RwVec3_Scale(delta, time)),
                                            RwVec3_Scale(normal, query->radius));
            const CollisionHit hit{atomic, time, AtomicSpace_PointOut(&space, touch),
                                   AtomicSpace_NormalOut(&space, normal), uint16_t(triangle.index)};
            CollisionHitList_Insert(query->list, hit);
            return true;
        });
    return atomic;
}

// Here t is a distance from the line's start to the centroid, not a fraction, so hit.t must begin
// as the greatest distance allowed. Each triangle the tree walk delivers counts without an exact
// test. At COLLIDE_ANY the first one ends the search.
RpDrawable* CollideCentroid(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float,
                            void* data) {
    auto* query = static_cast<CollisionQuery*>(data);
    AtomicSpace space;
    if (!AtomicSpace_Enter(&space, atomic, query->flags)) return atomic;
    const RwLine local = AtomicSpace_LineIn(&space, query->line);
    const bool going = AtomicSpace_ForLineTriangles(
        &space, &local, &query->extent, [&](const SpaceTriangle& triangle) {
            const RwVec3 offset = RwVec3_Sub(Centroid(triangle), local.start);
            // The query's own normal is handed back in, so recording a nearer triangle leaves it
            // unchanged.
            return CollisionQuery_Record(query, atomic, RwVec3_Length(&offset), query->hit.normal,
                                         uint16_t(triangle.index));
        });
    return going ? atomic : nullptr;
}
