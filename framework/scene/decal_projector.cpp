/*
 * Projects a square along a direction onto a world's atomics and keeps the triangles it covers as
 * textured vertices. Project stores the placement, builds the projection matrix and walks the
 * atomics inside a box; GatherAtomic filters each one's triangles and appends the survivors to the
 * patch for their frame. Only after the walk are the vertices pushed off the surface, because
 * shared corners may come from different atomics. Submit can then be called again and again: it
 * reads the patches without changing them, until the next Project replaces them.
 */
#include "framework/scene/decal_projector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "framework/scene/collision_internal.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/scene_xforms.h"
#include "framework/scene/swept_sphere.h"
#include "framework/scene/texture_projection.h"

namespace {

constexpr int32_t kVertexFlags = 0x19;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Corners closer than this on every axis are one corner of the surface.
constexpr float kNeighbourSquared = 0.00064516f;

// Brings a vertex of a patch to world space, so that corners held in different frames can be
// compared with each other. Free patches are in world space already and pass through.
RwVec3 WorldPosition(const DecalPatch& patch, const RwVec3& position) {
    if (!patch.frame) return position;
    RwVec3 world;
    RwVec3_TransformPoint(&world, &position, RwXform_GetWorldMatrix(patch.frame));
    return world;
}

// Each axis is tested by itself, so the neighbourhood is a cube and not a sphere. The limit is
// 0.0254 per axis: two points 0.02 apart on all three axes still count as one corner, although
// they are about 0.035 apart.
bool Near(const RwVec3& a, const RwVec3& b) {
    const RwVec3 d = RwVec3_Sub(a, b);
    return d.x * d.x < kNeighbourSquared && d.y * d.y < kNeighbourSquared &&
           d.z * d.z < kNeighbourSquared;
}

}  // namespace

// What one projection hands to each atomic it visits.
struct DecalProjector::Gathering {
    DecalProjector* projector;
    RwLine line;  // world space
    RwVec3 unitDirection;
    float offset;
    int32_t flags;
    bool bind;
};

RwVec3 DecalProjector::ProjectPoint(const RwVec3& point) const {
    RwVec3 uvw;
    RwVec3_TransformPoint(&uvw, &point, &projection);
    return uvw;
}

bool DecalProjector::Project(RpWorld* world, const RwVec3* newPosition, const RwVec3* newDirection,
                             const RwVec3* newUp, float newDepth, float newSize, float offset,
                             int32_t queryFlags, bool bind) {
    position = *newPosition;
    direction = *newDirection;
    up = *newUp;
    depth = newDepth;
    size = newSize;
    const RwVec3 target = RwVec3_Add(position, direction);
    RwXformMatrix lookAt;
    BuildLookAtMatrix(&lookAt, &position, &target, &up);
    TextureProjection_Build(&projection, &lookAt, size, size);

    // The direction is not normalised here, so the reach is its length times depth: a direction of
    // length 2 with a depth of 3 reaches 6 units.
    const RwVec3 end = RwVec3_Add(position, RwVec3_Scale(direction, depth));
    RpHitPrimitive box{};
    box.kind = RP_HIT_BOX;
    // Maximum first, then minimum. Each axis is widened by size whatever the direction: from the
    // origin along +Z with depth 4 and size 0.5, z runs from -0.5 to 4.5 and x and y from -0.5 to
    // 0.5.
    box.data.box = {{std::max(position.x, end.x) + size, std::max(position.y, end.y) + size,
                     std::max(position.z, end.z) + size},
                    {std::min(position.x, end.x) - size, std::min(position.y, end.y) - size,
                     std::min(position.z, end.z) - size}};
    // Must come before the walk, which appends to the patches. Pointers obtained from FindPatch
    // earlier are dead from here on.
    patches.clear();
    Gathering gathering{this, {position, end}, lookAt.at, offset, queryFlags, bind};
    RpWorld_ForAllDrawableHits(world, &box, GatherAtomic, &gathering);
    // Runs after texture coordinates are computed, so the push moves the vertices without shifting
    // the picture on them.
    if (offset != 0.0f) PushOffSurface(offset);
    return !patches.empty();
}

// Called for each atomic the box query finds, with the Gathering as its data. It answers the
// atomic on both paths, also when nothing was gathered from it.
RpDrawable* DecalProjector::GatherAtomic(RpHitPrimitive*, RpWorldSector*, RpDrawable* atomic, float,
                                         void* data) {
    const auto* gathering = static_cast<const Gathering*>(data);
    DecalProjector* self = gathering->projector;
    AtomicSpace space;
    if (!AtomicSpace_Enter(&space, atomic, gathering->flags)) return atomic;
    // The line is taken into the atomic's space once, so that triangles can be tested as stored;
    // corners are taken out to world space only for those that are hit.
    const RwLine line = AtomicSpace_LineIn(&space, &gathering->line);
    RwVec3 along = gathering->unitDirection;
    if (!space.identity) RwVec3_TransformVector(&along, &gathering->unitDirection, &space.inverse);
    // An atomic whose space is the identity goes into the free patch even when binding is asked
    // for, since its vertices are the same in both spaces.
    const bool bound = gathering->bind && !space.identity;
    RwXform* frame = bound ? atomic->object.xform : nullptr;
    const bool withNormals = gathering->offset != 0.0f;
    const float radius = self->size;
    const RwVec3 extent{radius, radius, radius};
    AtomicSpace_ForLineTriangles(&space, &line, &extent, [&](const SpaceTriangle& triangle) {
        RwVec3 normal = RwVec3_Cross(RwVec3_Sub(*triangle.p1, *triangle.p0),
                                     RwVec3_Sub(*triangle.p2, *triangle.p0));
        // Drops triangles facing the way the projection travels: with along (0, 0, -1), a normal
        // of (0, 0, 1) gives -1 and stays, while (0, 0, -1) gives 1 and goes. Edge-on triangles,
        // at 0, stay. The sign needs no unit normal, so the normalising waits until after this
        // test.
        if (RwVec3_Dot(normal, along) > 0.0f) return true;
        RwVec3_Normalise(&normal, &normal);
        const RwVec3 corners[3] = {*triangle.p0, *triangle.p1, *triangle.p2};
        float time = 0.0f;
        if (!SweptSphereHitsPolygon(&line.start, &line.end, radius, &normal, corners, 3, &time,
                                    nullptr))
            return true;
        RwVec3 world[3];
        RwVec3 uvw[3];
        for (int k = 0; k < 3; ++k) {
            // The projection matrix was built in world space, so texture coordinates come from
            // world corners even when the patch will store corners in the frame's space.
            world[k] = AtomicSpace_PointOut(&space, corners[k]);
            uvw[k] = self->ProjectPoint(world[k]);
        }
        if (TextureProjection_Misses(uvw)) return true;
        // A free patch holds world positions (and normals) whatever the
        // atomic's frame, so it draws where the surface is.
        RwVec3 patchNormal{};
        // Normals serve the later push; with an offset of 0 they stay zero. They are kept in the
        // same space as the stored positions, so that a move along them can be added directly.
        if (withNormals) {
            patchNormal = bound ? normal : AtomicSpace_NormalOut(&space, normal);
            RwVec3_Normalise(&patchNormal, &patchNormal);
        }
        // Looked up only once a triangle has passed the tests, so no patch is created empty and
        // Project can take a non-empty list as success. The lookup is repeated per triangle
        // because push_back may move the patches.
        DecalPatch* patch = self->FindPatch(frame);
        if (!patch) {
            self->patches.push_back({frame, {}});
            patch = &self->patches.back();
        }
        for (int k = 0; k < 3; ++k)
            patch->vertices.push_back(
                {bound ? corners[k] : world[k], patchNormal, kWhite, uvw[k].x, uvw[k].y});
        return true;
    });
    return atomic;
}

// Shared corners move along the sum of their normals over the count, which
// is left unnormalised: corners where surfaces meet at an angle move less.
void DecalProjector::PushOffSurface(float offset) {
    // Points straight into the patches' vertex arrays, which must not grow or shrink while the
    // list is in use. The world position is a copy taken before the moves, so neighbours are
    // judged on the unmoved surface.
    struct Corner {
        RwInstantVertex* vertex;
        RwVec3 world;
    };
    std::vector<Corner> corners;
    for (DecalPatch& patch : patches)
        for (RwInstantVertex& vertex : patch.vertices)
            corners.push_back({&vertex, WorldPosition(patch, vertex.position)});
    const bool shareCorners = corners.size() > 2;
    std::vector<RwVec3> moves(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        // Vertices are stored three to a triangle without sharing, so the same corner turns up
        // once per triangle and has to be found by position. Each vertex is compared with all
        // others, so the cost grows with the square of the count.
        RwVec3 sum = corners[i].vertex->normal;
        int32_t neighbours = 0;
        for (size_t j = 0; shareCorners && j < corners.size(); ++j) {
            if (j == i || !Near(corners[i].world, corners[j].world)) continue;
            sum = RwVec3_Add(sum, corners[j].vertex->normal);
            ++neighbours;
        }
        // On a flat surface equal normals average to one and the move is the full offset. Where
        // faces with normals (1, 0, 0) and (0, 1, 0) meet, an offset of 0.1 gives (0.05, 0.05, 0),
        // about 0.071 long.
        moves[i] = RwVec3_Scale(sum, offset / float(neighbours + 1));
    }
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i].vertex->position = RwVec3_Add(corners[i].vertex->position, moves[i]);
}

void DecalProjector::Submit(ImmediateLayer3D* layer) {
    for (const DecalPatch& patch : patches) {
        const int32_t count = int32_t(patch.vertices.size());
        if (!patch.frame) {
            layer->AddVertices(RW_PRIM_TRIANGLE_LIST, patch.vertices.data(), count, kVertexFlags,
                               nullptr);
            continue;
        }
        RwInstantVertex* out =
            layer->AllocVertices(RW_PRIM_TRIANGLE_LIST, count, kVertexFlags, nullptr);
        // Without room in the layer this patch is left out of the frame, and the following ones
        // are still tried.
        if (!out) continue;
        // Read anew at each submit, which is what makes a bound patch follow its moving atomic.
        const RwXformMatrix* world = RwXform_GetWorldMatrix(patch.frame);
        for (int32_t i = 0; i < count; ++i) {
            out[i] = patch.vertices[size_t(i)];
            RwVec3_TransformPoint(&out[i].position, &patch.vertices[size_t(i)].position, world);
        }
    }
}

// A null frame finds the free patch. At most one patch exists per frame, because GatherAtomic adds
// one only when this finds none. The result points into the vector and does not outlive a Project
// or RemovePatch.
DecalPatch* DecalProjector::FindPatch(RwXform* frame) {
    const auto found =
        std::find_if(patches.begin(), patches.end(),
                     [frame](const DecalPatch& patch) { return patch.frame == frame; });
    return found == patches.end() ? nullptr : &*found;
}

bool DecalProjector::RemovePatch(DecalPatch* patch) {
    // Membership is judged by address, so null and pointers from elsewhere are refused.
    if (patches.empty() || patch < patches.data() || patch >= patches.data() + patches.size())
        return false;
    // Later patches move down one place, so pointers held to them now name a different patch or
    // the end.
    patches.erase(patches.begin() + (patch - patches.data()));
    return true;
}

void DecalProjector::GetBounds(RpHitPrimitive* out) const {
    const RwVec3 end = RwVec3_Add(position, RwVec3_Scale(direction, depth));
    const RwVec3 yAxis{0.0f, 1.0f, 0.0f};
    // A cross product with Y collapses when the direction is nearly parallel to it, so X takes
    // over above 0.95. The threshold presumes a direction of about unit length.
    const RwVec3 reference =
        std::fabs(RwVec3_Dot(direction, yAxis)) > 0.95f ? RwVec3{1.0f, 0.0f, 0.0f} : yAxis;
    RwVec3 side = RwVec3_Cross(direction, reference);
    RwVec3_Normalise(&side, &side);
    RwVec3 second = RwVec3_Cross(direction, side);
    RwVec3_Normalise(&second, &second);
    // Widens only across the direction, unlike the query box in Project. For direction (0, 1, 0)
    // the sides come out as (0, 0, -1) and (-1, 0, 0), so x and z grow by size and y by nothing.
    const RwVec3 widen{size * (std::fabs(side.x) + std::fabs(second.x)),
                       size * (std::fabs(side.y) + std::fabs(second.y)),
                       size * (std::fabs(side.z) + std::fabs(second.z))};
    *out = RpHitPrimitive{};
    out->kind = RP_HIT_BOX;
    out->data.box = {{std::max(position.x, end.x) + widen.x, std::max(position.y, end.y) + widen.y,
                      std::max(position.z, end.z) + widen.z},
                     {std::min(position.x, end.x) - widen.x, std::min(position.y, end.y) - widen.y,
                      std::min(position.z, end.z) - widen.z}};
}
