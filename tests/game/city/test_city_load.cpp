// Loading and unloading a city: what is built, what a failure leaves, and
// what the same city loaded again keeps.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/light.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "engine/world/world_sector.h"
#include "framework/app/main_framework.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "game/city/ambient_life.h"
#include "game/city/city_landmark.h"
#include "game/city/district_ambience.h"
#include "game/fakes/fake_screen.h"
#include "game/model/company.h"
#include "platform/d3d9/recording/recording.h"
#include "platform/win32/messages.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/mafia_room_test_seam.h"
#include "tools/mkdata/city_layout.h"

namespace city_test {
namespace {

constexpr char kSeattle[] = "Cities/Models/wld_city_seattle.rws";

RpLight* CountLight(RpLight* light, void* data) {
    ++*static_cast<int*>(data);
    return light;
}

int WorldLights(RpWorld* world) {
    int count = 0;
    RpWorld_ForAllLights(world, CountLight, &count);
    return count;
}

// A model of the city carries the sky's never-culled sphere.
bool HasSky(const std::vector<std::unique_ptr<SceneModel>>& models) {
    bool found = false;
    for (const auto& model : models) {
        RpClump_ForAllDrawables(
            model->clump,
            [](RpDrawable* d, void* sky) {
                if (d->localSphere.radius == 5e37f && d->worldSphere.radius == 5e37f)
                    *static_cast<bool*>(sky) = true;
                return d;
            },
            &found);
    }
    return found;
}

RpWorldSector* CheckSector(RpWorldSector* sector, void* data) {
    const RwBounds3& box = *static_cast<const RwBounds3*>(data);
    EXPECT_EQ(sector->treeBox.maximum.y, box.maximum.y);
    EXPECT_EQ(sector->geometryBox.minimum.x, box.minimum.x);
    return sector;
}

using CityLoadTest = CityTest;

TEST_F(CityLoadTest, SeattleLoadsEveryPartInOrderAndTheSameCityAgainTouchesNothing) {
    ASSERT_TRUE(city->Load(0));
    ASSERT_NE(city->Camera(), nullptr);
    EXPECT_EQ(city->Camera()->farClip, 1200.0f);
    EXPECT_EQ(city->Camera()->nearClip, 1.0f);
    EXPECT_NE(city->Scene().HighlightTexture(), nullptr);
    EXPECT_NE(city->Scene().BandTexture(), nullptr);
    EXPECT_EQ(city->Rain().Model(), nullptr);
    EXPECT_NE(city->Ground().Picture(), nullptr);
    EXPECT_EQ(city->AmbientLife().City(), city.get());
    EXPECT_EQ(city->Ambience().Districts(), &city->Districts());
    EXPECT_EQ(city->Ambience().Positions().size(), city->Districts().Sites().size());
    EXPECT_EQ(icons->GetGroup(CityIconsScreen::kDistricts)->Icons().size(),
              7u);  // the overlay built last
    EXPECT_TRUE(city->BlackBook()->active && city->BlackBook()->visible);
    EXPECT_EQ(city->BlackBook()->Node(), SKBlackBook::kHidden);
    EXPECT_NE(city->BlackBook()->GetPlayer(), nullptr);  // its page read
    EXPECT_FALSE(city->Room()->active || city->Room()->visible);
    EXPECT_EQ(city->BlackBook()->Room(), city->Room());
    EXPECT_EQ(MafiaRoomTestSeam::LinkedBook(*city->Room()), city->BlackBook());
    ASSERT_NE(city->Billboards(), nullptr);
    EXPECT_EQ(city->Landmark().World(), city->World());
    EXPECT_EQ(city->Landmark().SceneFile(), city->File());
    EXPECT_EQ(city->Landmark().Camera(), city->Camera());

    // The sky: drawn whatever the camera sees, the sectors all the world.
    RpWorld* world = city->World();
    EXPECT_EQ(world->box.maximum.y, 10000.0f);
    RpWorld_ForAllSectors(world, CheckSector, &world->box);
    EXPECT_TRUE(HasSky(city->Scene().Models()));

    RwCamera* camera = city->Camera();
    const size_t models = city->Scene().Models().size();
    FakeLog_Clear();
    EXPECT_TRUE(city->Load(0));
    EXPECT_EQ(city->Camera(), camera);
    EXPECT_EQ(city->Scene().Models().size(), models);
    EXPECT_TRUE(FakeLog_Lines().empty());
}

TEST_F(CityLoadTest, AnotherCityUnloadsFirstAndUnloadLeavesNothingOnTheDevice) {
    // Once through both cities first: what stays cached (texture sets,
    // scene files) is counted then.
    ASSERT_TRUE(city->Load(0));
    ASSERT_TRUE(city->Load(2));
    city->Unload();
    const uint32_t live = d3d9::Recording().liveObjects;
    ASSERT_TRUE(city->Load(0));
    icons->SelectIcon(CityIconsScreen::kDistricts, 2);
    FakeLog_Clear();
    ASSERT_TRUE(city->Load(2));
    EXPECT_EQ(city->CityIndex(), 2);
    EXPECT_NE(city->Rain().Model(), nullptr);
    // The overlay emptied and built again: nothing open, nothing highlighted.
    EXPECT_EQ(icons->OpenGroupId(), 0);
    EXPECT_EQ(icons->HighlightedIcon(), nullptr);
    EXPECT_FALSE(icons->GetGroup(CityIconsScreen::kDistricts)->Icons().empty());
    EXPECT_TRUE(city->Unload());
    EXPECT_TRUE(icons->GetGroup(CityIconsScreen::kDistricts)->Icons().empty());
    EXPECT_EQ(city->Camera(), nullptr);
    EXPECT_EQ(city->File(), nullptr);
    EXPECT_TRUE(city->Scene().Models().empty());
    EXPECT_EQ(city->BlackBook(), nullptr);
    EXPECT_EQ(city->Ground().Picture(), nullptr);
    EXPECT_EQ(d3d9::Recording().liveObjects, live);
}

// The application here has no main camera: a city loaded after it exists
// opens and closes its loading screen but draws and presents nothing.
TEST_F(CityLoadTest, ACityLoadedWithoutTheMainCameraShowsNoLoadingFrames) {
    d3d9::Recording().log.Clear();
    ASSERT_TRUE(GetGame().company->LoadCity(1));
    EXPECT_NE(app->LoadingPicture(), nullptr);
    ASSERT_TRUE(city->Load(1));
    app->ShowLoadingScreen(1.0f, 0);
    EXPECT_LT(app->loadingProgress, 0.0f);
    EXPECT_EQ(app->LoadingPicture(), nullptr);
    EXPECT_EQ(d3d9::Recording().log.Count("Present"), 0u);
}

TEST_F(CityLoadTest, AMissingSceneFileOrDistrictFileFailsWithNoCameraAndNothingKept) {
    const std::vector<std::string> files = {
        kSeattle,
        "Misc/Models/obj_part_stars.rws",
        "Cities/Models/obj_city_ruralgoodicons.rws",
        "Cities/Models/obj_city_ruralbadicons.rws",
        "Cities/Models/obj_city_warehouse.rws",
        "Cities/Models/obj_city_don.rws",
        "Cities/Models/obj_city_arrowicon.rws",
    };
    ASSERT_TRUE(city->Load(0));
    city->Unload();
    const uint32_t live = d3d9::Recording().liveObjects;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        HideData(OnDisk(file));
        EXPECT_FALSE(city->Load(0));
        EXPECT_EQ(city->Camera(), nullptr);
        EXPECT_EQ(city->File(), nullptr);
        EXPECT_TRUE(city->Scene().Models().empty());
        // Update and Render do nothing of the city; keys stay routed.
        EXPECT_TRUE(city->Update(0.1f));
        EXPECT_TRUE(city->Render());
        EXPECT_TRUE(city->OnKey(nullptr, 199, true));
        EXPECT_FALSE(city->OnMouse(nullptr, 5, 5, 1, 2, 0));
        EXPECT_EQ(city->CameraControl().Zoom(), 1.0f);
        EXPECT_EQ(d3d9::Recording().liveObjects, live);
        // Such a city cannot be played: the program's loop is ended, naming it.
        // The first failure stays, naming the file it could not read.
        EXPECT_EQ(app->failure.rfind("Cannot load city 0: a file it needs is missing or damaged. "
                                     "Cannot load the scene file",
                                     0),
                  0u);
        win32::MSG message{};
        EXPECT_TRUE(win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE));
        EXPECT_EQ(message.message, win32::WM_QUIT);
        RestoreData();
    }
}

// An emptied or half-cut icon file still lets the city load; whatever the
// load made of it goes with the unload.
TEST_F(CityLoadTest, AnEmptyOrDamagedIconFileLeavesNothingOnTheDeviceAfterUnload) {
    // Two frames after the load: the first builds the districts' overlays.
    const auto playAndUnload = [this] {
        if (city->Load(0))
            for (int frame = 0; frame < 2; ++frame) {
                city->Update(0.5f);
                city->Render();
            }
        city->Unload();
    };
    playAndUnload();
    const uint32_t live = d3d9::Recording().liveObjects;
    for (const char* file : {"Cities/Models/obj_city_ruralgoodicons.rws",
                             "Cities/Models/obj_city_ruralbadicons.rws"}) {
        for (const bool empty : {true, false}) {
            SCOPED_TRACE(std::string(file) + (empty ? " emptied" : " cut in half"));
            const std::string path = DataPath(OnDisk(file));
            std::filesystem::resize_file(path, empty ? 0 : std::filesystem::file_size(path) / 2);
            playAndUnload();
            EXPECT_EQ(d3d9::Recording().liveObjects, live);
            ASSERT_TRUE(RestoreData());
        }
    }
}

TEST_F(CityLoadTest, MissingSkyRainAndEnvironmentLocatorAreLeftOut) {
    HideData(OnDisk("Cities/Models/obj_city_skybox.rws"));
    HideData(OnDisk("Cities/Models/obj_part_rain.rws"));
    ASSERT_TRUE(city->Load(2));
    EXPECT_EQ(city->Rain().Model(), nullptr);
    EXPECT_NE(city->Camera(), nullptr);
    EXPECT_FALSE(HasSky(city->Scene().Models()));
    city->Update(1.0f);
    EXPECT_TRUE(city->AmbientLife().Sun().Flare()->Enabled());
}

TEST_F(CityLoadTest, ASunSplineRemovesEveryWorldLight) {
    RWSfile* file = RWSfile::Load(kSeattle, 0);
    ASSERT_NE(file, nullptr);
    RpWorld* world = file->worlds.front();
    for (uint8_t kind : {uint8_t{1}, uint8_t{2}}) RpWorld_AddLight(world, RpLight_Create(kind));
    ASSERT_EQ(WorldLights(world), 2);
    file->curveMap["sunspline"] = nullptr;
    ASSERT_TRUE(city->Load(0));
    EXPECT_EQ(WorldLights(world), 0);
    file->curveMap.erase("sunspline");
    city->Unload();
    file->Release();
}

TEST_F(CityLoadTest, WithoutASunSplineTheWorldKeepsItsLights) {
    RWSfile* file = RWSfile::Load(kSeattle, 0);
    ASSERT_NE(file, nullptr);
    RpLight* light = RpLight_Create(2);
    RpWorld_AddLight(file->worlds.front(), light);
    const auto sunPath = file->curveMap.extract("sunspline");
    ASSERT_TRUE(city->Load(0));
    EXPECT_EQ(WorldLights(city->World()), 1);
    city->Unload();
    if (!sunPath.empty()) file->curveMap.insert({sunPath.key(), sunPath.mapped()});
    RpWorld_RemoveLight(file->worlds.front(), light);
    RpLight_Destroy(light);
    file->Release();
}

}  // namespace
}  // namespace city_test

namespace city_test {
namespace {

TEST_F(CityLoadTest, TheCityControlsFollowTheContactsBookAndTheDonsRoom) {
    LoadSeattle();
    for (const int id : {12, 3, 4}) app->screens->AddChild(new FakeScreen(id));
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        FakeLog_Clear();
        city->SetCityControlsActive(on);
        const std::string activate = on ? " OnActivate 1" : " OnActivate 0";
        // The icon overlay (5) records nothing: its flags below show it.
        const std::vector<std::string> expected = {"12" + activate, "3" + activate, "4" + activate};
        EXPECT_EQ(FakeLog_Lines(), expected);
        for (const int id : {12, 3, 5}) {
            EXPECT_EQ(GetScreenById(id)->active, on);
            EXPECT_EQ(GetScreenById(id)->visible, on);
        }
        EXPECT_EQ(GetScreenById(4)->active, on);
    }
}

// The chopper game's helicopter starts in open air over the loaded city,
// once the ambient life has taken its places (the boat waits at the origin
// until then), and a missile from there at a saucer low over the near road
// meets the clothing wholesaler's warehouse first, the building it steers
// round.
TEST_F(CityTest, TheChopperStartsInOpenAirWithTheWarehouseBehind) {
    LoadSeattle();
    city->Update(0.1f);
    const RwVec3 start = mkdata::city::kHeliStart;
    const auto firstHit = [this, &start](const RwVec3& end, float radius) {
        const RwLine line{start, end};
        CollisionHit hit{nullptr, 1.0f, {}, {}, 0};
        return WorldSweptSphereFirstHit(city->World(), &line, radius, &hit, 0) ? hit.object
                                                                               : nullptr;
    };
    for (const RwVec3& step : {RwVec3{12, 0, 0}, RwVec3{-12, 0, 0}, RwVec3{0, 0, 12},
                               RwVec3{0, 0, -10}, RwVec3{0, 12, 0}, RwVec3{0, -5, 0}}) {
        EXPECT_EQ(firstHit(RwVec3_Add(start, step), 1.5f), nullptr)
            << step.x << " " << step.y << " " << step.z;
    }
    RpDrawable* wall = firstHit({0.0f, 9.0f, -55.0f}, 0.4f);
    ASSERT_NE(wall, nullptr);
    EXPECT_STREQ(GetClumpNameOrEmpty(wall->clump), "ws_clothes");
}

}  // namespace
}  // namespace city_test
