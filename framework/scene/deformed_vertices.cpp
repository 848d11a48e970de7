// Skinning and morph interpolation of an atomic's vertices into scratch
// arrays from the engine's allocator.

#include "framework/scene/deformed_vertices.h"

#include <algorithm>

#include "engine/core/kernel.h"
#include "engine/core/matrix.h"
#include "engine/core/memory.h"
#include "engine/core/owner_ids.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"

namespace {

constexpr uint32_t kScratchHint = RW_HINT_TEMPORARY | RP_OWNER_BONE_SKIN;

RwVec3* AllocVectors(int32_t count) {
    return static_cast<RwVec3*>(RwKernel_Malloc(size_t(count) * sizeof(RwVec3), kScratchHint));
}

// Passing the transform in lets positions take the bones' translation while normals are only
// turned. The four bone numbers are packed with slot 0 in the lowest byte: 0x00000201 names bones
// 1, 2, 0 and 0.
RwVec3 BlendBones(const RwXformMatrix* combined, int32_t bones, uint32_t indices,
                  const float* weights, const RwVec3& in,
                  RwVec3* (*transform)(RwVec3*, const RwVec3*, const RwXformMatrix*)) {
    RwVec3 sum{0.0f, 0.0f, 0.0f};
    for (int32_t slot = 0; slot < 4; ++slot) {
        const int32_t bone = int32_t((indices >> (8 * slot)) & 0xFF);
        // A skipped bone's weight is not shared out among the others: with weights 0.75 and 0.25
        // and the second bone out of range, the result is 0.75 of the first bone's point.
        if (bone >= bones) continue;
        RwVec3 moved;
        transform(&moved, &in, &combined[bone]);
        sum = RwVec3_Add(sum, RwVec3_Scale(moved, weights[slot]));
    }
    return sum;
}

RwVec3 UnitNormal(const RwVec3& v) {
    const float squared = RwVec3_Dot(v, v);
    // A zero vector is returned as it is, which keeps the inverse square root away from 0.
    return squared > 0.0f ? RwVec3_Scale(v, RwVecMath_InvSqrt(squared)) : v;
}

}  // namespace

bool SkinVertices(RwVec3* outPositions, const RwVec3* inPositions, RwVec3* outNormals,
                  const RwVec3* inNormals, int32_t vertexCount, const RpBoneSkin* skin,
                  const RpBoneTree* tree) {
    // The matrices below read both the skin's and the tree's arrays, so the shorter one sets the
    // limit.
    const int32_t bones = std::min(int32_t(skin->boneCount), tree->nodeCount);
    if (!tree->matrices || bones <= 0) return false;
    auto* combined = static_cast<RwXformMatrix*>(
        RwKernel_Malloc(size_t(bones) * sizeof(RwXformMatrix), kScratchHint));
    if (!combined) return false;
    // Inverse matrix first, then the bone's current one: the vertex goes into the bone's own space
    // and out to where the bone is now. Combining them once per bone spares two transforms per
    // slot and vertex.
    for (int32_t bone = 0; bone < bones; ++bone)
        RwXformMatrix_Multiply(&combined[bone], &skin->inverseMatrices[bone],
                               &tree->matrices[bone]);
    for (int32_t v = 0; v < vertexCount; ++v) {
        const uint32_t indices = skin->vertexIndices[v];
        // Weights lie four to a vertex, so vertex 3 begins at element 12.
        const float* weights = &skin->vertexWeights[4 * v];
        outPositions[v] =
            BlendBones(combined, bones, indices, weights, inPositions[v], RwVec3_TransformPoint);
        if (outNormals && inNormals)
            outNormals[v] = UnitNormal(BlendBones(combined, bones, indices, weights, inNormals[v],
                                                  RwVec3_TransformVector));
    }
    RwKernel_Free(combined);
    return true;
}

// The conditions mirror the choices in Take and must change together with them. If they disagreed,
// drawing would apply the atomic's matrix to world positions, or leave it off local ones.
bool DeformedVerticesInAtomicSpace(const RpDrawable* atomic, const RpGeomData* geometry) {
    if (geometry->numShapeTargets >= 2 || !RpBoneSkin_GetOfGeom(geometry)) return true;
    const RpBoneTree* tree = RpBoneSkin_GetDrawableTree(atomic);
    return !tree || (tree->flags & RP_BONE_ROOT_RELATIVE) != 0;
}

namespace {

// f = position / duration; a duration of 0 or less gives f = 0.
bool Interpolate(DeformedVertices* out, const RpDrawable* atomic, const RpGeomData* geometry) {
    const RpMorphInterp& interp = atomic->interp;
    const int32_t targets = geometry->numShapeTargets;
    // Both targets must exist: with two targets the valid indices are 0 and 1.
    if (interp.startTarget < 0 || interp.startTarget >= targets || interp.endTarget < 0 ||
        interp.endTarget >= targets)
        return false;
    const RwVec3* from = geometry->shapeTargets[interp.startTarget].positions;
    const RwVec3* to = geometry->shapeTargets[interp.endTarget].positions;
    // The allocation comes last in the condition, so missing positions return before any memory is
    // taken.
    if (!from || !to || !(out->owned = AllocVectors(geometry->numVertices))) return false;
    // A position of 0.5 in a duration of 2 gives 0.25, hence a quarter of the end target plus
    // three quarters of the start. The fraction is not clamped, so a position past the duration
    // extrapolates.
    const float f = interp.duration > 0.0f ? interp.position / interp.duration : 0.0f;
    for (int32_t v = 0; v < geometry->numVertices; ++v)
        out->owned[v] = RwVec3_Add(RwVec3_Scale(to[v], f), RwVec3_Scale(from[v], 1.0f - f));
    out->positions = out->owned;
    return true;
}

bool Skin(DeformedVertices* out, const RpGeomData* geometry, const RpBoneSkin* skin,
          const RpBoneTree* tree, const RwVec3* normals) {
    const int32_t count = geometry->numVertices;
    // Positions and normals share one block, the normals starting at element count, so freeing the
    // one pointer frees both.
    if (!(out->owned = AllocVectors(normals ? 2 * count : count))) return false;
    RwVec3* skinnedNormals = normals ? out->owned + count : nullptr;
    // On failure the block stays in owned, and DeformedVertices_Take releases it.
    if (!SkinVertices(out->owned, geometry->shapeTargets[0].positions, skinnedNormals, normals,
                      count, skin, tree))
        return false;
    out->positions = out->owned;
    out->normals = skinnedNormals;
    return true;
}

bool Take(DeformedVertices* out, const RpDrawable* atomic, const RpGeomData* geometry,
          bool withNormals) {
    // Morphing is tested first, so a skinned geometry with two or more targets is interpolated and
    // its skin ignored.
    if (geometry->numShapeTargets >= 2) return Interpolate(out, atomic, geometry);
    const RpShapeTarget& stored = geometry->shapeTargets[0];
    if (!stored.positions) return false;
    const RwVec3* normals = withNormals ? stored.normals : nullptr;
    const RpBoneSkin* skin = RpBoneSkin_GetOfGeom(geometry);
    const RpBoneTree* tree = RpBoneSkin_GetDrawableTree(atomic);
    if (skin && tree) return Skin(out, geometry, skin, tree, normals);
    // These point straight into the geometry with owned left null: nothing is freed later, and the
    // pointers last no longer than the geometry's arrays.
    out->positions = stored.positions;
    out->normals = normals;
    return true;
}

}  // namespace

bool DeformedVertices_Take(DeformedVertices* out, const RpDrawable* atomic,
                           const RpGeomData* geometry, bool withNormals) {
    *out = DeformedVertices{};
    out->inAtomicSpace = DeformedVerticesInAtomicSpace(atomic, geometry);
    if (Take(out, atomic, geometry, withNormals)) return true;
    // Frees whatever a partial take allocated and clears the result, so a caller seeing false has
    // nothing to release.
    DeformedVertices_Release(out);
    return false;
}

void DeformedVertices_Release(DeformedVertices* deformed) {
    // Only an allocation of ours is freed, not arrays borrowed from the geometry. The reset that
    // follows makes a second release do nothing.
    if (deformed->owned) RwKernel_Free(deformed->owned);
    *deformed = DeformedVertices{};
}
