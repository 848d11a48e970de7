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
    if (!RpBoneSkin_AllocData(skin, 1, 1, vertices, nullptr, nullptr, nullptr, nullptr)) {
        RpBoneSkin_Release(skin);
        return nullptr;
    }
    for (int32_t v = 0; v < vertices; ++v) skin->vertexWeights[4 * v] = 1.0f;
    skin->usedBones[0] = 0;
    skin->maxWeights = 1;
    skin->inverseMatrices[0] = RwXformMatrix_Identity();
    return skin;
}

}  // namespace

RpClump* BuildOneBoneClump(const std::string& name, const std::string& boneFrame,
                           const RwVec3& position, int32_t node, const AtomicSpec& atomic) {
    ClumpSpec spec{name, {}, {}, {}};
    if (!boneFrame.empty())
        spec.frames.push_back({boneFrame, position.x, position.y, position.z, ""});
    RpClump* clump = BuildClump(spec);
    RwXform* bone = !clump              ? nullptr
                    : boneFrame.empty() ? clump->xform
                                        : FindClumpXformByName(clump, boneFrame.c_str());
    if (!bone) {
        if (clump) RpClump_Destroy(clump);
        return nullptr;
    }
    if (boneFrame.empty()) RwXform_Translate(bone, &position, RW_COMBINE_REPLACE);
    RpBoneTree_SetXformNodeId(bone, node);
    const int32_t ids[1] = {node};
    const uint32_t nodeFlags[1] = {RP_BONE_POP};
    RpBoneTree* tree = RpBoneTree_Create(1, nodeFlags, ids, RP_BONE_LOCAL_TO_XFORMS,
                                         int32_t(sizeof(RtRotTransSlot)));
    if (tree) RpBoneTree_SetOfXform(bone, tree);  // the frame owns it
    RpDrawable* drawable = tree ? AddQuadAtomic(clump, atomic) : nullptr;
    RpBoneSkin* skin = drawable ? OneBoneSkin(drawable->geometry->numVertices) : nullptr;
    if (!skin) {
        RpClump_Destroy(clump);
        return nullptr;
    }
    RpBoneSkin_SetOfGeom(drawable->geometry, skin);
    RpBoneSkin_SetDrawableTree(drawable, tree);
    RpBoneTree_AttachToXforms(tree);
    return clump;
}

SceneWriter OneBoneTurn(const RwVec3& position, const RtRotQuat& end, float seconds) {
    return [position, end, seconds](RwByteStream* s) {
        RtKeyAnim* anim = RtKeyAnim_Create(RT_ROT_TRANS_SCHEME, 2, 0, seconds);
        if (!anim) return false;
        auto* keys = static_cast<RtRotTransKey*>(anim->keys);
        keys[0] = {{RT_KEY_NONE, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, position};
        keys[1] = {{0, seconds}, end, position};
        const bool written = RtKeyAnim_StreamWrite(anim, s) != 0;
        RtKeyAnim_Destroy(anim);
        return written;
    };
}

}  // namespace mkdata
