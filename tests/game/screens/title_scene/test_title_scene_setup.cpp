// Building and releasing the title scene: what the generated files give,
// what each missing piece leaves out, and that a release gives everything
// back.

#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/world_membership.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "game/model/cheat_flags.h"
#include "game/model/game.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/game/screens/title_scene/title_scene_fixture.h"
#include "tests/support/engine_call_log.h"

namespace title_scene_test {
namespace {

// Builds the title scene from whole and from incomplete data, and checks which pieces exist, what
// still runs and what is held after a release. Tests change the data files or the cheat flags
// first, because set-up is what reads them. Ready() serves where set-up is expected to work, while
// Make() leaves SetUp() to the test so that its result can be checked. Leaks show in the reference
// counts of scene files and sounds and in the recording device's count of live objects.
int ClothesOn(const SceneModel* girl) {
    int count = 0;
    for (RpDrawable* drawable : CollectClumpAtomics(girl->clump))
        if (drawable->geometry && drawable->geometry->matList.count > 0 &&
            std::strcmp(GetMaterialName(drawable->geometry->matList.materials[0]),
                        TitleScene::kClothesMaterial) == 0)
            ++count;
    return count;
}

// The references the scene-file cache holds on the file besides the caller's.
int32_t OthersHolding(const char* file) {
    // The load takes a reference of its own, which is subtracted, so 0 means nobody else holds the
    // file. The count is read before the release, after which the file may be gone. A file that
    // can't be loaded gives -1, which fails a comparison with 0.
    RWSfile* loaded = RWSfile::Load(file, 0);
    if (!loaded) return -1;
    const int32_t others = loaded->referenceCount - 1;
    loaded->Release();
    return others;
}

TEST_F(TitleSceneTest, TheGeneratedBeachGivesEveryPiece) {
    TitleScene& s = Ready();
    EXPECT_TRUE(s.IsSetUp());
    // Camera, sun and locators of the title file, the girl, the seagull.
    EXPECT_EQ(s.Models().size(), 5u);
    ASSERT_NE(s.Girl(), nullptr);
    EXPECT_FLOAT_EQ(s.Girl()->speed, 1.5f);
    const SceneModel::AnimInstance* pose = s.Girl()->FindMainAnim();
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->name, kMkdataTitleGirlPoses[0]);
    // Nothing is scripted here, so the draws are 0 and the timer is its shortest, 5 + 10 x 0.
    EXPECT_FLOAT_EQ(s.GirlTimer(), 5.0f);
    EXPECT_EQ(ClothesOn(s.Girl()), 1);

    EXPECT_EQ(s.BirdSplines().size(), 6u);
    ASSERT_EQ(s.Seagulls().size(), 6u);
    // The girl's clump stands for the scene's world: a seagull put in another world, or in none,
    // would not be drawn with her.
    for (const TitleSeagull& seagull : s.Seagulls())
        EXPECT_EQ(RpClump_GetWorld(seagull.model->clump), RpClump_GetWorld(s.Girl()->clump));

    RwCamera* camera = s.Camera();
    ASSERT_NE(camera, nullptr);
    // The camera draws into the video's own frame and depth rasters rather than into a pair of its
    // own.
    EXPECT_EQ(camera->frameBuffer, video->GetFrameRaster());
    EXPECT_EQ(camera->depthBuffer, video->GetDepthRaster());
    EXPECT_NEAR(s.CameraAnchor().x, kMkdataTitleEye[0], 1e-3f);
    EXPECT_NEAR(s.CameraAnchor().y, kMkdataTitleEye[1], 1e-3f);
    EXPECT_NEAR(s.CameraAnchor().z, kMkdataTitleEye[2], 1e-3f);
}

TEST_F(TitleSceneTest, WithoutTheSceneOrTheGirlNothingIsKept) {
    for (const char* file : {kMkdataTitleSceneFile, kMkdataTitleGirlFile}) {
        SCOPED_TRACE(file);
        // Puts back the file the previous round removed, so that just one is missing at a time.
        RestoreData();
        RemoveData(RWSfile::MakeSceneFileName(file));
        TitleScene& s = Make();
        EXPECT_FALSE(s.SetUp());
        EXPECT_FALSE(s.IsSetUp());
        EXPECT_TRUE(s.Models().empty());
        EXPECT_EQ(s.Camera(), nullptr);
        // The seagull's file is still there, so a failed set-up that had already loaded it must
        // have let it go again.
        EXPECT_EQ(OthersHolding(kMkdataTitleSeagullFile), 0);
        test::EngineCallLog log;
        // Set to true beforehand so that a change by Render() would show. A scene that isn't set
        // up must leave the flag alone and make no engine call.
        app->clearColourToo = true;
        Run(1.0f);
        s.Render(0.05f, total, true);
        EXPECT_TRUE(log.Calls().empty());
        EXPECT_TRUE(app->clearColourToo);
        scene.reset();
    }
}

// Each gap leaves its piece out and the rest runs.
TEST_F(TitleSceneTest, AMissingPieceLeavesOnlyItsPartOut) {
    struct Case {
        const char* what;
        MkdataTitleScenePieces pieces;
        const char* removed;
        size_t seagulls, birdSplines;
    };
    MkdataTitleScenePieces noFlight, twoSplines, noSplines;
    noFlight.seagullAnimation = false;
    twoSplines.birdSplines = 2;
    noSplines.birdSplines = 0;
    // Seagulls need their model, its animation and at least one spline, and lacking one of these
    // none appear. The number of splines doesn't limit them: with two, all six still fly and share
    // those two.
    const Case cases[] = {
        {"a seagull without its animation", noFlight, nullptr, 0, 6},
        {"no seagull file", {}, kMkdataTitleSeagullFile, 0, 6},
        {"two bird splines", twoSplines, nullptr, 6, 2},
        {"no bird spline", noSplines, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestoreData();
        WriteScene(c.pieces);
        if (c.removed) RemoveData(RWSfile::MakeSceneFileName(c.removed));
        TitleScene& s = Ready();
        EXPECT_EQ(s.Seagulls().size(), c.seagulls);
        EXPECT_EQ(s.BirdSplines().size(), c.birdSplines);
        // With fewer splines than birds, an index picked for the full six would run past the end
        // of BirdSplines().
        for (const TitleSeagull& seagull : s.Seagulls())
            EXPECT_LT(static_cast<size_t>(seagull.spline), c.birdSplines);
        ASSERT_NE(s.Girl(), nullptr);
        Run(2.0f);
        // The first car comes at once and the next after 6 s, so 2 s give exactly one, whichever
        // piece is missing.
        EXPECT_EQ(s.Cars().size(), 1u);
        scene.reset();
    }
}

TEST_F(TitleSceneTest, WithoutACameraTheListenerVolumesAndSwayAreSkipped) {
    MkdataTitleScenePieces noCamera;
    noCamera.camera = false;
    WriteScene(noCamera);
    TitleScene& s = Ready();
    EXPECT_EQ(s.Camera(), nullptr);
    Run(1.0f);
    // The car still comes and loads its engine sound, but with no camera there is no place to hear
    // it from. The listener is never set, and the volume stays at -1, outside the 0 to 1 that a
    // step would give.
    EXPECT_EQ(sounds.listenerSets, 0);
    ASSERT_EQ(s.Cars().size(), 1u);
    ASSERT_FALSE(sounds.loaded.empty());
    EXPECT_FLOAT_EQ(sounds.loaded[0]->volume, -1.0f);
    test::EngineCallLog log;
    app->clearColourToo = true;
    s.Render(0.05f, total, true);
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_TRUE(app->clearColourToo);
}

TEST_F(TitleSceneTest, WithoutTheRoadSplineNoCarComes) {
    RemoveData(RWSfile::MakeSceneFileName(kMkdataTitleCarSplineFile));
    TitleScene& s = Ready();
    // With the road there would be cars at about 0, 6, 12 and 18 s, so an empty list after 20 s is
    // not just a matter of waiting longer.
    Run(20.0f, 0.5f);
    EXPECT_TRUE(s.Cars().empty());
    EXPECT_TRUE(sounds.loaded.empty());
}

TEST_F(TitleSceneTest, AGirlWithoutAnimationsKeepsHerPose) {
    MkdataTitleScenePieces still;
    still.girlAnimations = false;
    WriteScene(still);
    TitleScene& s = Ready();
    ASSERT_NE(s.Girl(), nullptr);
    EXPECT_TRUE(s.Girl()->animations.empty());
    // Replaces the draws after set-up, which has already given the timer its 5 s. When that runs
    // out, a draw of 0.5 makes it 10 s, so a value above 5 at the end proves the timer was drawn
    // again even with no pose to change to.
    Script().assign(100, DrawOf(0.5f));
    Run(6.0f, 0.5f);
    EXPECT_EQ(s.Girl()->FindMainAnim(), nullptr);
    EXPECT_GT(s.GirlTimer(), 5.0f);
}

TEST_F(TitleSceneTest, TheClothesComeOffWithTheSecondCheat) {
    struct Case {
        const char* what;
        bool flagBefore, removeAfter;
        int clothes;
    };
    const Case cases[] = {
        {"no cheat", false, false, 1},
        {"set at once", false, true, 0},
        {"flag set before the set-up", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before Ready(), as set-up looks at the flag to decide whether the clothes stay
        // on. The other cases clear it, so nothing carries over from one to the next.
        GetGame().cheatFlags = c.flagBefore ? kCheatNoClothes : 0;
        TitleScene& s = Ready();
        const int32_t drawables = RpClump_CountDrawables(s.Girl()->clump);
        if (c.removeAfter) s.RemoveGirlClothes();
        EXPECT_EQ(ClothesOn(s.Girl()), c.clothes);
        // Exactly one drawable may go, so the rest of the girl stays. The flag case is left out
        // because its count was taken with the clothes already off.
        if (c.removeAfter) EXPECT_EQ(RpClump_CountDrawables(s.Girl()->clump), drawables - 1);
        Run(1.0f);
        scene.reset();
    }
}

TEST_F(TitleSceneTest, AReleaseGivesEverythingBack) {
    TitleScene& s = Make();
    // The first render of a world (the environment map's) makes the device's
    // shared objects, which stay with the device.
    ASSERT_TRUE(s.SetUp());
    s.Release();
    const uint32_t live = d3d9::Recording().liveObjects;
    // The second round shows that a released scene can be set up again, and that the live objects
    // return to the same number instead of growing with each use.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(s.SetUp());
        // One car at once, then one every 6 s.
        Run(14.0f, 0.5f);
        // Cars at 0, 6 and 12 s make three in 14 s. A car needs about 20 s for the road, so all
        // three are still driving and the release has to remove them and stop their sounds.
        ASSERT_EQ(s.Cars().size(), 3u);
        s.Release();
        EXPECT_FALSE(s.IsSetUp());
        EXPECT_TRUE(s.Cars().empty() && s.Seagulls().empty() && s.Models().empty());
        EXPECT_EQ(s.Camera(), nullptr);
        for (const char* file : {kMkdataTitleSceneFile, kMkdataTitleGirlFile,
                                 kMkdataTitleSeagullFile, kMkdataTitleCarsFile})
            EXPECT_EQ(OthersHolding(file), 0) << file;
        for (const auto& sound : sounds.loaded) {
            EXPECT_FALSE(sound->playing);
            EXPECT_EQ(sound->referenceCount.load(), 0);
        }
        EXPECT_EQ(d3d9::Recording().liveObjects, live);
    }
    // The scene is already released here, so this checks that a further release does no harm.
    s.Release();
}

}  // namespace
}  // namespace title_scene_test
