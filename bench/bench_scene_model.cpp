// SceneModel::Update beside the bare engine work on the same tree: a
// 32-bone skinned model playing a looping main instance and two held
// one-shots blended over it, with a morph track player evaluating a track
// per instance; the baseline advances the tree's own player and rebuilds its
// matrices (RtKeyPlayer_AddTime, RpBoneTree_UpdateMatrices).

#include <cmath>
#include <string>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/rot_trans_scheme.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/morph_track_player.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/xml_document.h"
#include "tests/support/scene_model_data.h"
#include "tools/mkdata/scene_writers.h"

namespace bench {
namespace {

constexpr int32_t kBones = 32;
constexpr float kStep = 0.1f;  // bone spacing up the chain
constexpr float kFrame = 1.0f / 60.0f;

constexpr const char* kTracks =
    "<Expressions>"
    "<walk><t Name=\"smile\" Duration=\"2\" StrengthM=\"1\" Cycles=\"2\"/></walk>"
    "<wave><t Name=\"blink\" Duration=\"1\" StrengthM=\"1\" Cycles=\"1\"/></wave>"
    "<nod><t Name=\"smile\" Delay=\"0.5\" Duration=\"1\" StrengthA=\"0.5\" StrengthM=\"1\" "
    "Spline=\"0\"/></nod>"
    "</Expressions>";

// One vertex per bone, fully weighted to it.
RpBoneSkin* MakeSkin() {
    RpBoneSkin* skin = RpBoneSkin_Take();
    if (!skin ||
        !RpBoneSkin_AllocData(skin, kBones, kBones, kBones, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    for (int32_t b = 0; b < kBones; ++b) {
        skin->vertexIndices[b] = uint32_t(b);
        skin->vertexWeights[4 * b] = 1.0f;
        skin->usedBones[b] = uint8_t(b);
        skin->inverseMatrices[b] = RwXformMatrix_Identity();
        skin->inverseMatrices[b].pos = {0.0f, -kStep * float(b), 0.0f};
        skin->inverseMatrices[b].flags = RW_MATRIX_ORTHONORMAL;
    }
    skin->maxWeights = 1;
    return skin;
}

// A chain of 32 frames, each a child of the one before, with the tree on
// the first and a skinned drawable with two delta targets.
RpClump* MakeChainClump() {
    RpClump* clump = RpClump_Create();
    std::vector<int32_t> ids(kBones);
    std::vector<uint32_t> flags(kBones, 0);
    RwXform* parent = nullptr;
    for (int32_t b = 0; b < kBones; ++b) {
        RwXform* frame = RwXform_Create();
        ids[size_t(b)] = b + 1;
        RpBoneTree_SetXformNodeId(frame, b + 1);
        if (parent) {
            const RwVec3 up{0.0f, kStep, 0.0f};
            RwXform_Translate(frame, &up, RW_COMBINE_REPLACE);
            RwXform_AddChild(parent, frame);
        } else {
            clump->xform = frame;
        }
        parent = frame;
    }
    RpBoneTree* tree =
        RpBoneTree_Create(kBones, flags.data(), ids.data(), 0, int32_t(sizeof(RtRotTransSlot)));
    RpBoneTree_SetOfXform(clump->xform, tree);
    RpBoneTree_AttachToXforms(tree);

    RpGeomData* geometry = RpGeomData_Create(kBones, 0, 0);
    for (int32_t v = 0; v < kBones; ++v)
        geometry->shapeTargets[0].positions[v] = {0.0f, kStep * float(v), 0.0f};
    RpShapeTarget_CalcBoundingSphere(&geometry->shapeTargets[0], &geometry->shapeTargets[0].sphere);
    RpBoneSkin_SetOfGeom(geometry, MakeSkin());
    test::model::AddDeltaTargets(geometry, {"smile", "blink"});
    RpDrawable* drawable = RpDrawable_Create();
    RpDrawable_SetXform(drawable, clump->xform);
    RpDrawable_SetGeometry(drawable, geometry, 0);
    RpGeomData_Destroy(geometry);
    RpClump_AddDrawable(clump, drawable);
    return clump;
}

// Every bone turns by `degrees` about an axis of its own over the duration.
RtKeyAnim* MakeChainAnim(float degrees, float duration) {
    RtKeyAnim* anim = RtKeyAnim_Create(RT_ROT_TRANS_SCHEME, 2 * kBones, 0, duration);
    auto* keys = static_cast<RtRotTransKey*>(anim->keys);
    const RtRotQuat none{0.0f, 0.0f, 0.0f, 1.0f};
    for (int32_t b = 0; b < kBones; ++b) {
        const RwVec3 offset{0.0f, b == 0 ? 0.0f : kStep, 0.0f};
        const float half = degrees * kPi / 360.0f;
        const float s = std::sin(half);
        const RtRotQuat turned = b % 2 ? RtRotQuat{s, 0.0f, 0.0f, std::cos(half)}
                                       : RtRotQuat{0.0f, 0.0f, s, std::cos(half)};
        keys[b] = {{RT_KEY_NONE, 0.0f}, none, offset};
        keys[kBones + b] = {{uint32_t(b), duration}, turned, offset};
    }
    return anim;
}

// The scene files' plug-ins and the particle ones the game attaches too
// (cloning a clump looks for particle systems on its atomics).
bool AttachModelPlugins() {
    return mkdata::AttachScenePlugins() && RpParticleBatch_Attach() && RpParticleSys_Attach();
}

void SceneModelUpdate(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording, 640, 480, AttachModelPlugins);
    if (!session.Started()) return state.SkipWithError("no engine");
    RpClump* clump = MakeChainClump();
    RtKeyAnim* anims[3] = {MakeChainAnim(40.0f, 2.0f), MakeChainAnim(-25.0f, 1.0f),
                           MakeChainAnim(15.0f, 1.5f)};
    XmlDocument tracks;
    tracks.ParseText(kTracks, nullptr, nullptr);
    {
        SceneModel model;
        MorphTrackPlayer player;
        const bool ready = model.Init(clump) && model.AddAnim("walk", anims[0]) &&
                           model.AddAnim("wave", anims[1]) && model.AddAnim("nod", anims[2]);
        player.SetModel(&model);
        player.SetXml(tracks.GetRoot());
        model.trackPlayer = &player;
        // The one-shots hold for good: both stay blended every frame.
        if (!ready || !model.PlayAnim({"walk", 1, 0.2f, 0.2f, 0}) ||
            !model.StartAnim({"wave", 0.0f, 1e9f, 0.2f, 0.2f, 0}) ||
            !model.StartAnim({"nod", 0.0f, 1e9f, 0.2f, 0.2f, 0}))
            state.SkipWithError("model not set up");
        RpBoneTree* tree = model.boneTree;
        PairClock clock;
        constexpr int kUpdates = 100;
        for (auto _ : state) {
            state.SetIterationTime(clock.Engine([&] {
                for (int i = 0; i < kUpdates; ++i) model.Update(kFrame);
                benchmark::DoNotOptimize(tree->matrices);
            }));
            clock.Baseline([&] {
                for (int i = 0; i < kUpdates; ++i) {
                    RtKeyPlayer_AddTime(tree->player, kFrame);
                    RpBoneTree_UpdateMatrices(tree);
                }
                benchmark::DoNotOptimize(tree->matrices);
            });
        }
        ReportRates(state, clock, kUpdates, "updates/s");
    }
    for (RtKeyAnim* anim : anims) RtKeyAnim_Destroy(anim);
    RpClump_Destroy(clump);
}

}  // namespace

void RegisterSceneModelBenchmarks() { Register("scene_model_update", SceneModelUpdate, 32); }

}  // namespace bench
