// The per-atomic line tests: tree leaves along the line, the engine's
// one-sided line/triangle test, the alpha test of textured surfaces, and the
// deformed triangles of skinned atomics.

#include "engine/core/im3d.h"
#include "engine/plugins/bone_skin.h"
#include "engine/world/intersect.h"
#include "framework/scene/collision_internal.h"
#include "framework/scene/deformed_hits.h"
#include "framework/scene/deformed_vertices.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/texel_colour.h"

namespace {

// Tests a world-space line against one atomic at a time, either for the best hit or to list the
// hits. The line is carried into the atomic's space, where the triangles of the reached leaves are
// tested; skinned atomics take another path over their deformed vertices. Normals return to world
// space, while the line parameter t needs no conversion, because a matrix keeps the proportions
// along a line. The answer doubles as control of the outer walk: the atomic goes on, null ends it.
constexpr int32_t kAlphaAlways = 8;

// Where the texel under the hit fails the first material's alpha test.
bool SeenThrough(const AtomicSpace& space, const SpaceTriangle& triangle, const RwVec3& point) {
    const RpGeomData* geometry = space.geometry;
    if (!geometry->texCoords[0] || geometry->matList.count == 0) return false;
    // The first material stands for the whole geometry, whichever material the hit triangle has.
    const RpSurfaceMat* material = RpSurfaceMatList_Get(&geometry->matList, 0);
    const uint32_t style = FwMaterialStyle_Of(material)->word;
    // The function sits in bits 11 to 14 of the style word and the reference in bits 15 to 22, so
    // a function of 7 with a reference of 128 is stored as 0x403800.
    const int32_t function = int32_t((style >> 11) & 0xF);
    const int32_t reference = int32_t((style >> 15) & 0xFF);
    if (function == kAlphaAlways) return false;
    const uint16_t* v = geometry->triangles[triangle.index].vertex;
    RwInstantVertex corners[3]{};
    const RwVec3* positions[3] = {triangle.p0, triangle.p1, triangle.p2};
    for (int32_t i = 0; i < 3; ++i) {
        corners[i].position = *positions[i];
        corners[i].u = geometry->texCoords[0][v[i]].x;
        corners[i].v = geometry->texCoords[0][v[i]].y;
    }
    RwColour32 texel{};
    // When no texel can be read the answer is false, and the surface counts as solid.
    return TexelColourAtPoint(material, &point, &corners[0], &corners[1], &corners[2], false,
                              &texel) &&
           !AlphaCompare(texel.alpha, reference, function);
}

// A skinned atomic's nearest deformed hit, its normal in world space.
bool DeformedHit(const AtomicSpace& space, const RwLine* worldLine, const RwLine* localLine,
                 float* t, RwVec3* normal, uint16_t* triangle) {
    // Deformed vertices may lie in the atomic's space or in the world's, and the line handed on
    // must be in the same one.
    const bool local = DeformedVerticesInAtomicSpace(space.atomic, space.geometry);
    if (!DrawableLineHitDeformed(space.atomic, local ? localLine : worldLine, t, nullptr, normal,
                                 triangle))
        return false;
    // A normal found against the world line is already in world space, and turning it again would
    // spoil it.
    if (local) *normal = AtomicSpace_NormalOut(&space, *normal);
    return true;
}

bool IsSkinnedSpace(const AtomicSpace& space) {
    return RpBoneSkin_GetOfGeom(space.geometry) != nullptr;
}

}  // namespace

RpDrawable* CollideLine(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float, void* data) {
    auto* query = static_cast<CollisionQuery*>(data);
    AtomicSpace space;
    // An atomic that takes no part is answered like a miss, so the walk goes on to the next.
    if (!AtomicSpace_Enter(&space, atomic, query->flags)) return atomic;
    const RwLine local = AtomicSpace_LineIn(&space, query->line);
    if (IsSkinnedSpace(space)) {
        float t = 0.0f;
        RwVec3 normal{};
        uint16_t triangle = 0;
        if (!DeformedHit(space, query->line, &local, &t, &normal, &triangle)) return atomic;
        return CollisionQuery_Record(query, atomic, t, normal, triangle) ? atomic : nullptr;
    }
    // Left at full length, so t is a fraction of the line: 0 at its start and 1 at its end.
    const RwVec3 delta = RwVec3_Sub(local.end, local.start);
    const bool alphaTest = (query->flags & COLLIDE_ALPHA_TEST) != 0;
    const bool going =
        AtomicSpace_ForLineTriangles(&space, &local, nullptr, [&](const SpaceTriangle& triangle) {
            float t = 0.0f;
            if (!RpHitTest_LineTriangle(&local.start, &delta, triangle.p0, triangle.p1, triangle.p2,
                                        &t))
                return true;
            // A hit on a see-through texel is dropped before it is recorded, so a surface behind
            // it can still be found. The point is in the atomic's space, like the corners it is
            // compared with.
            if (alphaTest &&
                SeenThrough(space, triangle, RwVec3_Add(local.start, RwVec3_Scale(delta, t))))
                return true;
            return CollisionQuery_Record(
                query, atomic, t, AtomicSpace_NormalOut(&space, TriangleUnitNormal(triangle)),
                uint16_t(triangle.index));
        });
    // The triangle walk stops early just when the record refuses to go on, and that is passed to
    // the outer walk as null.
    return going ? atomic : nullptr;
}

RpDrawable* CollectLine(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float, void* data) {
    auto* query = static_cast<CollisionQuery*>(data);
    AtomicSpace space;
    if (!AtomicSpace_Enter(&space, atomic, query->flags)) return atomic;
    const RwLine local = AtomicSpace_LineIn(&space, query->line);
    // One record serves all the triangles; a hit overwrites its changing fields before it is
    // inserted.
    CollisionHit hit{atomic, 0.0f, {}, {}, 0};
    if (IsSkinnedSpace(space)) {
        if (DeformedHit(space, query->line, &local, &hit.t, &hit.normal, &hit.triangle)) {
            hit.point = LinePoint(query->line, hit.t);
            CollisionHitList_Insert(query->list, hit);
        }
        // A skinned atomic adds at most one entry to the list.
        return atomic;
    }
    const RwVec3 delta = RwVec3_Sub(local.end, local.start);
    AtomicSpace_ForLineTriangles(&space, &local, nullptr, [&](const SpaceTriangle& triangle) {
        if (RpHitTest_LineTriangle(&local.start, &delta, triangle.p0, triangle.p1, triangle.p2,
                                   &hit.t)) {
            // The point is taken on the world line with the local t, which saves carrying it out
            // of the atomic's space.
            hit.point = LinePoint(query->line, hit.t);
            hit.normal = AtomicSpace_NormalOut(&space, TriangleUnitNormal(triangle));
            hit.triangle = uint16_t(triangle.index);
            CollisionHitList_Insert(query->list, hit);
        }
        // Hit or miss, the walk goes on, because the list wants them all.
        return true;
    });
    return atomic;
}
