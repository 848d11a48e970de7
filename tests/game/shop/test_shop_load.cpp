/*
 * Loads generated shops through the whole scene and checks what a load builds, shares, refuses and
 * leaves behind. Most tests take a loaded scene for a level, or write a changed shop description
 * first and then load it, so the files on disk have to be ready before the load. Several then
 * change a grid cell or add staff and load, unload or destroy scenes to see what survives. A
 * failed load has to leave the scene empty but usable, so the same object can try again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "game/fakes/fake_characters.h"
#include "game/model/game.h"
#include "game/shop/camera_frame.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "tests/support/city_def_test_seam.h"
#include "tests/support/path_list_search.h"
#include "tests/support/shop/shop_fixture.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tools/mkdata/shop_files.h"

namespace shop_test {
namespace {

using mkdata::ShopDescription;
using mkdata::ShopDescriptionForLevel;

// A camera's name is kept on its transform, not on the camera itself.
const char* CameraName(const CameraFrame* frame) {
    return GetXformName(frame->camera->object.xform);
}

// Keeps the order of the list, so comparing the result also checks the sorting.
std::vector<std::string> CameraNames(const ShopCameras::Frames& frames) {
    std::vector<std::string> names;
    for (const auto& frame : frames) names.push_back(CameraName(frame.get()));
    return names;
}

// The drawables of the world's clumps whose first material's texture begins so.
std::vector<RpDrawable*> DrawablesTextured(RpWorld* world, const std::string& prefix) {
    // Goes in two steps: the callback only gathers the clumps, and their drawables are looked at
    // once the walk is over.
    std::vector<RpClump*> clumps;
    RpWorld_ForAllClumps(
        world,
        [](RpClump* clump, void* out) {
            static_cast<std::vector<RpClump*>*>(out)->push_back(clump);
            return clump;
        },
        &clumps);
    std::vector<RpDrawable*> found;
    for (RpClump* clump : clumps)
        for (RpDrawable* drawable : CollectClumpAtomics(clump)) {
            const RpGeomData* geometry = drawable->geometry;
            // A drawable without geometry or without materials has no texture to compare and is
            // passed over. Only the first material counts.
            const RwTex* texture = geometry && geometry->matList.count > 0
                                       ? geometry->matList.materials[0]->texture
                                       : nullptr;
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix without scanning the rest of the name.
            if (texture && std::string(texture->name).rfind(prefix, 0) == 0)
                found.push_back(drawable);
        }
    return found;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ShopLoadTest : public ShopTest {};

TEST_F(ShopLoadTest, EachLevelLoadsItsSceneKitchenGridsPointsAndCameras) {
    // What differs between the levels: levels 1 and 2 have no kitchen, levels 4 and 5 share one
    // kitchen scene, and only level 1 has a single serving point. The checks outside the kitchen
    // branch that use plain numbers hold for all five.
    struct Case {
        int level;
        const char* scene;
        const char* kitchen;  // null: none
        size_t servePoints;
    };
    for (const Case c :
         {Case{1, "wld_shop_city1", nullptr, 1}, Case{2, "wld_shop_city2", nullptr, 2},
          Case{3, "wld_shop_city3", kMkdataKitchenScenes[0], 2},
          Case{4, "wld_shop_city4", kMkdataKitchenScenes[1], 2},
          Case{5, "wld_shop_city5", kMkdataKitchenScenes[1], 2}}) {
        SCOPED_TRACE(c.level);
        std::unique_ptr<TestShopScene> scene = LoadedScene(c.level);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->Level(), c.level);
        EXPECT_EQ(scene->Assets().SceneName(), c.scene);
        EXPECT_EQ(scene->Assets().SceneFile()->name,
                  std::string("Shops/Models/") + c.scene + ".rws");
        if (c.kitchen) {
            ASSERT_NE(scene->Assets().KitchenFile(), nullptr);
            EXPECT_EQ(scene->Assets().KitchenFile()->name, c.kitchen);
            EXPECT_NE(scene->KitchenWorld(), nullptr);
            EXPECT_GT(scene->Grids().Kitchen().rowCount, 0);
        } else {
            // Without a kitchen both the file and the world have to be null, since other code can
            // tell from them that there is none.
            EXPECT_EQ(scene->Assets().KitchenFile(), nullptr);
            EXPECT_EQ(scene->KitchenWorld(), nullptr);
        }
        // The generated floor is 40 x 30 cells, ceil(box / 5.08) a side.
        EXPECT_EQ(scene->Grids().Floor().columnCount, 40);
        // Rounding up means that 30 rows stand for a side longer than 29 * 5.08 = 147.32 and at
        // most 152.4.
        EXPECT_EQ(scene->Grids().Floor().rowCount, 30);
        EXPECT_EQ(scene->Grids().Upper().columnCount, 40);
        EXPECT_TRUE(scene->HasStairs());
        EXPECT_EQ(scene->Grids().Points().size(), c.servePoints);
        ASSERT_EQ(scene->Grids().Entrances().size(), 1u);
        EXPECT_EQ(scene->Grids().Entrances()[0].path.size(), 2u);
        ASSERT_EQ(scene->Grids().Tables().size(), 2u);
        EXPECT_EQ(scene->Grids().Tables()[0].size(), 2u);
        EXPECT_EQ(scene->Grids().Tables()[1].size(), 2u);
        EXPECT_EQ(scene->Grids().TestLocators().size(), 1u);
        EXPECT_EQ(scene->Grids().RobberyWaypoints().size(), 4u);
        EXPECT_EQ(CameraNames(scene->Cameras().ShopViews()),
                  (std::vector<std::string>{"Cam01", "cam02", "cam10"}));
        // Right after a load there is already a current frame, and its camera is the first of the
        // sorted shop views.
        ASSERT_NE(scene->GetCurrentCameraFrame(), nullptr);
        EXPECT_EQ(scene->Cameras().Current(), scene->Cameras().ShopViews()[0]->camera);
        EXPECT_NE(scene->Cameras().FollowCamera(), nullptr);
        EXPECT_NE(scene->Mess().TrashFile(), nullptr);
        EXPECT_TRUE(scene->Appliances().EnvMapsDirty());
    }
}

// The path finder against the search first written, on the real walk grids
// of every generated shop: the same cells closed in the same order, the same
// routes, between random open cells of each grid.
TEST_F(ShopLoadTest, SearchesOnEveryShopGridCloseWhatTheListScanCloses) {
    // A fixed seed, so each run searches between the same cells and a failure can be repeated.
    std::mt19937 random(5);
    for (int level = 1; level <= 5; ++level) {
        std::unique_ptr<TestShopScene> scene = LoadedScene(level);
        ASSERT_NE(scene, nullptr);
        for (const WalkGrid* grid :
             {&scene->Grids().Floor(), &scene->Grids().Upper(), &scene->Grids().Kitchen()}) {
            // Only open cells are gathered, so both ends of a search can be stood on. Whether a
            // route joins them is left open, and both searches have to agree on that too.
            std::vector<test::CellXY> open;
            for (int32_t y = 0; y < grid->rowCount; ++y)
                for (int32_t x = 0; x < grid->columnCount; ++x)
                    if (test::PathGridOpen(*grid, x, y)) open.emplace_back(x, y);
            // The second condition covers a grid without open cells, where the remainder by a size
            // of 0 below would be undefined.
            for (int pair = 0; pair < 20 && !open.empty(); ++pair) {
                const test::CellXY from = open[random() % open.size()];
                const test::CellXY to = open[random() % open.size()];
                // Mind the order of the arguments: the list search is built with the target and
                // then run from the start, while the finder below takes the start first.
                const test::PathSearchTrace expected =
                    test::ListPathSearch(*grid, to.first, to.second).Run(from.first, from.second);
                // Compares the whole trace, so a route of equal length found by closing cells in
                // another order still fails. The message names the level and the pair to repeat.
                ASSERT_EQ(
                    test::FinderPathSearch(*grid, from.first, from.second, to.first, to.second),
                    expected)
                    << "level " << level << " pair " << pair;
            }
        }
    }
}

TEST_F(ShopLoadTest, TheLoadedShopIsClosedWithItsAlwaysInstalledFacility) {
    Shop& shop = ShopAt(1);
    // Opened first, so that being closed afterwards can only be the work of the load.
    shop.SetClosed(false);
    std::unique_ptr<TestShopScene> scene = MakeScene(shop);
    ASSERT_TRUE(scene->Load(1, false));
    EXPECT_TRUE(shop.IsClosed());
    EXPECT_EQ(shop.GetSlotState(0), 1);
    // Indexed by the difficulty, clamped to the table: 0 gives 4, 1 gives 3, 2 or more gives 2,
    // and a negative value is taken as 0.
    const float difficultyFactor[] = {4.0f, 3.0f, 2.0f};
    EXPECT_EQ(scene->Customers().EventPeriodFactor(),
              difficultyFactor[std::clamp(GetGame().company->GetSettings().difficulty, 0, 2)]);
}

TEST_F(ShopLoadTest, TheFloorKeepsItsPickableMarkInTheShopsOwnWorld) {
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    // The scene shows a world of its own and not the one inside the loaded file, which other
    // scenes may share.
    EXPECT_NE(scene->World(), scene->Assets().SceneFile()->worlds.front());
    const std::vector<RpDrawable*> floor = DrawablesTextured(scene->World(), "mat_floor");
    // Without this, an empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(floor.empty());
    for (RpDrawable* drawable : floor)
        EXPECT_TRUE(FwAtomicData_Of(drawable)->flags & FW_ATOMIC_EXCLUDED);
}

TEST_F(ShopLoadTest, TwoShopsAtOneLevelOwnTheirWorldsAndGrids) {
    // Two different shops at the same level, so both scenes are built from the same scene file.
    std::unique_ptr<TestShopScene> first = LoadedScene(1, 0);
    std::unique_ptr<TestShopScene> second = LoadedScene(1, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Assets().SceneFile(),
              second->Assets().SceneFile());  // shared through the cache
    EXPECT_NE(first->World(), second->World());
    // The mark goes only into the first shop's grid. If the grids were shared through the file as
    // well, the second would show it at once.
    first->Grids().Floor().Cell(20, 8).blocked = 1;
    EXPECT_EQ(second->Grids().Floor().Cell(20, 8).blocked, 0);
    // Counted while both scenes live, to compare after the first is gone.
    const size_t secondFloor = DrawablesTextured(second->World(), "mat_floor").size();
    // Destroying the first scene must not free anything the second still uses, neither its
    // drawables nor its grid and cameras.
    first.reset();
    EXPECT_EQ(DrawablesTextured(second->World(), "mat_floor").size(), secondFloor);
    EXPECT_EQ(second->Grids().Floor().columnCount, 40);
    EXPECT_EQ(second->Cameras().ShopViews().size(), 3u);
}

TEST_F(ShopLoadTest, PropsPlayTheirSameNamedAnimationInTheWorld) {
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    // Looks for the prop by its clump's name, which is also the name of the animation it should be
    // playing.
    const auto fan =
        std::find_if(scene->Assets().Props().begin(), scene->Assets().Props().end(),
                     [](const SceneModelOwner& prop) {
                         return std::string(GetClumpNameOrEmpty(prop->clump)) == "prop_fan";
                     });
    // Has to be an ASSERT, as the iterator is dereferenced on the next line.
    ASSERT_NE(fan, scene->Assets().Props().end());
    EXPECT_NE((*fan)->FindActiveAnim("prop_fan"), nullptr);
    for (const SceneModelOwner& prop : scene->Assets().Props())
        EXPECT_EQ(RpClump_GetWorld(prop->clump), scene->World());
}

TEST_F(ShopLoadTest, LoadingTheLoadedLevelAgainChangesNothing) {
    std::unique_ptr<TestShopScene> scene = LoadedScene(2);
    ASSERT_NE(scene, nullptr);
    RpWorld* world = scene->World();
    const size_t props = scene->Assets().Props().size();
    // Leaves a mark that a rebuilt grid would lose, so a reload shows even if the new world
    // happened to get the old address.
    scene->Grids().Floor().Cell(20, 8).blocked = 1;
    EXPECT_TRUE(scene->Load(2, false));
    EXPECT_EQ(scene->World(), world);
    EXPECT_EQ(scene->Assets().Props().size(), props);
    EXPECT_EQ(scene->Grids().Floor().Cell(20, 8).blocked, 1);
}

// Goes from a level without a kitchen to one with a kitchen, so the kitchen world can only come
// from the new load.
TEST_F(ShopLoadTest, ALevelChangeRebuildsTheScene) {
    std::unique_ptr<TestShopScene> scene = LoadedScene(2);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->Load(3, true));
    EXPECT_EQ(scene->Assets().SceneName(), "wld_shop_city3");
    EXPECT_NE(scene->KitchenWorld(), nullptr);
    EXPECT_EQ(scene->Cameras().ShopViews().size(), 3u);
}

// Each required piece taken away fails the load; put back, the same scene loads.
TEST_F(ShopLoadTest, ALoadWithoutARequiredPieceFailsWhollyAndLoadsOnceItIsBack) {
    // Makes a fresh level 3 description without the one locator. A name that matches nothing would
    // leave the shop whole, and the load expected to fail would then succeed.
    const auto without = [](const char* name) {
        ShopDescription shop = ShopDescriptionForLevel(3);
        auto& locators = shop.locators;
        locators.erase(
            std::remove_if(locators.begin(), locators.end(),
                           [name](const mkdata::ShopLocator& l) { return l.name == name; }),
            locators.end());
        return shop;
    };
    // Keeps the locator but puts it elsewhere, which tests a locator that is found and yet has no
    // usable cell near it.
    const auto moved = [](const char* name, RwVec3 to) {
        ShopDescription shop = ShopDescriptionForLevel(3);
        for (mkdata::ShopLocator& l : shop.locators)
            if (l.name == name) l.position = to;
        return shop;
    };
    // Far outside the generated floor, so no free cell can be found near it.
    const RwVec3 far{-5000.0f, 0.0f, -5000.0f};
    // A shop whose cameras are all kept for the mini games. They must not count as shop views, so
    // the load has to fail as if there were none.
    ShopDescription onlyMiniGameCameras = ShopDescriptionForLevel(3);
    auto& cameras = onlyMiniGameCameras.cameras;
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(),
                                 [](const mkdata::ShopCamera& c) {
                                     return c.name != "ratCam" && c.name != "robCam";
                                 }),
                  cameras.end());
    // Guards the index on the next line and shows that both mini-game cameras were there to begin
    // with.
    ASSERT_EQ(cameras.size(), 2u);
    // Capitals must not turn the robbery camera into an ordinary shop camera.
    cameras[1].name = "ROBCAM";
    struct Case {
        const char* what;
        std::string hidden;    // a data file removed
        ShopDescription shop;  // or the shop written so
    };
    // Level 3 is used throughout because it has a kitchen, so the kitchen file can be one of the
    // required pieces.
    const ShopDescription whole = ShopDescriptionForLevel(3);
    const Case cases[] = {
        {"scene file", OnDisk(whole.file), whole},
        {"trash file", OnDisk(kMkdataTrashFile), whole},
        {"kitchen", OnDisk(kMkdataKitchenScenes[0]), whole},
        {"queue00", "", without("queue00")},
        {"register00", "", without("register00")},
        {"serve00", "", without("serve00")},
        {"free cell near the queue", "", moved("queue00", far)},
        {"entrance0", "", without("entrance0")},
        {"free cell at an entrance point", "", moved("entrance0_1", far)},
        {"a shop camera", "", onlyMiniGameCameras},
    };
    Shop& shop = ShopAt(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty path means the case changes the shop's description; otherwise the shop stays
        // whole and one file is hidden.
        if (c.hidden.empty()) {
            WriteShop(c.shop);
        } else {
            HideData(c.hidden);
        }
        std::unique_ptr<TestShopScene> scene = MakeScene(shop);
        EXPECT_FALSE(scene->Load(3, false));
        // The failure may come late in the load, after earlier parts were built, so each of these
        // has to be back in its empty state.
        EXPECT_EQ(scene->Level(), 0);
        EXPECT_EQ(scene->World(), nullptr);
        EXPECT_EQ(scene->Assets().SceneFile(), nullptr);
        EXPECT_TRUE(scene->Grids().Points().empty());
        EXPECT_TRUE(scene->Cameras().ShopViews().empty());
        // Undoes the case's own change before the retry, which also keeps it from reaching the
        // next case.
        if (c.hidden.empty()) {
            WriteShop(whole);
        } else {
            ASSERT_TRUE(RestoreData());
        }
        // The same scene object is loaded again, so anything left over from the failed attempt
        // would show here.
        ASSERT_TRUE(scene->Load(3, false));
        EXPECT_EQ(scene->Grids().Points().size(), 2u);
        EXPECT_EQ(scene->Grids().Entrances().size(), 1u);
        EXPECT_EQ(scene->Cameras().ShopViews().size(), 3u);
    }
}

TEST_F(ShopLoadTest, AnEmptyShopTypeLoadsNothing) {
    // Changes the city of the running game, and has to come before the load that reads it.
    CityDefTestSeam::WithoutShopType(*GetGame().company->GetCity());
    std::unique_ptr<TestShopScene> scene = MakeScene(ShopAt(1));
    EXPECT_FALSE(scene->Load(1, false));
    EXPECT_EQ(scene->Level(), 0);
}

// Made with new and not deleted here: the tests pass it straight to Staff().Add. The id set here
// is the one that shows up later among the kept ids.
Zinnet* Girl(int id) {
    auto* girl = new FakeZinnet;
    WorkerTestSeam::GiveRecordId(*girl, id);
    return girl;
}

// The counterpart of Girl for general staff, whose ids are kept in a separate list.
GeneralStaff* Member(int id) {
    auto* member = new GeneralStaff;
    WorkerTestSeam::GiveRecordId(*member, id);
    return member;
}

TEST_F(ShopLoadTest, UnloadingKeepsOrDropsTheStaffIds) {
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    scene->Staff().Add(Girl(3));
    scene->Staff().Add(Girl(5));
    scene->Staff().Add(Member(201));
    // False keeps the ids while the workers themselves go: girls 3 and 5 stay on the list in the
    // order they were added, though the list of girls is empty.
    EXPECT_TRUE(scene->Unload(false));
    EXPECT_EQ(scene->Staff().Kept().girls, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(scene->Staff().Kept().staff, (std::vector<int32_t>{201}));
    EXPECT_TRUE(scene->Staff().Girls().empty());
    EXPECT_EQ(scene->Level(), 0);
    EXPECT_EQ(scene->World(), nullptr);

    ASSERT_TRUE(scene->Load(1, true));
    scene->Staff().Add(Member(202));
    // True drops the ids. Neither the member just added nor those kept by the earlier unload may
    // remain.
    EXPECT_TRUE(scene->Unload(true));
    EXPECT_TRUE(scene->Staff().Kept().girls.empty());
    EXPECT_TRUE(scene->Staff().Kept().staff.empty());
}

TEST_F(ShopLoadTest, AFailedLevelChangeKeepsTheStaffIdsForTheRetry) {
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    scene->Staff().Add(Girl(3));
    scene->Staff().Add(Member(201));
    // Level 2's scene file is missing, so the change fails although level 1 was loaded.
    HideData(OnDisk(ShopDescriptionForLevel(2).file));
    EXPECT_FALSE(scene->Load(2, true));
    // The old level is given up before the new one proves loadable, so a failed change leaves no
    // level at all. Only the staff ids carry over.
    EXPECT_EQ(scene->Level(), 0);
    EXPECT_EQ(scene->Staff().Kept().girls, (std::vector<int32_t>{3}));
    EXPECT_EQ(scene->Staff().Kept().staff, (std::vector<int32_t>{201}));
    ASSERT_TRUE(RestoreData());
    EXPECT_TRUE(scene->Load(2, true));
    // Level 2 has two serving points and level 1 has one, so this shows which level was built.
    EXPECT_EQ(scene->Grids().Points().size(), 2u);
}

// Leaks of either are the sanitizer's to report.
TEST_F(ShopLoadTest, ReleasingTwiceAndDestroyingWhileLoadedLeaveNothing) {
    std::unique_ptr<TestShopScene> scene = LoadedScene(3);
    ASSERT_NE(scene, nullptr);
    scene->Staff().Add(Girl(3));
    scene->ReleaseShared();
    // The second call finds everything already released and has to do nothing.
    scene->ReleaseShared();
    EXPECT_EQ(scene->Assets().TrayModel(), nullptr);
    EXPECT_EQ(scene->Sounds().Murmur(), nullptr);
    EXPECT_TRUE(scene->Assets().ProductModels().empty());
    EXPECT_NE(scene->World(), nullptr);  // the level stays loaded
    // Destroyed explicitly with the level and a worker still in place, after the shared models and
    // sounds are gone, so the destructor must manage without them.
    scene.reset();
}

TEST_F(ShopLoadTest, TheCamerasSortByteWiseAndTheCurrentOneIsFirst) {
    // The generated shop's cameras, the robbery's named in another case and
    // cam10 without its frame element.
    ShopDescription shop = ShopDescriptionForLevel(1);
    RwVec3 ratEye{};
    // Changes the description before it is written: one name in other letter case and one camera
    // without limits. The rat camera's eye is noted to compare with the loaded matrix.
    for (mkdata::ShopCamera& c : shop.cameras) {
        if (c.name == "robCam") c.name = "robcam";
        if (c.name == "cam10") c.frameElement = false;
        if (c.name == "ratCam") ratEye = c.eye;
    }
    WriteShop(shop);
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(CameraNames(scene->Cameras().ShopViews()),
              (std::vector<std::string>{"Cam01", "cam02", "cam10"}));
    EXPECT_EQ(scene->Cameras().Current(), scene->Cameras().ShopViews()[0]->camera);
    // Found although its name is now all in small letters, and absent from the shop views checked
    // above.
    ASSERT_NE(scene->Cameras().RobberyCamera(), nullptr);
    EXPECT_EQ(scene->Cameras().RobberyCamera()->left, 45.0f);
    EXPECT_EQ(scene->Cameras().RobberyCamera()->right, 45.0f);
    EXPECT_EQ(scene->Cameras().RobberyCamera()->up, 0.0f);
    EXPECT_EQ(scene->Cameras().RobberyCamera()->maxFov, 0.0f);
    EXPECT_EQ(scene->Cameras().RatCamMatrix().pos.x, ratEye.x);
    EXPECT_EQ(scene->Cameras().RatCamMatrix().pos.z, ratEye.z);
    // The frame elements' limits and range; a camera without one keeps its own.
    const CameraFrame* cam01 = scene->Cameras().ShopViews()[0].get();
    EXPECT_EQ(cam01->left, 20.0f);
    EXPECT_EQ(cam01->down, 10.0f);
    EXPECT_EQ(cam01->minFov, 40.0f);
    EXPECT_EQ(cam01->maxFov, 70.0f);
    const CameraFrame* cam10 = scene->Cameras().ShopViews()[2].get();
    EXPECT_EQ(cam10->left, 0.0f);
    // With no frame element the limits stay 0 and the smallest field of view is the camera's own,
    // so there is no range to zoom through.
    EXPECT_EQ(cam10->minFov, cam10->fov);
}

// A limit that is no finite number leaves the value as it was (0, or the
// camera's own field of view), as text that is no number does.
TEST_F(ShopLoadTest, CameraLimitsThatAreNotFiniteLeaveTheirValues) {
    ShopDescription shop = ShopDescriptionForLevel(1);
    const float inf = std::numeric_limits<float>::infinity();
    for (mkdata::ShopCamera& c : shop.cameras) {
        // Only cam02 is spoiled; the other cameras keep their generated values.
        if (c.name != "cam02") continue;
        c.left = std::numeric_limits<float>::quiet_NaN();
        c.right = inf;
        c.up = -inf;
        // The one good value among the bad ones: each limit is judged by itself, so this one still
        // has to be read.
        c.down = 5.0f;
        c.minFov = inf;
        c.maxFov = std::numeric_limits<float>::quiet_NaN();
    }
    WriteShop(shop);
    std::unique_ptr<TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    // Makes sure that index 1 is the spoiled camera before its values are read.
    ASSERT_EQ(CameraNames(scene->Cameras().ShopViews())[1], "cam02");
    const CameraFrame* cam02 = scene->Cameras().ShopViews()[1].get();
    EXPECT_EQ(cam02->left, 0.0f);
    EXPECT_EQ(cam02->right, 0.0f);
    EXPECT_EQ(cam02->up, 0.0f);
    EXPECT_EQ(cam02->down, 5.0f);
    // Both ends of the range fall back to the camera's own field of view, here from an infinity
    // and below from a value that is not a number.
    EXPECT_EQ(cam02->minFov, cam02->fov);
    EXPECT_EQ(cam02->maxFov, cam02->fov);
}

}  // namespace
}  // namespace shop_test
