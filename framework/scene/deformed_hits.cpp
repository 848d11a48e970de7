// Lines against the deformed triangles of skinned and morphing atomics.

#include "framework/scene/deformed_hits.h"

#include "engine/plugins/bone_skin.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/intersect.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/deformed_vertices.h"

// The delta keeps the line's full length, so distances found later are fractions of the line. The
// best starts far beyond any such fraction, so the first hit replaces it.
DeformedLineQuery DeformedLineQuery_Make(const RwLine* line, RwVec3* point, RwVec3* normal) {
    return {line->start, RwVec3_Sub(line->end, line->start), point, normal, COLLIDE_FAR, 0xFFFF, 0};
}

// Results accumulate in the query, so one query passed over several atomics ends with the nearest
// hit of them all. The line is used as given: nothing here converts it to the vertices' space.
RpDrawable* DrawableDeformedLineHits(RpDrawable* atomic, void* data) {
    auto* query = static_cast<DeformedLineQuery*>(data);
    const RpGeomData* geometry = atomic->geometry;
    if (!geometry || !RpBoneSkin_GetOfGeom(geometry)) return atomic;
    DeformedVertices deformed;
    if (!DeformedVertices_Take(&deformed, atomic, geometry, false)) return atomic;
    const RwVec3* positions = deformed.positions;
    for (int32_t index = 0; index < geometry->numTriangles; ++index) {
        const uint16_t* v = geometry->triangles[index].vertex;
        const RwVec3 &p0 = positions[v[0]], &p1 = positions[v[1]], &p2 = positions[v[2]];
        float t = 0.0f;
        if (!RpHitTest_LineTriangle(&query->start, &query->delta, &p0, &p1, &p2, &t)) continue;
        ++query->hitCount;
        // On a tie the earlier triangle stays. The comparison is written negated so that a NaN
        // distance is refused too, though the hit has been counted.
        if (!(t < query->best)) continue;
        query->best = t;
        // The index is into this atomic's geometry; the query does not record which atomic it
        // belongs to.
        query->triangle = uint16_t(index);
        if (query->normalOut)
            *query->normalOut = RwVec3_Cross(RwVec3_Sub(p1, p0), RwVec3_Sub(p2, p1));
    }
    DeformedVertices_Release(&deformed);
    return atomic;
}

namespace {

// The normal is made unit in place, so callers must copy the raw one in first. The point is
// interpolated: a start x of 2, a delta x of 8 and a best of 0.25 give 4.
void FinishHit(const DeformedLineQuery& query, RwVec3* point, RwVec3* normal) {
    if (point) *point = RwVec3_Add(query.start, RwVec3_Scale(query.delta, query.best));
    if (normal) RwVec3_Normalise(normal, normal);
}

}  // namespace

bool DrawableLineHitDeformed(RpDrawable* atomic, const RwLine* line, float* t, RwVec3* point,
                             RwVec3* normal, uint16_t* triangle) {
    RwVec3 bestNormal{};
    // Nearer hits overwrite the local normal during the walk; the caller's vector is written once,
    // after a hit is certain.
    DeformedLineQuery query = DeformedLineQuery_Make(line, point, normal ? &bestNormal : nullptr);
    DrawableDeformedLineHits(atomic, &query);
    if (query.hitCount == 0) return false;
    if (t) *t = query.best;
    if (triangle) *triangle = query.triangle;
    if (normal) *normal = bestNormal;
    FinishHit(query, point, normal);
    return true;
}

bool PickClumpDeformed(RwCamera* camera, float x, float y, RpClump* clump, RwVec3* point,
                       RwVec3* normal) {
    RwLine line{};
    const RwVec2 pixel{x, y};
    if (!RwCamera_GetPixelRay(camera, &line, &pixel)) return false;
    RwVec3 bestNormal{};
    DeformedLineQuery query = DeformedLineQuery_Make(&line, point, normal ? &bestNormal : nullptr);
    // The same query visits each atomic, so best carries over and a later atomic wins only when
    // nearer.
    RpClump_ForAllDrawables(clump, DrawableDeformedLineHits, &query);
    if (query.hitCount == 0) return false;
    if (normal) *normal = bestNormal;
    FinishHit(query, point, normal);
    return true;
}
