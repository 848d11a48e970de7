/*
 * Gathers spheres and boxes around drawables, clumps and bone trees, and searches a clump for its
 * bone tree and skin. The clump functions walk the atomics through one visitor helper and fold
 * each atomic's stored bounds into a running result, which reaches the caller's output after the
 * walk. Boxes start inverted so that the first point sets both ends; spheres start at radius 0,
 * which the merge reads as empty. World and local boxes share one corner walk and differ in the
 * matrix chosen per atomic.
 */
#include "framework/scene/scene_bounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/matrix_helpers.h"

namespace {

// Half the diagonal just reaches the box corners; 0.55 leaves a tenth more, so a diagonal of 10
// gives radius 5.5 instead of 5.
constexpr float kBoneSphereScale = 0.55f;
constexpr float kFar = 1e38f;

template <typename Visit>
void ForEachAtomic(RpClump* clump, Visit visit) {
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* atomic, void* data) -> RpDrawable* {
            (*static_cast<Visit*>(data))(atomic);
            return atomic;
        },
        &visit);
}

// The eight corners of each atomic's local box through a matrix per atomic.
template <typename MatrixOf>
RpClump* ClumpBox(RpClump* clump, RwBounds3* box, MatrixOf matrixOf) {
    RwBounds3 result = EmptyBox();
    bool any = false;
    ForEachAtomic(clump, [&](RpDrawable* atomic) {
        const RwBounds3& local = FwAtomicData_Of(atomic)->localBox;
        const RwXformMatrix matrix = matrixOf(atomic);
        // A rotation can turn any corner into the extreme one, so moving just the minimum and
        // maximum could give a box that is too small.
        for (int corner = 0; corner < 8; ++corner) {
            const RwVec3 p = BoxCorner(local, corner);
            RwVec3 moved;
            RwVec3_TransformPoint(&moved, &p, &matrix);
            GrowBox(&result, moved);
        }
        // Without this mark a clump with no atomics would hand out the inverted start box.
        any = true;
    });
    *box = any ? result : RwBounds3{};
    return clump;
}

RwXformMatrix WorldOf(RpDrawable* atomic) {
    return atomic->object.xform ? *RwXform_GetWorldMatrix(atomic->object.xform)
                                : RwXformMatrix_Identity();
}

}  // namespace

RwBounds3 EmptyBox() { return RwBounds3{{-kFar, -kFar, -kFar}, {kFar, kFar, kFar}}; }

void GrowBox(RwBounds3* box, const RwVec3& p) {
    box->maximum = RwVec3{std::max(box->maximum.x, p.x), std::max(box->maximum.y, p.y),
                          std::max(box->maximum.z, p.z)};
    box->minimum = RwVec3{std::min(box->minimum.x, p.x), std::min(box->minimum.y, p.y),
                          std::min(box->minimum.z, p.z)};
}

// Corner 5 is binary 101: maximum x, minimum y, maximum z.
RwVec3 BoxCorner(const RwBounds3& box, int corner) {
    return RwVec3{corner & 1 ? box.maximum.x : box.minimum.x,
                  corner & 2 ? box.maximum.y : box.minimum.y,
                  corner & 4 ? box.maximum.z : box.minimum.z};
}

RpDrawable* GetDrawableVertexBox(RpDrawable* atomic, RwBounds3* box) {
    const RpGeomData* geometry = atomic->geometry;
    // The atomic is returned here too, so the result doesn't tell the caller whether the box was
    // written.
    if (!geometry || geometry->numShapeTargets < 1 || geometry->numVertices < 1 ||
        !geometry->shapeTargets[0].positions) {
        return atomic;
    }
    const RwVec3* positions = geometry->shapeTargets[0].positions;
    RwBounds3 result{positions[0], positions[0]};
    for (int32_t i = 1; i < geometry->numVertices; ++i) GrowBox(&result, positions[i]);
    *box = result;
    return atomic;
}

void MergeSphere(RwSphere* q, const RwSphere& p) {
    // Radius 0 means empty whatever the centre holds, so a seeded centre is dropped at the first
    // merge.
    if (q->radius == 0.0f) {
        *q = p;
        return;
    }
    const float g = p.radius - q->radius;
    const RwVec3 between = RwVec3_Sub(p.centre, q->centre);
    const float distanceSquared = RwVec3_Dot(between, between);
    // One sphere lies inside the other when the centres are no further apart than the radii
    // differ; the larger one is kept. Equal centres end here too, which keeps the division by the
    // distance below from meeting zero.
    if (g * g >= distanceSquared) {
        if (g >= 0.0f) *q = p;
        return;
    }
    const float distance = std::sqrt(distanceSquared);
    // With q at x 0, radius 1, and p at x 4, radius 2, the share is (1 + 4) / 8 = 0.625: the
    // centre moves to 2.5 and the radius becomes 3.5, spanning exactly -1 to 6.
    q->centre = RwVec3_Add(q->centre, RwVec3_Scale(between, (g + distance) / (2.0f * distance)));
    q->radius = (q->radius + p.radius + distance) / 2.0f;
}

RpBoneTree* FindClumpBoneTree(RpClump* clump) {
    std::vector<RwXform*> pending;
    if (clump->xform) pending.push_back(clump->xform);
    while (!pending.empty()) {
        RwXform* frame = pending.back();
        pending.pop_back();
        if (RpBoneTree* tree = RpBoneTree_GetOfXform(frame)) return tree;
        // The child is pushed last and so visited before the sibling. The root's own siblings are
        // skipped because they lie outside this clump.
        if (frame != clump->xform && frame->nextSibling) pending.push_back(frame->nextSibling);
        if (frame->firstChild) pending.push_back(frame->firstChild);
    }
    return nullptr;
}

RpBoneSkin* FindClumpSkin(RpClump* clump) {
    RpBoneSkin* found = nullptr;
    ForEachAtomic(clump, [&](RpDrawable* atomic) {
        if (!found && atomic->geometry) found = RpBoneSkin_GetOfGeom(atomic->geometry);
    });
    return found;
}

int32_t GetBoneTreeSphere(const RpBoneTree* tree, RwSphere* sphere) {
    if (tree->nodeCount < 2) return 0;
    RwBounds3 box = EmptyBox();
    for (int32_t i = 0; i < tree->nodeCount; ++i) {
        // Stored matrices are preferred unless the flag rules them out; otherwise the node's frame
        // gives its world position, and a node without a frame adds nothing.
        if (!(tree->flags & RP_BONE_NO_MATRICES) && tree->matrices) {
            GrowBox(&box, tree->matrices[i].pos);
        } else if (RwXform* frame = tree->nodes[i].frame) {
            GrowBox(&box, RwXform_GetWorldMatrix(frame)->pos);
        }
    }
    const RwVec3 diagonal = RwVec3_Sub(box.maximum, box.minimum);
    sphere->centre = RwVec3_Scale(RwVec3_Add(box.maximum, box.minimum), 0.5f);
    sphere->radius = kBoneSphereScale * std::sqrt(RwVec3_Dot(diagonal, diagonal));
    return 0;
}

RpClump* GetClumpLocalSphere(RpClump* clump, RwSphere* sphere) {
    RwSphere merged{{0.0f, 0.0f, 0.0f}, 0.0f};
    ForEachAtomic(clump, [&](RpDrawable* atomic) {
        // A stale morph sphere has to be refreshed before the merge reads it.
        if (atomic->interp.flags & RP_MORPH_SPHERE_STALE) RpDrawable_UpdateMorphSphere(atomic);
        MergeSphere(&merged, atomic->localSphere);
    });
    *sphere = merged;
    return clump;
}

RpClump* GetClumpWorldSphere(RpClump* clump, RwSphere* sphere) {
    RwSphere merged{{0.0f, 0.0f, 0.0f}, 0.0f};
    // This centre survives when there are no atomics, leaving a sphere of radius 0 at the clump's
    // position.
    if (clump->xform) merged.centre = RwXform_GetWorldMatrix(clump->xform)->pos;
    ForEachAtomic(clump, [&](RpDrawable* atomic) {
        MergeSphere(&merged, *RpDrawable_GetWorldSphere(atomic));
    });
    *sphere = merged;
    return clump;
}

RpClump* GetClumpWorldBox(RpClump* clump, RwBounds3* box) { return ClumpBox(clump, box, WorldOf); }

RpClump* GetClumpLocalBox(RpClump* clump, RwBounds3* box) {
    RwXformMatrix toClump = RwXformMatrix_Identity();
    if (clump->xform) MatrixInvert(&toClump, RwXform_GetWorldMatrix(clump->xform));
    return ClumpBox(clump, box, [&](RpDrawable* atomic) {
        const RwXformMatrix world = WorldOf(atomic);
        RwXformMatrix local;
        // Applies the atomic's world matrix first, then the clump's inverse: without rotation, an
        // atomic at x 12 in a clump at x 10 ends at 2.
        RwXformMatrix_Multiply(&local, &world, &toClump);
        return local;
    });
}
