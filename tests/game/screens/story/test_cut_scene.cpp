// Cut-scenes: which animations each clump takes, the sample scenes played
// through their states, the stings, the letterbox and fade, and the loads
// that must fail and end the playback.

#include <gtest/gtest.h>

#include "engine/core/xform.h"
#include "framework/app/main_framework.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "game/screens/cut_scene.h"
#include "game/screens/cut_scene_plan.h"
#include "tests/game/screens/story/story_fixture.h"
#include "tools/mkdata/story_data.h"

namespace story_test {
namespace {

// Runs the planner on bare names and node counts, so no scene file is needed. The middle match
// compares characters 4 to 9 of the animation with the start of the clump's name: "anmsignpo_x"
// gives "signpo", the first six letters of "signpost".
TEST(CutScenePlan, NameMatchesFirstThenMiddleThenSweepOfUnmatchedByNodeCount) {
    struct Case {
        const char* what;
        std::vector<CutSceneClumpRef> clumps;
        std::vector<CutSceneAnimRef> anims;
        // Indices into anims, one list per clump, in the order the plan must hold them; names runs
        // parallel to it.
        std::vector<std::vector<int>> taken;
        std::vector<std::vector<std::string>> names;
        std::vector<bool> rigs;
    };
    // In the sweep row, actor takes 0 by name and then 1, 2 and 4; 3 has two nodes and 5 is
    // matched by prop. prop takes 5 and then the same 1, 2 and 4, so swept animations are shared
    // between clumps. The Anim numbers count unnamed animations only and restart at 0 for each
    // clump. In the row without a match, "door" ends where the animation goes on with "_x", and
    // "do" is too short to have a fourth character.
    const Case cases[] = {
        {"exact name, letter case ignored, is a rig",
         {{"Camera01", 1}},
         {{"x", 2}, {"CAMERA01", 1}},
         {{1}},
         {{"camera01"}},
         {true}},
        {"characters 4 to 9 of the animation",
         {{"signpost", -1}},
         {{"anmsignpo_x", 1}},
         {{0}},
         {{"anmsignpo_x"}},
         {false}},
        {"a shorter name matches only where both end",
         {{"sign", -1}, {"sig", -1}},
         {{"abcsig", 1}, {"ab", 1}, {"abcsign", 1}},
         {{2}, {0}},
         {{"abcsign"}, {"abcsig"}},
         {false, false}},
        {"no match at all", {{"door", -1}}, {{"abcdoor_x", 1}, {"do", 1}}, {{}}, {{}}, {false}},
        {"a hierarchy sweeps unmatched animations of its node count, unnamed ones as Anim%d",
         {{"actor", 3}, {"prop", 3}},
         {{"actor", 3}, {"", 3}, {"walk", 3}, {"", 2}, {"", 3}, {"prop", 3}},
         {{0, 1, 2, 4}, {5, 1, 2, 4}},
         {{"actor", "Anim0", "walk", "Anim1"}, {"prop", "Anim0", "walk", "Anim1"}},
         {false, false}},
        {"a camera in a middle match makes a rig",
         {{"cam001", 1}},
         {{"anmcam001_camera", 1}},
         {{0}},
         {{"anmcam001_camera"}},
         {true}},
    };
    for (const Case& c : cases) {
        const std::vector<CutSceneClumpPlan> plans = CutScene_PlanScene(c.clumps, c.anims);
        // Asserted before the loop, because i also indexes the expected lists, which have one
        // entry per clump.
        ASSERT_EQ(plans.size(), c.clumps.size()) << c.what;
        for (size_t i = 0; i < plans.size(); ++i) {
            EXPECT_EQ(plans[i].anims, c.taken[i]) << c.what << " " << i;
            EXPECT_EQ(plans[i].names, c.names[i]) << c.what << " " << i;
            EXPECT_EQ(plans[i].rig, c.rigs[i]) << c.what << " " << i;
        }
    }
}

TEST(CutSceneLook, LetterboxSlidesInOverASecondAndFadeCoversTheLastTenth) {
    // The full bar is half of the height that the picture leaves free in a 1024 by 768 view. It
    // grows linearly, so half a second gives half of it, and it holds after one second.
    const float bar = (768.0f - 1024.0f * CutScene::kPictureShare) * 0.5f;
    const float slides[][2] = {{0.0f, 0.0f}, {0.5f, 0.5f * bar}, {1.0f, bar}, {3.0f, bar}};
    for (const auto& [t, height] : slides)
        EXPECT_NEAR(CutScene::LetterboxBar(1024.0f, 768.0f, t), height, 1e-3f) << t;
    // A view only 400 high gets no bars, even when the slide is long over.
    EXPECT_EQ(CutScene::LetterboxBar(1024.0f, 400.0f, 2.0f), 0.0f);
    // Each row is duration, time and alpha. With ten seconds the fade begins at 9, so 9.5 gives
    // 127.5; past the end it holds at 255, and a scene of no length is covered from the start.
    const float fades[][3] = {{10.0f, 5.0f, 0.0f},    {10.0f, 9.0f, 0.0f},    {10.0f, 9.5f, 127.5f},
                              {10.0f, 10.0f, 255.0f}, {10.0f, 12.0f, 255.0f}, {0.0f, 0.0f, 255.0f}};
    for (const auto& [duration, t, alpha] : fades)
        EXPECT_NEAR(CutScene::FadeAlpha(duration, t), alpha, 1e-3f) << duration << " " << t;
}

using CutSceneTest = StoryTest;

TEST_F(CutSceneTest, SellOutPlaysItsRigPlacesTheCharacterOnTheLocatorAndEndsReleased) {
    CutScene scene;
    scene.Start(CutScene::Kind::SellOut);
    EXPECT_EQ(scene.CurrentState(), CutScene::State::Loading);
    EXPECT_EQ(background.Count("stop"), 1);
    // After Start the scene is still Loading; this first Update does the loading, and its step of
    // 0 leaves the clock at the beginning.
    scene.Update(0.0f);
    ASSERT_EQ(scene.CurrentState(), CutScene::State::Playing);
    ASSERT_EQ(scene.SceneRigs(0).size(), 1u);
    EXPECT_EQ(scene.SceneRigs(0)[0].anim, kMkdataSellOutRig);
    EXPECT_FLOAT_EQ(scene.GetSceneDuration(), kMkdataSellOutSeconds);
    ASSERT_NE(scene.Camera(), nullptr);
    EXPECT_FALSE(app->cursorVisible);
    // The character's hips stand on the locator.
    const RwXform* hips = nullptr;
    for (const auto& actor : scene.SceneActors(0))
        if (RwXform* found = FindClumpXformByName(actor->clump, "Hips")) hips = found;
    ASSERT_NE(hips, nullptr);
    // Taken from the world matrix, so that the placement of the parents above the hips counts too.
    const RwVec3 at = RwXform_GetWorldMatrix(const_cast<RwXform*>(hips))->pos;
    EXPECT_NEAR(at.x, -20.0f, 1e-3f);
    EXPECT_NEAR(at.y, 0.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
    // "Game Over" plays once: its end asks for nothing more.
    RecordingTrack* sting = music.Track(CutScene::kGameOverSting);
    ASSERT_NE(sting, nullptr);
    sting->Finish();
    struct Step {
        float dt;
        CutScene::State state;
    };
    // Steps of exact binary fractions: the last reaches the duration exactly.
    for (const Step& s :
         {Step{1.0f, CutScene::State::Playing}, Step{0.875f, CutScene::State::Fading},
          Step{0.0625f, CutScene::State::Fading}, Step{0.0625f, CutScene::State::Finished}}) {
        // The clock reads 1.0, 1.875, 1.9375 and 2.0. The last tenth of two seconds begins at 1.8,
        // so the second step already fades.
        scene.Update(s.dt);
        EXPECT_EQ(scene.CurrentState(), s.state) << scene.SceneTime();
    }
    EXPECT_EQ(sting->Count("play"), 1);
    EXPECT_EQ(sting->Count("stop"), 1);
    // Finishing must give back what loading took: the camera, the scene file, the actors and the
    // hidden cursor.
    EXPECT_EQ(scene.Camera(), nullptr);
    EXPECT_FALSE(scene.HoldsSceneFile(0));
    EXPECT_TRUE(scene.SceneActors(0).empty());
    EXPECT_TRUE(app->cursorVisible);
}

TEST_F(CutSceneTest, DonsSceneSortsItsRigsTakesOverTheSecondSceneAndPlaysTheStingTwice) {
    CutScene scene;
    scene.Start(CutScene::Kind::DonDeath);
    scene.Update(0.0f);
    ASSERT_EQ(scene.CurrentState(), CutScene::State::Playing);
    ASSERT_EQ(scene.SceneRigs(0).size(), 2u);
    // The order matters because the rigs play in the order of this list, as the steps below show.
    EXPECT_EQ(scene.SceneRigs(0)[0].anim, "camera_a");
    EXPECT_EQ(scene.SceneRigs(0)[1].anim, "camera_b");
    EXPECT_EQ(scene.LastScene(), 1);
    RecordingTrack* sting = music.Track(CutScene::kDonSting);
    ASSERT_NE(sting, nullptr);
    struct Step {
        float dt;
        CutScene::State state;
        int scene, rig;
    };
    // The first scene's clock reads 0.625, 1.25 and 2.125: the second rig has taken over by 1.25,
    // and by 2.125 the scene is over. NextScene lasts until the following Update, which enters
    // scene 1 at rig 0 even with a step of 0. There the clock reads 0.5, 1.0 and 1.125.
    const Step steps[] = {
        {0.625f, CutScene::State::Playing, 0, 0},   {0.625f, CutScene::State::Playing, 0, 1},
        {0.875f, CutScene::State::NextScene, 0, 1}, {0.0f, CutScene::State::Playing, 1, 0},
        {0.5f, CutScene::State::Playing, 1, 0},     {0.5f, CutScene::State::Fading, 1, 0},
        {0.125f, CutScene::State::Finished, 0, 0}};
    for (const Step& s : steps) {
        scene.Update(s.dt);
        EXPECT_EQ(scene.CurrentState(), s.state) << s.dt;
        // Leaves before the comparisons, so the zeros in the last row are never checked.
        if (scene.CurrentState() == CutScene::State::Finished) break;
        EXPECT_EQ(scene.CurrentScene(), s.scene);
        EXPECT_EQ(scene.CurrentRig(), s.rig);
        // Each end of the sting brings one more play while plays remain.
        sting->Finish();
    }
    // The loop ends the sting six times, but only the first end brings a rewind and the second
    // play.
    EXPECT_EQ(sting->Count("play"), 2);
    EXPECT_EQ(sting->Count("rewind"), 1);
}

TEST_F(CutSceneTest, LoadsThatCannotSucceedEndThePlaybackAtOnce) {
    struct Case {
        const char* what;
        CutScene::Kind kind;
        MkdataSellOutParts parts;
        const char* hidden;
    };
    // The three flags are camera rig, locator and hips, in that order; each of the first three
    // rows leaves out one. The hidden file is a second way to fail, used where a whole file must
    // be absent.
    const Case cases[] = {
        {"no camera rig", CutScene::Kind::SellOut, {false, true, true}, nullptr},
        {"no locator", CutScene::Kind::SellOut, {true, false, true}, nullptr},
        {"no hips", CutScene::Kind::SellOut, {true, true, false}, nullptr},
        {"no character file", CutScene::Kind::SellOut, {}, "CutScenes/Models/chr_cu01_bum_&.rws"},
        {"no water scene",
         CutScene::Kind::DonDeath,
         {},
         "CutScenes/Models/wld_cuts_dondeath_water_&.rws"},
        {"a city movie that cannot play", CutScene::Kind::CityMovie, {}, nullptr},
        {"the final movie that cannot play", CutScene::Kind::FinalMovie, {}, nullptr},
    };
    for (const Case& c : cases) {
        // Restoring comes first, so a file hidden for one row is back for the next; only then is
        // the scene written with its parts and the row's own file hidden.
        ASSERT_TRUE(RestoreData());
        ASSERT_TRUE(Mkdata_WriteSellOutScene(DataPath(""), c.parts)) << c.what;
        if (c.hidden) HideData(c.hidden);
        CutScene scene;
        scene.Start(c.kind);
        // A single Update without any time must settle the failure, so nothing of the scene is
        // played first.
        scene.Update(0.0f);
        EXPECT_EQ(scene.CurrentState(), CutScene::State::Finished) << c.what;
        EXPECT_EQ(scene.Camera(), nullptr) << c.what;
        EXPECT_TRUE(app->cursorVisible) << c.what;
    }
}

TEST_F(CutSceneTest, RenderClearsDrawsTheLetterboxAndTheFade) {
    CutScene scene;
    scene.Start(CutScene::Kind::SellOut);
    scene.Update(0.0f);
    scene.Update(0.5f);
    RwCamera* target = story->Camera();
    const float bar = CutScene::LetterboxBar(1024.0f, 768.0f, 0.5f);
    {
        test::EngineCallLog log;
        scene.Render(target);
        EXPECT_TRUE(DrewBox(log, {0.0f, 0.0f, 1024.0f, bar}, 0.01f));
        EXPECT_TRUE(DrewBox(log, {0.0f, 768.0f - bar, 1024.0f, 768.0f}, 0.01f));
        // A draw over the whole view is the mark of the fade, so none may appear yet.
        EXPECT_FALSE(DrewBox(log, {0.0f, 0.0f, 1024.0f, 768.0f}));
    }
    // The clock now reads 1.9: past 1.8, where the fade begins, and short of 2.0, where the scene
    // would finish and give up its camera.
    scene.Update(1.4f);
    ASSERT_EQ(scene.CurrentState(), CutScene::State::Fading);
    test::EngineCallLog log;
    scene.Render(target);
    EXPECT_TRUE(DrewBox(log, {0.0f, 0.0f, 1024.0f, 768.0f}));
}

}  // namespace
}  // namespace story_test
