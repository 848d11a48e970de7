// Candidate atomics and the query carried into and out of their space.

#include <algorithm>

#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/world/drawable.h"
#include "engine/world/hit_tree.h"
#include "framework/scene/collision_internal.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/matrix_helpers.h"

// Keeps the list in rising t: the new entry goes before the first one whose t is not smaller. A
// hit at 0.5 put into 0.2, 0.5, 0.9 lands at index 1, ahead of the equal entry already there.
void CollisionHitList_Insert(CollisionHitList* list, const CollisionHit& hit) {
    const auto later = std::find_if(list->begin(), list->end(), [&hit](const CollisionHit& entry) {
        return !(entry.t < hit.t);
    });
    list->insert(later, hit);
}

CollisionQuery CollisionQuery_Make(float t, int32_t flags) {
    CollisionQuery query{};
    query.hit.t = t;
    query.flags = flags;
    return query;
}

// The result says whether the search should go on. With hit.t at COLLIDE_ANY the first triangle
// ends it; t and triangle are then left as they were, so object is what tells a hit from a miss.
bool CollisionQuery_Record(CollisionQuery* query, RpDrawable* atomic, float t, const RwVec3& normal,
                           uint16_t triangle) {
    CollisionHit& hit = query->hit;
    if (hit.t == COLLIDE_ANY) {
        hit.object = atomic;
        hit.normal = normal;
        return false;
    }
    // The strict comparison keeps the earlier of two equal hits. The old point is carried over,
    // since this function is given none.
    if (t < hit.t) hit = CollisionHit{atomic, t, hit.point, normal, triangle};
    return true;
}

namespace {

// With both the skip and the only flag set, every atomic is refused.
bool RefusedByFlags(const RpDrawable* atomic, int32_t flags) {
    const bool excluded = (FwAtomicData_Of(atomic)->flags & FW_ATOMIC_EXCLUDED) != 0;
    if ((flags & COLLIDE_SKIP_EXCLUDED) && excluded) return true;
    if ((flags & COLLIDE_ONLY_EXCLUDED) && !excluded) return true;
    return (flags & COLLIDE_SKIP_SKINNED) && atomic->geometry &&
           RpBoneSkin_GetOfGeom(atomic->geometry);
}

// The identity test must come first, because AtomicSpace_Enter fills the inverse just for other
// matrices.
RwVec3 PointIn(const AtomicSpace* space, const RwVec3& point) {
    if (space->identity) return point;
    RwVec3 local;
    RwVec3_TransformPoint(&local, &point, &space->inverse);
    return local;
}

}  // namespace

// Fills the space after all checks have passed; on false nothing in it has been written, so
// callers must not read it.
bool AtomicSpace_Enter(AtomicSpace* space, RpDrawable* atomic, int32_t flags) {
    if (!(atomic->object.flags & RP_DRAWABLE_COLLIDE) || RefusedByFlags(atomic, flags))
        return false;
    if (!atomic->object.xform) return false;
    const RpGeomData* geometry = atomic->geometry;
    if (!geometry || geometry->numTriangles <= 0 || !geometry->triangles) return false;
    const RpHitTree* tree = RpHitTree_OfGeom(geometry);
    if (!tree || !geometry->shapeTargets[0].positions) return false;
    space->atomic = atomic;
    space->geometry = geometry;
    space->tree = tree;
    space->positions = geometry->shapeTargets[0].positions;
    space->world = RwXform_GetWorldMatrix(atomic->object.xform);
    space->identity = (space->world->flags & RW_MATRIX_IDENTITY) != 0;
    if (!space->identity) MatrixInvert(&space->inverse, space->world);
    return true;
}

// Carrying the two ends is enough: an affine map keeps fractions along a line, so a t found in the
// atomic's space holds in the world unchanged.
RwLine AtomicSpace_LineIn(const AtomicSpace* space, const RwLine* line) {
    return {PointIn(space, line->start), PointIn(space, line->end)};
}

RwBounds3 AtomicSpace_BoxIn(const AtomicSpace* space, const RwBounds3* box) {
    if (space->identity) return *box;
    RwBounds3 local{};
    // The bits of corner choose the maximum per axis: corner 5 (binary 101) takes maximum x,
    // minimum y, maximum z. The result encloses all eight carried corners, so a unit cube turned
    // 45 degrees about z becomes about 1.41 wide in x and y.
    for (int32_t corner = 0; corner < 8; ++corner) {
        const RwVec3 point{(corner & 1) ? box->maximum.x : box->minimum.x,
                           (corner & 2) ? box->maximum.y : box->minimum.y,
                           (corner & 4) ? box->maximum.z : box->minimum.z};
        const RwVec3 carried = PointIn(space, point);
        // The first corner starts the box; adding it to the zeroed box instead would stretch the
        // result to the local origin.
        if (corner == 0)
            RwBounds3_SetPoint(&local, &carried);
        else
            RwBounds3_AddPoint(&local, &carried);
    }
    return local;
}

RwVec3 AtomicSpace_PointOut(const AtomicSpace* space, const RwVec3& point) {
    if (space->identity) return point;
    RwVec3 world;
    RwVec3_TransformPoint(&world, &point, space->world);
    return world;
}

RwVec3 AtomicSpace_NormalOut(const AtomicSpace* space, const RwVec3& normal) {
    if (space->identity) return normal;
    RwVec3 world;
    RwVec3_TransformVector(&world, &normal, space->world);
    return world;
}

RwVec3 TriangleUnitNormal(const SpaceTriangle& triangle) {
    // Built round p1, yet it points the same way as (p1 - p0) x (p2 - p0): corners (0,0,0),
    // (1,0,0), (0,1,0) give (0,0,1).
    RwVec3 normal = RwVec3_Cross(RwVec3_Sub(*triangle.p2, *triangle.p1),
                                 RwVec3_Sub(*triangle.p0, *triangle.p1));
    RwVec3_Normalise(&normal, &normal);
    return normal;
}
