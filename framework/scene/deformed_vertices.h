#pragma once
// The current vertex positions of skinned and morphing atomics: skinned by
// the bone tree's matrices, interpolated between two morph targets, or as
// stored. Skinned vertices are in world space unless the bone tree keeps its
// matrices relative to the root; morphed and unskinned ones are in the
// atomic's space.

#include <cstdint>

#include "engine/core/vector.h"

struct RpBoneSkin;
struct RpBoneTree;
struct RpDrawable;
struct RpGeomData;

// Positions (and normals, both given or both null, made unit) by the
// weighted sum of the skin's bones. Only the first min(skin bones, tree
// nodes) bones count: other bone indices add nothing. False (outputs
// untouched) when the tree has no matrices or memory runs out.
bool SkinVertices(RwVec3* outPositions, const RwVec3* inPositions, RwVec3* outNormals,
                  const RwVec3* inNormals, int32_t vertexCount, const RpBoneSkin* skin,
                  const RpBoneTree* tree);

// Whether the deformed vertices of the geometry (the atomic's own or one
// drawn in its place) are in the atomic's space, else in world space.
bool DeformedVerticesInAtomicSpace(const RpDrawable* atomic, const RpGeomData* geometry);

// Two morph targets or more: interpolated between the atomic's start and end
// targets (no skinning, no normals); else morph target 0 skinned when the
// geometry has a skin and the atomic a bone tree, or as stored.
struct DeformedVertices {
    const RwVec3* positions;
    const RwVec3* normals;  // when asked for and morph target 0 has them
    bool inAtomicSpace;
    RwVec3* owned;  // the engine allocation behind them, or null
};

// False when there is nothing to read (no positions, morph targets out of
// range) or memory runs out.
bool DeformedVertices_Take(DeformedVertices* out, const RpDrawable* atomic,
                           const RpGeomData* geometry, bool withNormals);
void DeformedVertices_Release(DeformedVertices* deformed);
