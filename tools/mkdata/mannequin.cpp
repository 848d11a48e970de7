#include "tools/mkdata/mannequin.h"

#include <array>
#include <cmath>
#include <iterator>

#include "engine/core/angles.h"
#include "engine/core/kernel.h"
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
#include "framework/scene/scene_names.h"
#include "tools/mkdata/collision_tree.h"
#include "tools/mkdata/morph_model.h"
#include "tools/mkdata/ring_box.h"

namespace mkdata {
namespace {

constexpr int32_t kBones = 17;
constexpr int32_t kRings = 3;
constexpr int32_t kVertices = 4 * kRings;
constexpr float kHipHeight = 33.0f;
constexpr float kFootSpread = 6.0f;

// Depth first: hips; spine with head (her eyes on its front, where the
// games look from), the staff's remapped spine bones and both hands (the
// right one with the girls' hand and the one she holds things in, the left
// with the girls' hand); both feet, each with the girls' remapped leg and
// foot bones under it. The added bones sit on their parent, so they follow
// it.
struct Bone {
    int32_t id;
    uint32_t flags;
    RwVec3 rest;  // relative to its parent
    int32_t parent;
};
constexpr uint32_t kLeafWithSibling = RP_BONE_PUSH | RP_BONE_POP;
constexpr std::array<Bone, kBones> kSkeleton = {{
    {2, 0, {0.0f, kHipHeight, 0.0f}, -1},
    {5, RP_BONE_PUSH, {0.0f, 15.0f, 0.0f}, 0},
    {kMannequinHeadBone, RP_BONE_PUSH, {0.0f, 15.0f, 0.0f}, 1},
    {kMannequinEyeBone, RP_BONE_POP, kMannequinEyes, 2},
    {7, kLeafWithSibling, {}, 1},
    {58, kLeafWithSibling, {}, 1},
    {10, RP_BONE_PUSH, {12.0f, 0.0f, 0.0f}, 1},
    {11, kLeafWithSibling, {}, 6},
    {kMannequinHoldBone, RP_BONE_POP, {}, 6},
    {30, 0, {-12.0f, 0.0f, 0.0f}, 1},
    {32, RP_BONE_POP, {}, 9},
    {kMannequinFootBones[0], RP_BONE_PUSH, {kFootSpread, -kHipHeight, 0.0f}, 0},
    {27, kLeafWithSibling, {}, 11},
    {28, RP_BONE_POP, {}, 11},
    {kMannequinFootBones[1], 0, {-kFootSpread, -kHipHeight, 0.0f}, 0},
    {48, kLeafWithSibling, {}, 14},
    {49, RP_BONE_POP, {}, 14},
}};
constexpr int32_t kFeet[2] = {11, 14};
// The right hand, which the girls' hand bone 11 and the held bone follow.
constexpr int32_t kSwingBone = 10;
constexpr int32_t kRightHand = kSwingBone;
constexpr int32_t kLeftHand = 30;

RwVec3 RestInClump(int32_t bone) {
    RwVec3 at{0.0f, 0.0f, 0.0f};
    for (int32_t b = bone; b >= 0; b = kSkeleton[size_t(b)].parent)
        at = RwVec3_Add(at, kSkeleton[size_t(b)].rest);
    return at;
}

// Every vertex follows one bone: the body the hips, a part its own bone.
RpBoneSkin* MakeSkin(int32_t vertices, int32_t bone) {
    RpBoneSkin* skin = RpBoneSkin_Take();
    if (!skin ||
        !RpBoneSkin_AllocData(skin, kBones, 1, vertices, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    for (int32_t v = 0; v < vertices; ++v) {
        skin->vertexIndices[v] = uint32_t(bone);
        skin->vertexWeights[4 * v] = 1.0f;
    }
    skin->usedBones[0] = uint8_t(bone);
    skin->maxWeights = 1;
    for (int32_t b = 0; b < kBones; ++b) {
        skin->inverseMatrices[b] = RwXformMatrix_Identity();
        const RwVec3 rest = RestInClump(b);
        skin->inverseMatrices[b].pos = {-rest.x, -rest.y, -rest.z};
        skin->inverseMatrices[b].flags = RW_MATRIX_ORTHONORMAL;
    }
    return skin;
}

RpGeomData* MakeBody(RwTex* texture, const std::string& materialName, const MannequinBody& body) {
    RpGeomData* geometry = RpGeomData_Create(kVertices, 4 * 2 * (kRings - 1) + 4,
                                             RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1 | RP_GEOM_PRELIT);
    if (!geometry) return nullptr;
    RpShapeTarget& target = geometry->shapeTargets[0];
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    const float n = std::sqrt(0.5f);
    for (int32_t v = 0; v < kVertices; ++v) {
        const float* c = corners[v % 4];
        const int32_t ring = v / 4;
        target.positions[v] = {c[0] * body.halfWidth,
                               body.bottom + (body.top - body.bottom) * float(ring) / (kRings - 1),
                               c[1] * body.halfDepth};
        target.normals[v] = {c[0] * n, 0.0f, c[1] * n};
        geometry->texCoords[0][v] = {kMannequinU[v % 4], float(ring) / (kRings - 1)};
        geometry->prelit[v] = {255, 255, 255, 255};
    }
    SetRingBoxTriangles(geometry, kRings, true);
    RpShapeTarget_CalcBoundingSphere(&target, &target.sphere);
    RpSurfaceMat* material = RpSurfaceMat_Create();
    if (texture) RpSurfaceMat_SetTexture(material, texture);
    if (!materialName.empty()) NameMaterial(material, materialName);
    for (int32_t t = 0; t < geometry->numTriangles; ++t)
        RpGeomData_SetTriangleMaterial(geometry, t, material);
    RpSurfaceMat_Destroy(material);
    RpGeomData_BuildMeshSet(geometry);
    RpBoneSkin_SetOfGeom(geometry, MakeSkin(kVertices, 0));
    if (!model::AddDeltaTargets(geometry, {kMannequinMorphTarget})) {
        RpGeomData_Destroy(geometry);
        return nullptr;
    }
    return geometry;
}

// The head and fists at rest, in the clump's space: the head over the
// shoulders up to the figure's top, the fists up in a guard before the chin,
// close in so that from the eyes of one who faces the figure at a fight's
// range both show whole beside and below the face; the right one (on bone
// 10) on the +x side.
constexpr float kFistInner = 1.5f;
constexpr float kFistOuter = 5.0f;
struct Part {
    const char* frame;
    int32_t bone;  // in kSkeleton
    RwVec3 low;
    RwVec3 high;
    bool fist;
};
constexpr Part kParts[] = {
    {"head", 2, {-3.5f, kMannequinShoulders + 0.5f, -3.5f}, {3.5f, kMannequinHeight, 3.5f}, false},
    {"rightfist", 6, {kFistInner, 59.5f, 5.0f}, {kFistOuter, 62.5f, 8.0f}, true},
    {"leftfist", 9, {-kFistOuter, 59.5f, 5.0f}, {-kFistInner, 62.5f, 8.0f}, true},
};
constexpr int32_t kPartVertices = 8;

RpGeomData* MakePart(const Part& part, RwTex* texture) {
    RpGeomData* geometry =
        RpGeomData_Create(kPartVertices, 12, RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1 | RP_GEOM_PRELIT);
    if (!geometry) return nullptr;
    RpShapeTarget& target = geometry->shapeTargets[0];
    const float n = std::sqrt(0.5f);
    for (int32_t v = 0; v < kPartVertices; ++v) {
        const bool right = v % 4 == 1 || v % 4 == 2;
        const bool front = v % 4 >= 2;
        target.positions[v] = {right ? part.high.x : part.low.x, v < 4 ? part.low.y : part.high.y,
                               front ? part.high.z : part.low.z};
        target.normals[v] = {right ? n : -n, 0.0f, front ? n : -n};
        geometry->texCoords[0][v] = {0.5f, 0.5f};
        geometry->prelit[v] = {255, 255, 255, 255};
    }
    SetRingBoxTriangles(geometry, 2, true);
    RpShapeTarget_CalcBoundingSphere(&target, &target.sphere);
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpSurfaceMat_SetTexture(material, texture);
    for (int32_t t = 0; t < geometry->numTriangles; ++t)
        RpGeomData_SetTriangleMaterial(geometry, t, material);
    RpSurfaceMat_Destroy(material);
    RpGeomData_BuildMeshSet(geometry);
    RpBoneSkin_SetOfGeom(geometry, MakeSkin(kPartVertices, part.bone));
    return geometry;
}

RwXform* NamedFrame(RwXform* parent, const std::string& name) {
    RwXform* frame = RwXform_Create();
    SetXformName(frame, name.c_str());
    if (parent) RwXform_AddChild(parent, frame);
    return frame;
}

// The bone a wear frame's name goes to, in kMannequinWearFrames' order.
constexpr int32_t kWearBones[4] = {kMannequinHeadBone, 7, 11, 32};

std::string BoneName(int32_t id, bool wearFrames) {
    for (size_t i = 0; wearFrames && i < std::size(kWearBones); ++i)
        if (kWearBones[i] == id) return kMannequinWearFrames[i];
    return "bone" + std::to_string(id);
}

// The hips and everything below them, each bone at its rest place.
RpBoneTree* MakeSkeleton(RwXform* root, bool wearFrames) {
    RwXform* frames[kBones];
    for (int32_t b = 0; b < kBones; ++b) {
        const Bone& bone = kSkeleton[size_t(b)];
        frames[b] =
            NamedFrame(bone.parent < 0 ? root : frames[bone.parent], BoneName(bone.id, wearFrames));
        RwXform_Translate(frames[b], &bone.rest, RW_COMBINE_REPLACE);
        RpBoneTree_SetXformNodeId(frames[b], bone.id);
    }
    uint32_t flags[kBones];
    int32_t ids[kBones];
    for (int32_t b = 0; b < kBones; ++b) {
        flags[b] = kSkeleton[size_t(b)].flags;
        ids[b] = kSkeleton[size_t(b)].id;
    }
    RpBoneTree* tree = RpBoneTree_Create(kBones, flags, ids, 0, int32_t(sizeof(RtRotTransSlot)));
    if (!tree) return nullptr;
    RpBoneTree_SetOfXform(frames[0], tree);
    RpBoneTree_AttachToXforms(tree);
    return tree;
}

// Where each foot stands along z at a key: the feet pass each other twice a
// cycle, the planted one sliding back. Other bones keep their rest place.
float FootZ(const MannequinAnim& anim, int32_t bone, int32_t key) {
    if (anim.kind != MannequinAnim::kWalk) return kSkeleton[size_t(bone)].rest.z;
    const float half = kMannequinStride * 0.5f;
    const float forward = (key % 2 == 0) ? half : -half;
    if (bone == kFeet[0]) return forward;
    return bone == kFeet[1] ? -forward : kSkeleton[size_t(bone)].rest.z;
}

int32_t KeysPerNode(MannequinAnim::Kind kind) {
    switch (kind) {
        case MannequinAnim::kWalk:
        case MannequinAnim::kStillWalk:
            return 3;
        case MannequinAnim::kNod:
            return 5;
        case MannequinAnim::kSwing:
        case MannequinAnim::kLunge:
        case MannequinAnim::kLeftJab:
        case MannequinAnim::kRightJab:
            return 3;
        default:
            return 2;
    }
}

// A turn of that many degrees about the x axis: a positive one bows the
// forward (z) axis down.
RtRotQuat AboutX(float degrees) {
    const float half = degrees * kPi / 360.0f;
    return {std::sin(half), 0.0f, 0.0f, std::cos(half)};
}

// Odd keys of a nod bow the head; the last key of a fall, and every key of
// a lying pose, lays the hips on their back with the spine at
// kMannequinFallenSpine; a swing's middle key
// puts the right hand at kMannequinSwingHand, a lunge's the hips
// kMannequinLunge forward, a jab's its hand kMannequinJabReach more and in
// to the middle, at the face of one who faces the figure.
void PoseBone(MannequinAnim::Kind kind, int32_t bone, int32_t key, RwVec3* place, RtRotQuat* turn) {
    const int32_t id = kSkeleton[size_t(bone)].id;
    if (kind == MannequinAnim::kNod && id == kMannequinHeadBone && key % 2 == 1)
        *turn = AboutX(75.0f);
    if (kind == MannequinAnim::kSwing && id == kSwingBone && key == 1)
        *place = RwVec3_Sub(kMannequinSwingHand, RestInClump(kSkeleton[size_t(bone)].parent));
    const bool jab = kind == MannequinAnim::kLeftJab || kind == MannequinAnim::kRightJab;
    if ((kind == MannequinAnim::kLunge || jab) && bone == 0 && key == 1)
        place->z += kMannequinLunge;
    const int32_t hand = kind == MannequinAnim::kRightJab ? kRightHand : kLeftHand;
    if (jab && id == hand && key == 1) {
        place->z += kMannequinJabReach;
        place->x -= std::copysign(kFistOuter, place->x);
    }
    const bool down = kind == MannequinAnim::kDown || (kind == MannequinAnim::kFall && key == 1);
    if (down && bone == 0) {
        place->y = kMannequinFallenSpine;
        *turn = AboutX(-90.0f);
    }
}

// A skinned drawable of the figure on `frame`, holding `geometry` (its
// reference taken over), added to the clump.
void AddSkinned(RpClump* clump, RpBoneTree* tree, RwXform* frame, RpGeomData* geometry,
                bool collides) {
    RpDrawable* drawable = RpDrawable_Create();
    drawable->object.flags =
        collides ? RP_DRAWABLE_COLLIDE | RP_DRAWABLE_RENDER : RP_DRAWABLE_RENDER;
    RpDrawable_SetXform(drawable, frame);
    RpDrawable_SetGeometry(drawable, geometry, 0);
    RpGeomData_Destroy(geometry);
    RpBoneSkin_SetDrawableTree(drawable, tree);
    RpClump_AddDrawable(clump, drawable);
}

// A figure that collides collides by its head and fists too: they are his.
bool AddParts(RpClump* clump, RpBoneTree* tree, const MannequinSpec& spec) {
    for (const Part& part : kParts) {
        RpGeomData* geometry = MakePart(part, part.fist ? spec.fists.fists : spec.fists.head);
        if (!geometry || (spec.collides && !SetOneLeafTree(geometry))) {
            if (geometry) RpGeomData_Destroy(geometry);
            return false;
        }
        AddSkinned(clump, tree, NamedFrame(clump->xform, part.frame), geometry, spec.collides);
    }
    return true;
}

}  // namespace

std::vector<MannequinAnim> MannequinAnims() {
    using A = MannequinAnim;
    return {{"idle01", 2.0f, A::kPose},
            {"idle02", 3.0f, A::kPose},
            {"idleaction01", 1.5f, A::kPose},
            {"walk", 1.0f, A::kWalk},
            {"walkfood", 1.0f, A::kWalk},
            {"walkhasty", 0.8f, A::kWalk},
            {"walksick", 1.2f, A::kWalk},
            {"wave", 1.0f, A::kPose},
            {"order", 1.2f, A::kPose},
            {"receive", 1.0f, A::kPose},
            {"receivebag", 1.0f, A::kPose},
            {"eating01", 2.0f, A::kPose},
            {"eating02", 2.5f, A::kPose},
            {"eatingidle", 3.0f, A::kPose},
            {"drinking", 2.0f, A::kPose},
            {"presick", 1.0f, A::kPose},
            {"throwup", 3.0f, A::kNod},
            {"slipup", 1.5f, A::kFall},
            {"angry", 1.0f, A::kPose},
            {"agitated", 1.0f, A::kPose},
            {"greeting", 0.8f, A::kPose},
            {"idle03", 2.5f, A::kPose},
            {"idleaction02", 1.6f, A::kPose},
            {"idlereaction01", 1.4f, A::kPose},
            {"idlereaction02", 1.8f, A::kPose},
            {"cleancounter", 2.2f, A::kPose},
            {"na", 0.9f, A::kPose},
            {"retrieveorder", 2.0f, A::kPose},
            {"operatetill", 1.3f, A::kPose},
            {"clean03", 2.4f, A::kPose},
            {"cleanappliance", 2.6f, A::kPose},
            {"cleanidle", 1.7f, A::kPose},
            {"walkmop", 1.0f, A::kWalk},
            {"cookfryer", 3.0f, A::kPose},
            {"cookfryer01", 3.2f, A::kPose},
            {"cookjuicer", 2.8f, A::kPose},
            {"cookgrill", 3.4f, A::kPose},
            {"cooksaladbar", 2.9f, A::kPose},
            {"cooktoasterpress", 3.1f, A::kPose},
            {"cookpizzaoven", 3.6f, A::kPose},
            {"calm", 1.1f, A::kPose}};
}

RpClump* BuildMannequin(const MannequinSpec& spec) {
    RpClump* clump = RpClump_Create();
    if (!clump) return nullptr;
    clump->xform = NamedFrame(nullptr, spec.group);
    RpBoneTree* tree = MakeSkeleton(clump->xform, spec.wearFrames);
    RpGeomData* geometry = MakeBody(spec.texture, spec.material, spec.body);
    if (!tree || !geometry || (spec.collides && !SetOneLeafTree(geometry))) {
        if (geometry) RpGeomData_Destroy(geometry);
        RpClump_Destroy(clump);
        return nullptr;
    }
    AddSkinned(clump, tree, NamedFrame(clump->xform, spec.bodyFrame), geometry, spec.collides);
    if (spec.fists.head && spec.fists.fists && !AddParts(clump, tree, spec)) {
        RpClump_Destroy(clump);
        return nullptr;
    }
    return clump;
}

// A pose or a fall holds two keys a node, a walk three (every half second),
// a nod five (up, down, up, down, up).
RtKeyAnim* BuildMannequinAnim(const MannequinAnim& anim) {
    const int32_t keysPerNode = KeysPerNode(anim.kind);
    RtKeyAnim* built =
        RtKeyAnim_Create(RT_ROT_TRANS_SCHEME, kBones * keysPerNode, 0, anim.duration);
    if (!built) return nullptr;
    auto* keys = static_cast<RtRotTransKey*>(built->keys);
    const RtRotQuat none{0.0f, 0.0f, 0.0f, 1.0f};
    for (int32_t key = 0; key < keysPerNode; ++key) {
        const float time = anim.duration * float(key) / float(keysPerNode - 1);
        for (int32_t b = 0; b < kBones; ++b) {
            RwVec3 place = kSkeleton[size_t(b)].rest;
            place.z = FootZ(anim, b, key);
            RtRotQuat turn = none;
            PoseBone(anim.kind, b, key, &place, &turn);
            const uint32_t previous = key == 0 ? RT_KEY_NONE : uint32_t((key - 1) * kBones + b);
            keys[key * kBones + b] = {{previous, time}, turn, place};
        }
    }
    return built;
}

std::vector<SceneWriter> MannequinGroup(const MannequinSpec& spec) {
    std::vector<SceneWriter> writers = {GroupStart(spec.group),
                                        BuiltClump([spec] { return BuildMannequin(spec); })};
    for (const MannequinAnim& anim : spec.anims) {
        writers.push_back(GroupStart(spec.animPrefix + anim.name));
        writers.push_back([anim](RwByteStream* stream) {
            RtKeyAnim* built = BuildMannequinAnim(anim);
            const bool written = built && RtKeyAnim_StreamWrite(built, stream);
            if (built) RtKeyAnim_Destroy(built);
            return written;
        });
        writers.push_back(GroupEnd());
    }
    writers.push_back(GroupEnd());
    return writers;
}

std::string MannequinExpressionsXml() {
    return std::string("<Expressions><idle01><track Name=\"") + kMannequinMorphTarget +
           "\" Delay=\"0\" Duration=\"1\" StrengthA=\"0\" StrengthM=\"1\" StrengthZ=\"0\" "
           "Cycles=\"1\"/></idle01></Expressions>";
}

}  // namespace mkdata
