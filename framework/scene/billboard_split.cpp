// Islands grow only by edge neighbours of their first triangle, so a quad of
// two coplanar triangles stays one island; the split happens at load.

#include "framework/scene/billboard_split.h"

#include <cmath>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "engine/core/xform.h"
#include "engine/plugins/mat_effect.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/scene/scene_xforms.h"

namespace {

// Breaks one atomic into several, each with its own geometry and its own frame turned to its
// triangles. The triangles are first grouped into islands; each island's vertices are copied out,
// carried to world space to build a facing matrix, and carried back through that matrix's inverse,
// so the surface stays where it was. The old atomic is read throughout and is removed last, once
// every island has its replacement.
constexpr float kCoplanar = 0.95f;
// The cosine of about 26 degrees: closer to the facing axis than this, an up vector is too nearly
// parallel to give a steady cross product.
constexpr float kSteepUp = 0.9f;
constexpr uint32_t kKeptFormat = 0xFF;
// Marks an old vertex that has no new index yet.
constexpr uint16_t kUnmapped = 0xFFFF;

RwVec3 NormalOf(const RpGeomData* g, const RpTriFace& t) {
    const RwVec3* p = g->shapeTargets[0].positions;
    const RwVec3 a = p[t.vertex[0]], b = p[t.vertex[1]], c = p[t.vertex[2]];
    // The normal points to the side from which the corners run counter-clockwise.
    RwVec3 n = RwVec3_Cross({b.x - a.x, b.y - a.y, b.z - a.z}, {c.x - a.x, c.y - a.y, c.z - a.z});
    RwVec3_Normalise(&n, &n);
    return n;
}

// Q shares an edge with S in the opposite direction.
bool SharesReversedEdge(const RpTriFace& q, const RpTriFace& s) {
    // Neighbours with the same winding run along their common edge in opposite directions. For S =
    // (0, 1, 2) and Q = (2, 1, 3), Q's edge 2 to 1 matches S's edge 1 to 2. Corners are compared
    // by index, so two vertices at one position do not join triangles.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (q.vertex[i] == s.vertex[j] && q.vertex[(i + 1) % 3] == s.vertex[(j + 2) % 3])
                return true;
    return false;
}

std::vector<std::vector<int32_t>> FindIslands(const RpGeomData* g) {
    std::vector<std::vector<int32_t>> islands;
    std::vector<bool> used(size_t(g->numTriangles), false);
    for (int32_t s = 0; s < g->numTriangles; ++s) {
        if (used[size_t(s)]) continue;
        const RpTriFace& start = g->triangles[s];
        const RwVec3 n0 = NormalOf(g, start);
        std::vector<int32_t> island{s};
        used[size_t(s)] = true;
        for (int32_t q = s + 1; q < g->numTriangles; ++q) {
            // A dot product above 0.95 lets the two planes differ by up to about 18 degrees.
            if (SharesReversedEdge(g->triangles[q], start) &&
                RwVec3_Dot(NormalOf(g, g->triangles[q]), n0) > kCoplanar) {
                island.push_back(q);
                used[size_t(q)] = true;
            }
        }
        islands.push_back(std::move(island));
    }
    return islands;
}

uint32_t FormatOf(const RpGeomData* g) {
    // A format bit whose array is absent in the source is cleared, so the new geometry does not
    // ask for data that could not be copied.
    uint32_t format = g->format & kKeptFormat;
    if (!g->shapeTargets[0].normals) format &= ~uint32_t(RP_GEOM_NORMALS);
    if (!g->prelit) format &= ~uint32_t(RP_GEOM_PRELIT);
    if (!g->texCoords[0]) format &= ~uint32_t(RP_GEOM_TEXCOORDS1 | RP_GEOM_TEXCOORDS2);
    return format;
}

// The island's geometry in the old frame's space, through the vertex map.
RpGeomData* IslandGeometry(const RpGeomData* g, const std::vector<int32_t>& island,
                           std::vector<uint16_t>& order) {
    // The map leads from old to new indices and the order from new to old. Triangles (4, 5, 6) and
    // (6, 5, 9) give the order 4, 5, 6, 9, and the second triangle becomes (2, 1, 3).
    std::vector<uint16_t> map(size_t(g->numVertices), kUnmapped);
    order.clear();
    for (int32_t t : island)
        for (uint16_t v : g->triangles[t].vertex)
            if (map[v] == kUnmapped) {
                map[v] = uint16_t(order.size());
                order.push_back(v);
            }
    RpGeomData* out = RpGeomData_Create(int32_t(order.size()), int32_t(island.size()), FormatOf(g));
    if (!out) return nullptr;
    FwGeometryData* from = FwGeometryData_Of(g);
    FwGeometryData* to = FwGeometryData_Of(out);
    to->sharedMaterialIndex = from->sharedMaterialIndex;
    to->registryIndex = from->registryIndex;
    const RpShapeTarget& source = g->shapeTargets[0];
    RpShapeTarget& target = out->shapeTargets[0];
    for (size_t i = 0; i < order.size(); ++i) {
        target.positions[i] = source.positions[order[i]];
        if (target.normals) target.normals[i] = source.normals[order[i]];
        if (out->prelit) out->prelit[i] = g->prelit[order[i]];
        // The two geometries may differ in their number of texture sets, so the copy stops at the
        // smaller.
        for (int32_t set = 0; set < out->numTexSets && set < g->numTexSets; ++set)
            out->texCoords[set][i] = g->texCoords[set][order[i]];
    }
    for (size_t t = 0; t < island.size(); ++t) {
        const RpTriFace& face = g->triangles[island[t]];
        RpGeomData_SetTriangleVertices(out, int32_t(t), map[face.vertex[0]], map[face.vertex[1]],
                                       map[face.vertex[2]]);
    }
    return out;
}

// Right, up and at from the island's first triangle, at the island's centre.
RwXformMatrix FacingMatrix(const RwVec3* world, const RpTriFace& first,
                           const RwXformMatrix* frameWorld, const RwVec3& centre) {
    const RwVec3 a = world[first.vertex[0]], b = world[first.vertex[1]], c = world[first.vertex[2]];
    // The edges are crossed in the opposite order to NormalOf, so this axis points away from the
    // triangle's front.
    RwVec3 at = RwVec3_Cross({c.x - a.x, c.y - a.y, c.z - a.z}, {b.x - a.x, b.y - a.y, b.z - a.z});
    RwVec3_Normalise(&at, &at);
    RwVec3 up0 = frameWorld->up;
    if (std::fabs(RwVec3_Dot(up0, at)) > kSteepUp) up0 = {0.0f, 0.0f, 1.0f};
    RwVec3 right = RwVec3_Cross(at, up0);
    RwVec3_Normalise(&right, &right);
    RwXformMatrix m = RwXformMatrix_Identity();
    m.right = right;
    // Right and at are perpendicular unit vectors, so this product needs no normalising. For at =
    // (0, 1, 0) and a starting up of (0, 0, 1), right is (1, 0, 0) and up comes back as (0, 0, 1).
    m.up = RwVec3_Cross(right, at);
    m.at = at;
    // The corners arrive in world space, but the centre is still in the old frame's space and is
    // carried over here.
    RwVec3_TransformPoint(&m.pos, &centre, frameWorld);
    RwXformMatrix_UpdateFlags(&m, nullptr);
    return m;
}

bool MakeIslandAtomic(RpDrawable* old, RpSurfaceMat* material, bool pivot,
                      const std::vector<int32_t>& island) {
    const RpGeomData* g = old->geometry;
    RwXform* frame = old->object.xform;
    std::vector<uint16_t> order;
    RpGeomData* geometry = IslandGeometry(g, island, order);
    RpDrawable* atomic = geometry ? RpDrawable_Create() : nullptr;
    RwXform* newFrame = atomic ? RwXform_Create() : nullptr;
    // Each creation depends on the one before, so a null frame covers all three failures; whatever
    // was made is destroyed before leaving.
    if (!newFrame) {
        if (atomic) RpDrawable_Destroy(atomic);
        if (geometry) RpGeomData_Destroy(geometry);
        return false;
    }
    *FwAtomicData_Of(atomic) = *FwAtomicData_Of(old);
    // The copied link belongs to the old atomic's place in a sort chain and must not be followed
    // from the new one.
    FwAtomicData_Of(atomic)->sortNext = nullptr;
    if (old->render) atomic->render = old->render;
    if (RpMatEffect_GetMaterialType(material)) RpMatEffect_EnableDrawable(atomic);
    // The new frame is hung beside the old one, not below it, so the old frame can go later. An
    // old frame without a parent puts it under the clump's frame.
    RwXform* parent = frame->parent ? frame->parent : old->clump->xform;
    if (parent) RwXform_AddChild(parent, newFrame);
    RpDrawable_SetXform(atomic, newFrame);

    RwVec3* positions = geometry->shapeTargets[0].positions;
    RwVec3* normals = geometry->shapeTargets[0].normals;
    const int32_t count = geometry->numVertices;
    RwVec3 centre{0, 0, 0};
    for (int32_t i = 0; i < count; ++i)
        centre = {centre.x + positions[i].x, centre.y + positions[i].y, centre.z + positions[i].z};
    centre = {centre.x / float(count), centre.y / float(count), centre.z / float(count)};
    float largest = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const RwVec3 d{positions[i].x - centre.x, positions[i].y - centre.y,
                       positions[i].z - centre.z};
        largest = std::fmax(largest, RwVec3_Dot(d, d));
    }
    // Measured from the island's middle before a pivot can replace the centre. A flat 2 by 2 quad
    // gives the square root of 2, about 1.41.
    FwAtomicData_Of(atomic)->cullRadius = std::sqrt(largest);
    // The old frame's own origin, which the facing matrix then carries to world space.
    if (pivot) centre = {0, 0, 0};

    const RwXformMatrix* frameWorld = RwXform_GetWorldMatrix(frame);
    // The facing matrix is built from world positions, so this must come first; the inverse below
    // then brings the same arrays into the new frame's space.
    RwVec3_TransformPoints(positions, positions, count, frameWorld);
    if (normals) RwVec3_TransformVectors(normals, normals, count, frameWorld);
    const RwXformMatrix facing =
        FacingMatrix(positions, geometry->triangles[0], frameWorld, centre);
    SetXformWorldMatrix(newFrame, &facing, RW_COMBINE_REPLACE);
    RwXformMatrix inverse;
    MatrixInvert(&inverse, &facing);
    RwVec3_TransformPoints(positions, positions, count, &inverse);
    if (normals) RwVec3_TransformVectors(normals, normals, count, &inverse);

    for (int32_t t = 0; t < geometry->numTriangles; ++t)
        RpGeomData_SetTriangleMaterial(geometry, t, material);
    RpGeomData_BuildMeshSet(geometry);
    // The sphere is taken after the last change to the positions, so it fits the new frame's
    // space.
    RpShapeTarget_CalcBoundingSphere(&geometry->shapeTargets[0], &geometry->shapeTargets[0].sphere);
    RpDrawable_SetGeometry(atomic, geometry, 0);
    // The atomic uses the geometry from here on; this gives up the hold kept since its creation.
    RpGeomData_Destroy(geometry);
    RpClump_AddDrawable(old->clump, atomic);
    return true;
}

// The old frame goes only when nothing else hangs on it: no other object,
// no child frame, and it is not the clump's own frame.
void DropOldAtomic(RpDrawable* old) {
    RpClump* clump = old->clump;
    // Clump and frame are read first, because the next calls undo the atomic's ties to both.
    RwXform* frame = old->object.xform;
    RpClump_RemoveDrawable(clump, old);
    // Taking the atomic off its frame first lets the test below see just the other objects on it.
    RpDrawable_SetXform(old, nullptr);
    RpDrawable_Destroy(old);
    if (!frame || frame == clump->xform || frame->firstChild || !RwLink_IsEmpty(&frame->objects))
        return;
    if (frame->parent) RwXform_Detach(frame);
    RwXform_Destroy(frame);
}

}  // namespace

// Even a geometry with a single island is replaced, since the new atomic needs a frame of its own.
// The caller's pointer stays valid whenever the function leaves early.
void SplitBillboard(RpDrawable*& atomic, RpSurfaceMat* material, bool pivot) {
    const RpGeomData* g = atomic->geometry;
    if (!g || g->numTriangles < 1 || !g->shapeTargets[0].positions || !atomic->clump ||
        !atomic->object.xform)
        return;
    bool complete = true;
    // The call stands before the && so that one failed island does not keep the later ones from
    // being tried.
    for (const std::vector<int32_t>& island : FindIslands(g))
        complete = MakeIslandAtomic(atomic, material, pivot, island) && complete;
    // Out of memory: the old atomic stays, so nothing of the clump is lost.
    if (!complete) return;
    DropOldAtomic(atomic);
    atomic = nullptr;
}
