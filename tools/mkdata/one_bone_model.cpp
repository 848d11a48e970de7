/*
 * Builds clumps that move as one piece, and the animation that turns them. Both public builders
 * start from BuildOneBone, which makes the clump, its one-node bone tree and its atomic; one then
 * skins the geometry to the bone, the other hangs the atomic's frame under the bone's. Either way
 * the tree is attached to the frames last. OneBoneTurn returns a writer that streams a two-key
 * animation when it is run.
 */
#include "tools/mkdata/one_bone_model.h"

#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/rot_trans_scheme.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/scene_names.h"

namespace mkdata {

namespace {

// Every vertex wholly on bone 0, which rests at the drawable's frame.
RpBoneSkin* OneBoneSkin(int32_t vertices) {
    RpBoneSkin* skin = RpBoneSkin_Take();
    if (!skin) return nullptr;
    // No geometry holds the skin yet, so a failed allocation has to release it here.
    if (!RpBoneSkin_AllocData(skin, 1, 1, vertices, nullptr, nullptr, nullptr, nullptr)) {
        RpBoneSkin_Release(skin);
        return nullptr;
    }
    // Weights go four to a vertex, so vertex 2 starts at element 8; its first weight alone gets
    // the full 1.
    for (int32_t v = 0; v < vertices; ++v) skin->vertexWeights[4 * v] = 1.0f;
    skin->usedBones[0] = 0;
    skin->maxWeights = 1;
    // The identity means the vertices already count from the bone, with no rest offset to take
    // out.
    skin->inverseMatrices[0] = RwXformMatrix_Identity();
    return skin;
}

// The clump with the bone's frame owning a one-node tree, and its atomic.
struct OneBone {
    RpClump* clump = nullptr;
    RwXform* bone = nullptr;
    RpBoneTree* tree = nullptr;
    RpDrawable* drawable = nullptr;
};

// Empty (nothing left over) when a part cannot be made.
OneBone BuildOneBone(const std::string& name, const std::string& boneFrame, const RwVec3& position,
                     int32_t node, const AtomicSpec& atomic) {
    ClumpSpec spec{name, {}, {}, {}};
    if (!boneFrame.empty())
        spec.frames.push_back({boneFrame, position.x, position.y, position.z, ""});
    OneBone built;
    built.clump = BuildClump(spec);
    // Without a frame name the root itself is the bone; otherwise it is the frame just put in the
    // spec.
    built.bone = !built.clump        ? nullptr
                 : boneFrame.empty() ? built.clump->xform
                                     : FindClumpXformByName(built.clump, boneFrame.c_str());
    if (!built.bone) {
        if (built.clump) RpClump_Destroy(built.clump);
        return {};
    }
    // A named frame got its position through the spec, but the root has no entry there and is
    // placed here.
    if (boneFrame.empty()) RwXform_Translate(built.bone, &position, RW_COMBINE_REPLACE);
    RpBoneTree_SetXformNodeId(built.bone, node);
    const int32_t ids[1] = {node};
    const uint32_t nodeFlags[1] = {RP_BONE_POP};
    built.tree = RpBoneTree_Create(1, nodeFlags, ids, RP_BONE_LOCAL_TO_XFORMS,
                                   int32_t(sizeof(RtRotTransSlot)));
    if (built.tree) RpBoneTree_SetOfXform(built.bone, built.tree);  // the frame owns it
    built.drawable = built.tree ? AddQuadAtomic(built.clump, atomic) : nullptr;
    // The frame owns the tree by now, so destroying the clump is the whole cleanup.
    if (!built.drawable) {
        RpClump_Destroy(built.clump);
        return {};
    }
    return built;
}

}  // namespace

RpClump* BuildOneBoneClump(const std::string& name, const std::string& boneFrame,
                           const RwVec3& position, int32_t node, const AtomicSpec& atomic) {
    const OneBone built = BuildOneBone(name, boneFrame, position, node, atomic);
    RpBoneSkin* skin =
        built.drawable ? OneBoneSkin(built.drawable->geometry->numVertices) : nullptr;
    // Either BuildOneBone failed and left the clump null, or only the skin did and the clump must
    // still go.
    if (!skin) {
        if (built.clump) RpClump_Destroy(built.clump);
        return nullptr;
    }
    RpBoneSkin_SetOfGeom(built.drawable->geometry, skin);
    RpBoneSkin_SetDrawableTree(built.drawable, built.tree);
    RpBoneTree_AttachToXforms(built.tree);
    return built.clump;
}

RpClump* BuildOneBoneRigidClump(const std::string& name, const std::string& boneFrame,
                                const RwVec3& position, int32_t node, const AtomicSpec& atomic) {
    const OneBone built = BuildOneBone(name, boneFrame, position, node, atomic);
    if (!built.drawable) return nullptr;
    RwXform_AddChild(built.bone, built.drawable->object.xform);
    RpBoneTree_AttachToXforms(built.tree);
    return built.clump;
}

SceneWriter OneBoneTurn(const RwVec3& position, const RtRotQuat& end, float seconds) {
    // Captured by value, because the writer runs after this function's arguments are gone.
    return [position, end, seconds](RwByteStream* s) {
        RtKeyAnim* anim = RtKeyAnim_Create(RT_ROT_TRANS_SCHEME, 2, 0, seconds);
        if (!anim) return false;
        auto* keys = static_cast<RtRotTransKey*>(anim->keys);
        keys[0] = {{RT_KEY_NONE, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, position};
        // The 0 is the index of the bone's previous key, keys[0]. Both keys carry the same
        // position, so the bone turns without sliding.
        keys[1] = {{0, seconds}, end, position};
        const bool written = RtKeyAnim_StreamWrite(anim, s) != 0;
        RtKeyAnim_Destroy(anim);
        return written;
    };
}

}  // namespace mkdata
