// SceneModel: set-up, names, instance blending and timing, morph weights,
// riding on another model's skeleton, copies.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/particle_system.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/morph_track_player.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/xml_document.h"
#include "tests/framework/scene/fw_test.h"
#include "tests/support/scene_model_data.h"

namespace {

namespace model = test::model;
using Instance = SceneModel::AnimInstance;

// One track per animation at strength 1 for ten seconds, each on its own
// target: the target's morph weight is then the instance's blend weight.
constexpr const char* kBlendTracks =
    "<Expressions>"
    "<held><t Name=\"smile\" Duration=\"10\" StrengthA=\"1\" StrengthM=\"1\" StrengthZ=\"1\" "
    "Spline=\"0\"/></held>"
    "<next><t Name=\"blink\" Duration=\"10\" StrengthA=\"1\" StrengthM=\"1\" StrengthZ=\"1\" "
    "Spline=\"0\"/></next>"
    "<shot><t Name=\"frown\" Duration=\"10\" StrengthA=\"1\" StrengthM=\"1\" StrengthZ=\"1\" "
    "Spline=\"0\"/></shot>"
    "<late><t Name=\"frown\" Duration=\"10\" StrengthA=\"1\" StrengthM=\"1\" StrengthZ=\"1\" "
    "Spline=\"0\"/></late>"
    "</Expressions>";

// Holds what the tests share: a skinned clump with three morph targets, a turning and a resting
// animation, the tracks and their player. Models take the animations by pointer, and the fixture
// owns them. Tests declare their models locally, so those are gone before TearDown frees the
// animations.
class SceneModelTest : public test::FwTest {
protected:
    // Morph targets and their weights belong to the delta-shape plugin, so it has to be attached
    // before a clump with targets is built.
    void AttachExtra() override { ASSERT_TRUE(RpDeltaShape_AttachPlugin()); }

    void SetUp() override {
        FwTest::SetUp();
        // "Smile" has a capital on purpose, as the model is expected to list its targets in lower
        // case.
        source = model::MakeClump({"Smile", "blink", "frown"});
        // turn goes through 90 degrees in one second, so the bend angle tells the playing time:
        // 0.25 s reads as 22.5 degrees. still stays at 0 for the same length.
        turn = model::MakeTurnAnim(90.0f, 1.0f);
        still = model::MakeTurnAnim(0.0f, 1.0f);
        ASSERT_TRUE(source && turn && still);
        tracks.ParseText(kBlendTracks, nullptr, nullptr);
    }

    // The animations and the clump are freed while the engine is still up, and the base class
    // comes last.
    void TearDown() override {
        RtKeyAnim_Destroy(turn);
        RtKeyAnim_Destroy(still);
        RpClump_Destroy(source);
        FwTest::TearDown();
    }

    // A model of the source with the track player bound.
    void SetUpModel(SceneModel& m) {
        ASSERT_TRUE(m.Init(source));
        // The link is made both ways: the player gets the model and its tracks, and the model gets
        // the player so that Update can drive it.
        player.SetModel(&m);
        player.SetXml(tracks.GetRoot());
        m.trackPlayer = &player;
    }

    // Names and weights are parallel arrays, so the index of the name is that of the weight. An
    // unknown target marks the test as failed and returns -1, which no test expects. ADD_FAILURE
    // is used because gtest's ASSERT macros need a function that returns void.
    float WeightOf(const SceneModel& m, const char* target) const {
        for (size_t i = 0; i < m.morphTargetNames.size(); ++i)
            if (m.morphTargetNames[i] == target) return m.morphWeights[i];
        ADD_FAILURE() << "no target " << target;
        return -1.0f;
    }

    float BendTurn(SceneModel& m) const {
        return model::TurnOf(*m.GetBoneMatrix(test::skinned_box::kBendId));
    }

    RpClump* source = nullptr;
    RtKeyAnim* turn = nullptr;
    RtKeyAnim* still = nullptr;
    // Declared before the player and so destroyed after it, since the player is handed the root of
    // this document.
    XmlDocument tracks;
    MorphTrackPlayer player;
};

TEST_F(SceneModelTest, InitClonesAndSetsUpTheSkinnedModel) {
    // The source stands away from the origin so that world and local values can be told apart.
    const RwVec3 at{5.0f, 0.0f, 0.0f};
    RwXform_Translate(source->xform, &at, RW_COMBINE_REPLACE);
    SceneModel m;
    ASSERT_TRUE(m.Init(source));
    ASSERT_NE(m.clump, source);
    EXPECT_EQ(m.morphTargetNames, (std::vector<std::string>{"smile", "blink", "frown"}));
    EXPECT_EQ(m.morphWeights, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    ASSERT_EQ(m.morphAtomics.size(), 1u);
    ASSERT_NE(m.boneTree, nullptr);
    ASSERT_NE(m.skin, nullptr);
    // Init clears both bits of 0x6000 from the tree's flags, sets RP_BONE_LOCAL_TO_XFORMS and
    // leaves the rest as the source had them.
    EXPECT_EQ(m.boneTree->flags,
              (test::skinned_box::kTreeFlags & ~0x6000u) | RP_BONE_LOCAL_TO_XFORMS);
    EXPECT_EQ(RpBoneSkin_GetDrawableTree(m.morphAtomics[0]), m.boneTree);
    // The atomic's own sphere is made huge. The model's real extent is kept in m.sphere, and the
    // clump's record points to it.
    EXPECT_FLOAT_EQ(m.morphAtomics[0]->localSphere.radius, 10000000.0f);
    EXPECT_EQ(FwClumpData_Of(m.clump)->owner, &m);
    EXPECT_EQ(FwClumpData_Of(m.clump)->boundingSphere, &m.sphere);
    // Node positions (5,0,0) and (5,1,0): centre between, 0.55 x the diagonal.
    EXPECT_NEAR(m.sphere.centre.x, 5.0f, 1e-5f);
    EXPECT_NEAR(m.sphere.centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(m.sphere.radius, 0.55f, 1e-5f);
    // The same centre seen from the clump's frame: 5 - 5 = 0 in x and 0.5 in y.
    EXPECT_NEAR(m.localSphereCentre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(m.localSphereCentre.y, 0.5f, 1e-5f);
    // Bind pose: inverse of the inverse bone matrix, placed at the clump.
    EXPECT_NEAR(m.GetBoneMatrix(test::skinned_box::kBendId)->pos.x, 5.0f, 1e-5f);
    EXPECT_NEAR(m.GetBoneMatrix(test::skinned_box::kBendId)->pos.y, 1.0f, 1e-5f);
    // An id that no bone has gives null. The root bone's frame is the clump's own frame.
    EXPECT_EQ(m.GetBoneMatrix(99), nullptr);
    EXPECT_EQ(m.GetBoneXform(test::skinned_box::kRootId), m.clump->xform);

    // Without a tree the sphere is the clump's.
    RpClump* plain = RpClump_Create();
    plain->xform = RwXform_Create();
    RwXform_Translate(plain->xform, &at, RW_COMBINE_REPLACE);
    SceneModel bare;
    ASSERT_TRUE(bare.Init(plain));
    RwSphere expected{};
    GetClumpWorldSphere(bare.clump, &expected);
    EXPECT_EQ(bare.boneTree, nullptr);
    EXPECT_FLOAT_EQ(bare.sphere.centre.x, expected.centre.x);
    // The record gets no sphere pointer in this case, unlike the skinned model above.
    EXPECT_EQ(FwClumpData_Of(bare.clump)->boundingSphere, nullptr);
    RpClump_Destroy(plain);
    // A null source is refused, also by a model that is already set up.
    EXPECT_FALSE(bare.Init(nullptr));
}

TEST_F(SceneModelTest, NamesAreKeyedInLowerCaseAndFoundThroughSuffixes) {
    SceneModel m;
    ASSERT_TRUE(m.Init(source));
    const std::string wave = "Wave";
    EXPECT_TRUE(m.AddAnim(wave, turn));
    EXPECT_EQ(wave, "Wave");
    // HasAnim compares exactly with the lower-case key, so the spelling used when adding is not
    // found.
    EXPECT_FALSE(m.HasAnim("Wave"));
    EXPECT_TRUE(m.HasAnim("wave"));
    // A second animation under a taken name is refused, and the first one stays registered.
    EXPECT_FALSE(m.AddAnim("wave", still));
    EXPECT_EQ(m.animations.at("wave").anim, turn);
    ASSERT_TRUE(m.PlayAnim({"wave", 1, 0.0f, 0.0f, 0}));
    // A running instance carries the name as it was added, capital included. Registered animations
    // are therefore looked up in lower case, and running ones by their original spelling.
    ASSERT_NE(m.FindActiveAnim("Wave"), nullptr);
    EXPECT_EQ(m.FindActiveAnim("wave"), nullptr);

    ASSERT_TRUE(m.AddAnim("walk_01", still));
    // No animation is called "walk", so PlayAnim falls back on "walk_01". The instance goes by the
    // full name and becomes the main one.
    EXPECT_TRUE(m.PlayAnim({"walk", 1, 0.0f, 0.0f, 0}));
    EXPECT_EQ(m.FindActiveAnim("walk"), nullptr);
    ASSERT_NE(m.FindActiveAnim("walk_01"), nullptr);
    EXPECT_EQ(m.FindMainAnim(), m.FindActiveAnim("walk_01"));
    EXPECT_FALSE(m.PlayAnim({"run", 1, 0.0f, 0.0f, 0}));
    EXPECT_FALSE(m.StartAnim({"run"}));
    // The two failed requests for "run" left no instance behind: wave and walk_01 are the two.
    EXPECT_EQ(m.instances.size(), 2u);

    EXPECT_FLOAT_EQ(m.GetAnimLength("wave"), 1.0f);
    // An unknown name has length 0, and the lookup again minds the case.
    EXPECT_FLOAT_EQ(m.GetAnimLength("Wave"), 0.0f);
    // Cuts through the second underscore: "chr_" and "girl_" go and "walk_fast" stays. With fewer
    // than two underscores nothing is left.
    EXPECT_EQ(SceneModel::StripTwoNamePrefixes("chr_girl_walk_fast"), "walk_fast");
    EXPECT_EQ(SceneModel::StripTwoNamePrefixes("chr_girl"), "");
    EXPECT_EQ(SceneModel::StripTwoNamePrefixes("girl"), "");
}

TEST_F(SceneModelTest, ASingleMainInstanceBlendsFullyFromTheFirstFrame) {
    SceneModel m;
    SetUpModel(m);
    ASSERT_TRUE(m.AddAnim("held", turn));
    // After the name come the start delay, the play time, the fade-in and the fade-out. A play
    // time of 0 makes the instance the main one, with no end of its own.
    ASSERT_TRUE(m.StartAnim({"held", 0.0f, 0.0f, 0.5f, 0.25f, 0}));
    m.Update(0.25f);
    // The instance's own weight is still 0 on this frame, but with nothing else playing the main
    // instance gets the full blend all the same.
    EXPECT_FLOAT_EQ(WeightOf(m, "smile"), 1.0f);
    EXPECT_NEAR(BendTurn(m), 22.5f, 0.05f);
    const Instance* held = m.FindMainAnim();
    EXPECT_FLOAT_EQ(held->weight, 0.0f);  // its own fade-in only seeds the fade-out
    m.Update(0.25f);
    // Halfway through its 0.5 s fade-in the instance has weight 0.5, so a fade-out beginning now
    // would have 0.5 * 0.25 = 0.125 s to run.
    EXPECT_FLOAT_EQ(held->fadeOutLeft, 0.5f * 0.25f);
    EXPECT_NEAR(BendTurn(m), 45.0f, 0.05f);
    EXPECT_FLOAT_EQ(m.time, 0.5f);
}

TEST_F(SceneModelTest, ASecondMainInstanceTakesOverAsTheFirstFadesOut) {
    SceneModel m;
    SetUpModel(m);
    ASSERT_TRUE(m.AddAnim("held", turn));
    ASSERT_TRUE(m.AddAnim("next", still));
    ASSERT_TRUE(m.StartAnim({"held", 0.0f, 0.0f, 0.0f, 0.5f, 0}));
    m.Update(0.125f);
    // This pointer is used after another instance has been added, so adding must not move the ones
    // already there.
    Instance* first = m.FindMainAnim();
    ASSERT_TRUE(m.StartAnim({"next", 0.0f, 0.0f, 0.0f, 0.0f, 0}));
    EXPECT_EQ(first->main, 0);
    EXPECT_EQ(m.mainInstance, &m.instances.back());
    // Each frame takes 0.125 s from a fade-out of 0.5 s, a quarter of the weight. The first frame
    // still shows 1 because the weight is taken before the time is subtracted. The new main
    // instance gets whatever is left over.
    const float fading[4] = {1.0f, 0.75f, 0.5f, 0.25f};
    for (float weight : fading) {
        m.Update(0.125f);
        ASSERT_EQ(m.instances.size(), 2u);
        EXPECT_FLOAT_EQ(WeightOf(m, "smile"), weight);
        EXPECT_FLOAT_EQ(WeightOf(m, "blink"), 1.0f - weight);
    }
    // The fade-out has run down, but the instance stays in the list until the next update removes
    // it.
    EXPECT_FLOAT_EQ(first->fadeOutLeft, 0.0f);
    m.Update(0.125f);
    ASSERT_EQ(m.instances.size(), 1u);
    EXPECT_FLOAT_EQ(WeightOf(m, "smile"), 0.0f);
    EXPECT_FLOAT_EQ(WeightOf(m, "blink"), 1.0f);
    EXPECT_NEAR(BendTurn(m), 0.0f, 0.05f);
}

TEST_F(SceneModelTest, OneShotsShareTheirMeanAndDelayedInstancesWait) {
    SceneModel m;
    SetUpModel(m);
    ASSERT_TRUE(m.AddAnim("held", still));
    ASSERT_TRUE(m.AddAnim("shot", turn));
    ASSERT_TRUE(m.AddAnim("next", turn));
    ASSERT_TRUE(m.AddAnim("late", turn));
    ASSERT_TRUE(m.StartAnim({"held"}));
    // A play time of 1 makes this a one-shot, and it has to wait 0.25 s first. After the next
    // frame 0.125 s of that is left, so it has no share yet and the main instance keeps the full
    // blend.
    ASSERT_TRUE(m.StartAnim({"late", 0.25f, 1.0f, 0.0f, 0.0f, 0}));
    m.Update(0.125f);
    EXPECT_FLOAT_EQ(WeightOf(m, "smile"), 1.0f);
    EXPECT_FLOAT_EQ(WeightOf(m, "frown"), 0.0f);
    EXPECT_NEAR(BendTurn(m), 0.0f, 0.05f);

    ASSERT_TRUE(m.StartAnim({"shot", 0.0f, 1.0f, 0.0f, 0.0f, 0}));
    ASSERT_TRUE(m.StartAnim({"next", 0.0f, 1.0f, 0.0f, 0.0f, 0}));
    m.Update(0.125f);  // the delay runs out during this frame
    // Two one-shots at weight 1: each blends with 1/2, the main with 0.
    EXPECT_FLOAT_EQ(WeightOf(m, "smile"), 0.0f);
    EXPECT_FLOAT_EQ(WeightOf(m, "blink"), 0.5f);
    EXPECT_FLOAT_EQ(WeightOf(m, "frown"), 0.5f);
    m.Update(0.125f);  // three one-shots: a third each
    // late has joined, so next drops from a half to a third.
    EXPECT_NEAR(WeightOf(m, "blink"), 1.0f / 3.0f, 1e-6f);
    // "shot" and "late" drive frown: the mean of their tracks.
    EXPECT_NEAR(WeightOf(m, "frown"), 1.0f / 3.0f, 1e-6f);
}

TEST_F(SceneModelTest, OneShotsHoldForTheirLengthLessTheFadeOut) {
    SceneModel m;
    SetUpModel(m);
    ASSERT_TRUE(m.AddAnim("shot", turn));
    // The second value asks for a one-shot instead of a main instance. It holds for the length
    // less the fade-out, 1 - 0.25 = 0.75 s, which is six frames of 0.125 s.
    ASSERT_TRUE(m.PlayAnim({"shot", 0, 0.0f, 0.25f, 0}));
    Instance* shot = m.FindActiveAnim("shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->main, 0);
    EXPECT_FLOAT_EQ(shot->playTimeLeft, 0.75f);
    for (int frame = 0; frame < 6; ++frame) {
        m.Update(0.125f);
        EXPECT_FLOAT_EQ(shot->weight, 1.0f) << frame;
    }
    const float fading[2] = {1.0f, 0.5f};  // 0.25 s of fade-out
    for (float weight : fading) {
        m.Update(0.125f);
        // shot points into the list, so the instance has to be known to exist before it is read.
        ASSERT_EQ(m.instances.size(), 1u);
        EXPECT_FLOAT_EQ(shot->weight, weight);
    }
    m.Update(0.125f);
    EXPECT_TRUE(m.instances.empty());

    // A fade-out of 1.5 s is longer than the animation, which leaves no time to hold. The instance
    // becomes the main one with a play time of 0, although a one-shot was asked for.
    ASSERT_TRUE(m.PlayAnim({"shot", 0, 0.0f, 1.5f, 0}));
    EXPECT_EQ(m.FindMainAnim(), &m.instances.back());
    EXPECT_FLOAT_EQ(m.instances.back().playTimeLeft, 0.0f);
}

TEST_F(SceneModelTest, SpeedScalesAnimationTimeAndTheScaleFlagScalesFades) {
    SceneModel m;
    SetUpModel(m);
    m.speed = 2.0f;
    ASSERT_TRUE(m.AddAnim("shot", turn));
    // The duration is the length divided by the speed, 1 / 2 = 0.5 s. The length itself does not
    // depend on the speed.
    EXPECT_FLOAT_EQ(m.GetAnimDuration("shot"), 0.5f);
    EXPECT_FLOAT_EQ(m.GetAnimLength("shot"), 1.0f);
    // The last value turns on the scaling of the fades: divided by the speed, 0.5 becomes 0.25 and
    // 0.25 becomes 0.125.
    ASSERT_TRUE(m.PlayAnim({"shot", 1, 0.5f, 0.25f, 1}));
    const Instance& shot = m.instances.back();
    EXPECT_FLOAT_EQ(shot.fadeInTime, 0.25f);
    EXPECT_FLOAT_EQ(shot.fadeOutTime, 0.125f);
    // Two frames of 1/16 s at speed 2 make 0.25 s of animation time, which the fade-in, the bend
    // of 22.5 degrees and the model's clock all show.
    m.Update(0.0625f);
    m.Update(0.0625f);
    EXPECT_FLOAT_EQ(shot.fadeInElapsed, 0.25f);  // twice the real time
    EXPECT_NEAR(BendTurn(m), 22.5f, 0.05f);
    EXPECT_FLOAT_EQ(m.time, 0.25f);
}

// At speed 2 each real 1/16 s is 1/8 s of animation time: the delay, the
// hold and the fade-out (a quarter second each) run out in two frames.
TEST_F(SceneModelTest, SpeedRunsDelayHoldAndFadeOutTwiceAsFast) {
    SceneModel m;
    SetUpModel(m);
    m.speed = 2.0f;
    ASSERT_TRUE(m.AddAnim("shot", turn));
    ASSERT_TRUE(m.StartAnim({"shot", 0.25f, 0.25f, 0.0f, 0.25f, 0}));
    const Instance& shot = m.instances.back();
    // The state expected after each frame. The frame in which the delay runs out still has weight
    // 0, and the hold begins on the next. With no main instance to take the rest, the frown weight
    // equals the instance's weight.
    struct Step {
        float startDelay, playTimeLeft, weight, frown;
    };
    const Step steps[] = {
        {0.125f, 0.25f, 0.0f, 0.0f},                              // waiting
        {0.0f, 0.25f, 0.0f, 0.0f},   {0.0f, 0.125f, 1.0f, 1.0f},  // holding
        {0.0f, 0.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 1.0f, 1.0f},    // fading out
        {0.0f, 0.0f, 0.5f, 0.5f},
    };
    for (size_t frame = 0; frame < std::size(steps); ++frame) {
        SCOPED_TRACE(frame);
        m.Update(0.0625f);
        // Checked before shot is read, as the reference would dangle once the instance is removed.
        ASSERT_EQ(m.instances.size(), 1u);
        EXPECT_FLOAT_EQ(shot.startDelay, steps[frame].startDelay);
        EXPECT_FLOAT_EQ(shot.playTimeLeft, steps[frame].playTimeLeft);
        EXPECT_FLOAT_EQ(shot.weight, steps[frame].weight);
        EXPECT_FLOAT_EQ(WeightOf(m, "frown"), steps[frame].frown);
    }
    EXPECT_FLOAT_EQ(shot.fadeOutLeft, 0.0f);
    m.Update(0.0625f);
    EXPECT_TRUE(m.instances.empty());
}

TEST_F(SceneModelTest, ParticlesFollowTheEmitFlagAndAdvanceByRealTime) {
    RpEmitterClass* emitterClass = RpEmitterClass_GetStandard(0x33);
    RpDrawable* emitting = RpEmitter_Create(emitterClass, 0);
    RpEmitterClass_Release(emitterClass);
    ASSERT_NE(emitting, nullptr);
    // The emitter is added to the source before Init, so the model's clone comes with one of its
    // own.
    RpDrawable_SetXform(emitting, source->xform);
    RpClump_AddDrawable(source, emitting);
    SceneModel m;
    ASSERT_TRUE(m.Init(source));
    ASSERT_EQ(m.particleAtomics.size(), 1u);
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(m.particleAtomics[0]);
    // Read as a starting value, so the test does not depend on the emitter's clock beginning at 0.
    const float before = RpEmitter_GetStandard(emitter)->time;
    m.speed = 2.0f;
    m.particlesOn = 1;
    m.Update(0.25f);
    EXPECT_TRUE(emitter->flags & rpEMITTEREMIT);
    // The emitter moves on by the 0.25 s passed in, not by the 0.5 s that speed 2 makes of it for
    // animations.
    EXPECT_FLOAT_EQ(RpEmitter_GetStandard(emitter)->time - before, 0.25f);
    m.particlesOn = 0;
    m.Update(0.25f);
    // The emit flag is set again from particlesOn on each update, so clearing the field takes
    // effect with the next one.
    EXPECT_FALSE(emitter->flags & rpEMITTEREMIT);
}

TEST_F(SceneModelTest, StoppingTheMainInstanceAtOnceOrWithAFade) {
    SceneModel m;
    SetUpModel(m);
    ASSERT_TRUE(m.AddAnim("held", turn));
    ASSERT_TRUE(m.StartAnim({"held"}));
    m.Update(0.125f);
    ASSERT_EQ(player.GetTracks().size(), 1u);
    // A fade of 0 removes the instance at once, together with its track in the player, without
    // waiting for an update.
    m.StopMainAnim(0.0f);
    EXPECT_TRUE(m.instances.empty());
    EXPECT_EQ(m.mainInstance, nullptr);
    EXPECT_TRUE(player.GetTracks().empty());

    ASSERT_TRUE(m.StartAnim({"held"}));
    m.Update(0.125f);
    // With a fade the instance stops being the main one right away but stays in the list. The 0.25
    // s given here lasts two frames at weights 1 and 0.5, and the third removes it.
    m.StopMainAnim(0.25f);
    EXPECT_EQ(m.FindMainAnim(), nullptr);
    m.Update(0.125f);
    EXPECT_FLOAT_EQ(m.instances.front().weight, 1.0f);
    m.Update(0.125f);
    EXPECT_FLOAT_EQ(m.instances.front().weight, 0.5f);
    EXPECT_FLOAT_EQ(m.instances.front().fadeOutLeft, 0.0f);
    m.Update(0.125f);
    EXPECT_TRUE(m.instances.empty());
    m.StopMainAnim(0.0f);  // nothing to stop
}

TEST_F(SceneModelTest, SetTimeWrapsEachPlayerAndZeroLengthAnimationsStayAtZero) {
    RtKeyAnim* empty = model::MakeTurnAnim(90.0f, 0.0f);
    SceneModel m;
    ASSERT_TRUE(m.Init(source));
    ASSERT_TRUE(m.AddAnim("held", turn));
    ASSERT_TRUE(m.AddAnim("empty", empty));
    ASSERT_TRUE(m.StartAnim({"held"}));
    ASSERT_TRUE(m.StartAnim({"empty", 0.0f, 1.0f, 0.0f, 0.0f, 0}));
    // The model keeps the time as given, while each player wraps it by its own length: 2.25 s in a
    // one-second animation is 0.25. The empty animation has no length to wrap by and stays at 0.
    m.SetTime(2.25f);
    EXPECT_FLOAT_EQ(m.time, 2.25f);
    EXPECT_FLOAT_EQ(m.FindActiveAnim("held")->player->time, 0.25f);
    EXPECT_FLOAT_EQ(m.FindActiveAnim("empty")->player->time, 0.0f);
    // Moves the player of the named instance alone, and reports false for a name that is not
    // running.
    EXPECT_TRUE(m.SetAnimTime("held", 0.5f));
    EXPECT_FLOAT_EQ(m.FindActiveAnim("held")->player->time, 0.5f);
    EXPECT_FALSE(m.SetAnimTime("gone", 0.5f));
    // The model lives until the end of the test, so its instances have to go before the animation
    // they play is destroyed.
    m.ClearAnims();
    EXPECT_TRUE(m.instances.empty());
    RtKeyAnim_Destroy(empty);
}

TEST_F(SceneModelTest, MorphWeightsReachEachAtomicsOwnTarget) {
    // A second atomic whose geometry has only "frown", then "blink".
    RpDrawable* extra = RpDrawable_Create();
    RpGeomData* geometry = test::skinned_box::MakeGeometry();
    // The order differs from the first atomic's, so a model-wide index would hit the wrong target
    // here. The names add nothing new to the model's list, which still has three entries.
    ASSERT_TRUE(model::AddDeltaTargets(geometry, {"frown", "BLINK"}));
    RpDrawable_SetGeometry(extra, geometry, 0);
    RpGeomData_Destroy(geometry);
    RpDrawable_SetXform(extra, source->xform);
    RpClump_AddDrawable(source, extra);

    SceneModel m;
    ASSERT_TRUE(m.Init(source));
    ASSERT_EQ(m.morphAtomics.size(), 2u);
    EXPECT_EQ(m.morphTargetNames, (std::vector<std::string>{"smile", "blink", "frown"}));
    EXPECT_TRUE(m.SetMorphWeight("frown", 0.75f));
    EXPECT_TRUE(m.SetMorphWeight("smile", 0.25f));
    // Target names are matched exactly in lower case. The refused call leaves the weights as they
    // were.
    EXPECT_FALSE(m.SetMorphWeight("Smile", 1.0f));
    EXPECT_EQ(m.morphWeights, (std::vector<float>{0.25f, 0.0f, 0.75f}));
    const float* first = RpDeltaShape_GetWeights(m.morphAtomics[0]);
    const float* second = RpDeltaShape_GetWeights(m.morphAtomics[1]);
    EXPECT_EQ(std::vector<float>(first, first + 3), (std::vector<float>{0.25f, 0.0f, 0.75f}));
    // The second atomic's own order is frown, then blink, so 0.75 comes first here. It has no
    // smile, and that weight has no place in it.
    EXPECT_EQ(std::vector<float>(second, second + 2), (std::vector<float>{0.75f, 0.0f}));
    EXPECT_TRUE(m.SetMorphWeight("blink", 0.5f));
    // Read through the pointer fetched earlier: the weights are changed in place.
    EXPECT_FLOAT_EQ(second[1], 0.5f);
}

TEST_F(SceneModelTest, AChildFollowsItsParentsSkeletonUntilDetached) {
    SceneModel parent;
    SceneModel child;
    ASSERT_TRUE(parent.Init(source));
    ASSERT_TRUE(child.Init(source));
    ASSERT_TRUE(parent.AddAnim("held", turn));
    child.AttachTo(&parent);
    EXPECT_EQ(child.parent, &parent);
    ASSERT_EQ(parent.children.size(), 1u);
    RwXform* childBend = child.GetBoneXform(test::skinned_box::kBendId);
    // Bones are paired by id: the child's frame now hangs under the parent's frame for the same
    // bone, and the flag stops the child's tree from making matrices of its own.
    EXPECT_EQ(childBend->parent, parent.GetBoneXform(test::skinned_box::kBendId));
    EXPECT_TRUE(child.boneTree->flags & RP_BONE_NO_MATRICES);

    ASSERT_TRUE(parent.StartAnim({"held"}));
    // The child's own clock runs with the parent's dt at its own speed.
    ASSERT_TRUE(child.AddAnim("idle", still));
    ASSERT_TRUE(child.StartAnim({"idle"}));
    // The child's animation must not move its bones here. It holds still anyway, so a turn seen on
    // them can come from the parent alone.
    child.updateBones = 0;
    child.speed = 2.0f;
    // Updating the parent also updates its children. The same 0.5 s makes 1 s on the child's clock
    // at speed 2, and the parent's bend reaches 90 * 0.5 = 45 degrees.
    parent.Update(0.5f);
    EXPECT_FLOAT_EQ(parent.time, 0.5f);
    EXPECT_FLOAT_EQ(child.time, 1.0f);
    const RwXformMatrix* followed = RwXform_GetWorldMatrix(childBend);
    EXPECT_NEAR(model::TurnOf(*followed), 45.0f, 0.05f);
    EXPECT_NEAR(followed->pos.y, 1.0f, 1e-5f);

    // Returns the parent it left, or null if there was none. The bones go back under the child's
    // own clump frame and the flag is cleared.
    EXPECT_EQ(child.DetachFromParent(), &parent);
    EXPECT_EQ(childBend->parent, child.clump->xform);
    EXPECT_EQ(child.clump->xform->parent, nullptr);
    EXPECT_TRUE(parent.children.empty());
    EXPECT_FALSE(child.boneTree->flags & RP_BONE_NO_MATRICES);
    EXPECT_EQ(child.DetachFromParent(), nullptr);
}

TEST_F(SceneModelTest, ReleasingAParentLeavesItsChildrenWhole) {
    SceneModel child;
    ASSERT_TRUE(child.Init(source));
    RwXform* childBend = child.GetBoneXform(test::skinned_box::kBendId);
    {
        SceneModel first;
        SceneModel second;
        ASSERT_TRUE(first.Init(source));
        ASSERT_TRUE(second.Init(source));
        child.AttachTo(&first);
        child.AttachTo(&second);  // leaves the first parent
        EXPECT_TRUE(first.children.empty());
        EXPECT_EQ(child.parent, &second);
    }
    EXPECT_EQ(child.parent, nullptr);
    EXPECT_EQ(childBend->parent, child.clump->xform);
    // The child must still work on its own afterwards, with the same bone frames as before.
    child.Update(0.1f);
    EXPECT_EQ(child.GetBoneXform(test::skinned_box::kBendId), childBend);
}

TEST_F(SceneModelTest, CopiesShareThePlayerAndCopyRegistrationsButNoInstances) {
    SceneModel m;
    SetUpModel(m);
    m.speed = 1.5f;
    m.particlesOn = 1;
    m.updateBones = 0;
    ASSERT_TRUE(m.AddAnim("Held", turn));
    // The address serves as a value to compare. It must never be followed as an animation.
    RpDeltaShapeAnim* morph = reinterpret_cast<RpDeltaShapeAnim*>(&m);  // never played
    ASSERT_TRUE(m.AddMorphAnim("Face", morph));
    // An empty name is refused. Unlike the other animations, morph animations keep their spelling
    // as the key, as the lookup of "Face" below shows.
    EXPECT_FALSE(m.AddMorphAnim("", morph));
    ASSERT_TRUE(m.SetMorphWeight("blink", 0.5f));
    ASSERT_TRUE(m.StartAnim({"held"}));
    SceneModel holder;
    ASSERT_TRUE(holder.Init(source));
    // The model gets a parent first, so that the checks can tell a copied link from one that was
    // never there.
    m.AttachTo(&holder);

    SceneModel* copy = m.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->clump, m.clump);
    EXPECT_EQ(copy->trackPlayer, &player);
    EXPECT_FLOAT_EQ(copy->speed, 1.5f);
    EXPECT_EQ(copy->particlesOn, 1);
    EXPECT_EQ(copy->updateBones, 0);
    EXPECT_TRUE(copy->HasAnim("held"));
    // The registration is copied as a pointer: both models refer to the same morph animation.
    EXPECT_EQ(copy->morphAnimations.at("Face"), morph);
    EXPECT_EQ(copy->morphWeights, m.morphWeights);
    EXPECT_TRUE(copy->instances.empty());
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_TRUE(copy->children.empty());
    EXPECT_FALSE(copy->IsSpecial());
    // The copied registrations work without the original's instances, and the new instance again
    // goes by the spelling "Held".
    ASSERT_TRUE(copy->StartAnim({"held"}));
    EXPECT_NE(copy->FindActiveAnim("Held"), nullptr);
    // Clone hands the new model to its caller, who deletes it here, before the fixture frees the
    // animation and the player they share.
    delete copy;
}

}  // namespace
