#pragma once
// A two-bone skinned box and a scheme-1 animation that bends it, made with
// the engine's own objects and writers, for tests, renders and benchmarks.
// The box is a 1 x 2 x 1 column standing on the origin, with rings of four
// vertices at y = 0, 1 and 2: the bottom ring follows bone 0, the top ring
// bone 1 and the joint ring shares its weight between them. Bone 0 (node id
// 1) is the clump's root frame, which carries the tree; bone 1 (node id 2)
// sits one unit up. Over one second the animation turns bone 1 a quarter
// turn about z. Header only: users link engine_plugins themselves.

#include <cmath>
#include <cstdint>
#include <vector>
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/rot_trans_scheme.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "tools/mkdata/ring_box.h"

namespace mkdata::skinned_box {

inline constexpr int32_t kRootId = 1;
inline constexpr int32_t kBendId = 2;
inline constexpr int32_t kRings = 3;
inline constexpr int32_t kVertices = 4 * kRings;
inline constexpr float kDuration = 1.0f;
inline constexpr uint32_t kTreeFlags = RP_BONE_ROOT_RELATIVE;

// Bone 1's rotation at the end of the animation: a quarter turn about z.
inline RtRotQuat BentRotation() {
    const float h = std::sqrt(0.5f);
    return {0.0f, 0.0f, h, h};
}

inline RpBoneSkin* MakeSkin() {
    RpBoneSkin* skin = RpBoneSkin_Take();
    if (!skin || !RpBoneSkin_AllocData(skin, 2, 2, kVertices, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    for (int32_t v = 0; v < kVertices; ++v) {
        const int32_t ring = v / 4;
        float* weights = &skin->vertexWeights[4 * v];
        skin->vertexIndices[v] = ring == 2 ? 1u : ring == 1 ? 0x0100u : 0u;
        weights[0] = ring == 1 ? 0.5f : 1.0f;
        weights[1] = ring == 1 ? 0.5f : 0.0f;
    }
    skin->usedBones[0] = 0;
    skin->usedBones[1] = 1;
    skin->maxWeights = 2;
    skin->inverseMatrices[0] = RwXformMatrix_Identity();
    skin->inverseMatrices[1] = RwXformMatrix_Identity();
    skin->inverseMatrices[1].pos = {0.0f, -1.0f, 0.0f};
    skin->inverseMatrices[1].flags = RW_MATRIX_ORTHONORMAL;
    return skin;
}

inline RpGeomData* MakeGeometry() {
    RpGeomData* geometry = RpGeomData_Create(kVertices, 4 * 2 * (kRings - 1) + 4, RP_GEOM_NORMALS);
    if (!geometry) return nullptr;
    RpShapeTarget& target = geometry->shapeTargets[0];
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int32_t v = 0; v < kVertices; ++v) {
        const float* c = corners[v % 4];
        target.positions[v] = {c[0], float(v / 4), c[1]};
        const float n = std::sqrt(0.5f);
        target.normals[v] = {c[0] > 0 ? n : -n, 0.0f, c[1] > 0 ? n : -n};
    }
    SetRingBoxTriangles(geometry, kRings, false);
    RpShapeTarget_CalcBoundingSphere(&target, &target.sphere);
    RpSurfaceMat* material = RpSurfaceMat_Create();
    for (int32_t t = 0; t < geometry->numTriangles; ++t)
        RpGeomData_SetTriangleMaterial(geometry, t, material);
    RpSurfaceMat_Destroy(material);
    RpGeomData_BuildMeshSet(geometry);
    RpBoneSkin_SetOfGeom(geometry, MakeSkin());
    return geometry;
}

// The clump with its tree (unanimated) and skinned drawable on the root.
inline RpClump* MakeClump() {
    RpClump* clump = RpClump_Create();
    RwXform* root = RwXform_Create();
    RwXform* bend = RwXform_Create();
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXform_Translate(bend, &up, RW_COMBINE_REPLACE);
    RwXform_AddChild(root, bend);
    RpBoneTree_SetXformNodeId(root, kRootId);
    RpBoneTree_SetXformNodeId(bend, kBendId);
    clump->xform = root;
    const int32_t ids[2] = {kRootId, kBendId};
    const uint32_t nodeFlags[2] = {0, RP_BONE_POP};
    RpBoneTree* tree =
        RpBoneTree_Create(2, nodeFlags, ids, kTreeFlags, int32_t(sizeof(RtRotTransSlot)));
    RpBoneTree_SetOfXform(root, tree);
    RpBoneTree_AttachToXforms(tree);

    RpDrawable* drawable = RpDrawable_Create();
    drawable->object.flags = RP_DRAWABLE_RENDER;
    RpDrawable_SetXform(drawable, root);
    RpGeomData* geometry = MakeGeometry();
    RpDrawable_SetGeometry(drawable, geometry, 0);
    RpGeomData_Destroy(geometry);
    RpBoneSkin_SetDrawableTree(drawable, tree);
    RpClump_AddDrawable(clump, drawable);
    return clump;
}

// Bone 0 rests; bone 1 stays one unit up and turns from none to a quarter
// turn about z.
inline RtKeyAnim* MakeBendAnim() {
    RtKeyAnim* anim = RtKeyAnim_Create(RT_ROT_TRANS_SCHEME, 4, 0, kDuration);
    if (!anim) return nullptr;
    auto* keys = static_cast<RtRotTransKey*>(anim->keys);
    const RtRotQuat none{0.0f, 0.0f, 0.0f, 1.0f};
    keys[0] = {{RT_KEY_NONE, 0.0f}, none, {0.0f, 0.0f, 0.0f}};
    keys[1] = {{RT_KEY_NONE, 0.0f}, none, {0.0f, 1.0f, 0.0f}};
    keys[2] = {{0, kDuration}, none, {0.0f, 0.0f, 0.0f}};
    keys[3] = {{1, kDuration}, BentRotation(), {0.0f, 1.0f, 0.0f}};
    return anim;
}

// The clump chunk followed by the animation chunk; empty when a writer failed.
inline std::vector<uint8_t> Write() {
    RpClump* clump = MakeClump();
    RtKeyAnim* anim = MakeBendAnim();
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    const bool written =
        clump && anim && RpClump_StreamWrite(clump, stream) && RtKeyAnim_StreamWrite(anim, stream);
    RwStreamMemory memory{};
    RwByteStream_Close(stream, &memory);
    std::vector<uint8_t> bytes;
    if (written) bytes.assign(memory.buffer, memory.buffer + memory.size);
    RwKernel_Free(memory.buffer);
    if (anim) RtKeyAnim_Destroy(anim);
    if (clump) RpClump_Destroy(clump);
    return bytes;
}

}  // namespace mkdata::skinned_box
