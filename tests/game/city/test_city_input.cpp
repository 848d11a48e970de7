// The city view's input: which keys it takes, the order in which its parts
// and the screens over it get the mouse, and what a left click on the
// ground, a store or nothing does.

#include "engine/core/xform.h"
#include "framework/scene/scene_projection.h"
#include "framework/ui/nine_panel.h"
#include "game/city/city_billboards.h"
#include "game/city/city_landmark.h"
#include "game/fakes/mini_game_host.h"
#include "game/shop/shop_process.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/sk_black_book_test_seam.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/city_layout.h"

namespace city_test {
namespace {

using namespace dinput_test;

constexpr int kCameraKeys[] = {199, 200, 208, 203, 205, 28, 156};

using CityInputRoutingTest = CityInputTest;

TEST_F(CityInputRoutingTest, TheSevenCameraKeysAreTakenOnPressAndReleaseOthersPassOn) {
    SKDistrictTestSeam::HoverItem(city->Districts(), 0);
    for (const int key : kCameraKeys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(city->OnKey(keyboard, key, true));
        EXPECT_TRUE(city->OnKey(keyboard, key, false));
    }
    for (const int key : {1, 30, 57, 13, 74}) EXPECT_FALSE(city->OnKey(keyboard, key, true));
}

TEST_F(CityInputRoutingTest, WhileAMiniGameRunsEveryKeyIsTakenAndNothingHappens) {
    FakeMiniGameHost host;
    GetShopProcess().runningHost = &host;
    city->SelectGroup(0);
    FakeLog_Clear();
    for (const int key : {57, 200, 199}) EXPECT_TRUE(city->OnKey(keyboard, key, true));
    EXPECT_EQ(city->SelectionGroup(), 0);
    EXPECT_TRUE(FakeLog_Lines().empty());
    GetShopProcess().runningHost = nullptr;
}

TEST_F(CityInputRoutingTest, TheContactsBookThenTheDonsRoomGetKeysFirst) {
    for (const bool bookOpen : {true, false}) {
        SCOPED_TRACE(bookOpen);
        city->Room()->active = true;
        SKBlackBookTestSeam::StandAtNode(*city->BlackBook(),
                                         bookOpen ? SKBlackBook::kPage : SKBlackBook::kIcon);
        EXPECT_TRUE(city->OnKey(keyboard, KeyCode::Escape, true));
        // The open book takes Escape and closes to its icon; else the room
        // takes it and leaves.
        EXPECT_EQ(city->BlackBook()->Node(), SKBlackBook::kIcon);
        EXPECT_EQ(city->Room()->active, bookOpen);
    }
}

// The landmark's and the billboards' dialogs take an event over their panel.
TEST_F(CityInputRoutingTest, TheMouseGoesToEachHandlerInTurnUntilOneTakesIt) {
    GameServicesSetup& menu = GameServices_Setup();
    struct Case {
        const char* taker;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"landmark", {}},
        {"billboards", {}},
        {"menu", {"ContextMenu OnMouse"}},
        {"book", {"ContextMenu OnMouse"}},
        {"room", {"ContextMenu OnMouse"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taker);
        const std::string taker = c.taker;
        // The book's press lands on its icon, which takes it while it shows;
        // the others over the landmark's panel.
        if (taker == "book") {
            mouse->SetX(1024 - 300 + 10);
            mouse->SetY(768 - 100 + 10);
        } else {
            mouse->SetX(city->Landmark().DialogPanel()->x + 250);
            mouse->SetY(city->Landmark().DialogPanel()->y + 20);
        }
        if (taker == "landmark") city->Landmark().OpenDialog();
        if (taker == "billboards") city->Billboards()->OpenDialog();
        menu.contextMenuKind = taker == "billboards" || taker == "landmark" ? 0 : 12;
        menu.contextMenuTakesMouse = taker == "menu";
        SKBlackBookTestSeam::StandAtNode(
            *city->BlackBook(), taker == "book" ? SKBlackBook::kIcon : SKBlackBook::kHidden);
        city->Room()->active = taker == "room";
        FakeLog_Clear();
        EXPECT_TRUE(city->OnMouse(mouse, 1, 2, 0, 1, 0));
        EXPECT_EQ(FakeLog_Lines(), c.lines);
        city->Landmark().CloseDialog();
        city->Billboards()->CloseDialog();
        if (taker == "book") {
            EXPECT_EQ(city->BlackBook()->Node(), SKBlackBook::kPage);
        }
    }
}

// Both dialogs open: neither is asked, so the event over them passes on.
TEST_F(CityInputRoutingTest, WhileTheBillboardDialogIsOpenTheLandmarkIsSkipped) {
    city->Billboards()->OpenDialog();
    city->Landmark().OpenDialog();
    mouse->SetX(city->Landmark().DialogPanel()->x + 250);
    mouse->SetY(city->Landmark().DialogPanel()->y + 20);
    EXPECT_FALSE(city->OnMouse(mouse, 0, 0, 0, 0, 0));
}

class CityClickTest : public CityInputTest {
protected:
    // The pixel over a world point.
    void PointAt(const RwVec3& world) {
        RwVec3 pixel{};
        ProjectToRaster(&pixel, &world, 1, city->Camera(), nullptr);
        mouse->SetX(static_cast<int>(pixel.x));
        mouse->SetY(static_cast<int>(pixel.y));
    }
    RwVec3 LocatorAt(const std::string& name) {
        RwXform* locator = city->File()->FindLocator(name.c_str());
        EXPECT_NE(locator, nullptr);
        return locator ? RwXform_GetWorldMatrix(locator)->pos : RwVec3{};
    }
    bool LeftClick() { return city->OnMouse(mouse, 0, 0, 0, 1, 0); }
};

TEST_F(CityClickTest, AClickOnAFreeSiteOpensTheStoreMenuAtTheCursor) {
    const int site = 4;
    PointAt(LocatorAt("locator-goodstore-" + city->Districts().Sites().at(site).name));
    city->SelectGroup(2);
    FakeLog_Clear();
    EXPECT_TRUE(LeftClick());
    EXPECT_EQ(city->Districts().HoveredCode(), (site + 5) * 16);
    EXPECT_EQ(city->SelectionGroup(), 0);
    const std::string open = "ContextMenu OpenCity 12 " + std::to_string(site + 4) + " " +
                             std::to_string(mouse->GetX()) + " " + std::to_string(mouse->GetY());
    EXPECT_EQ(LinesOf("ContextMenu OpenCity"), std::vector<std::string>{open});
    EXPECT_EQ(GameServices_Setup().cityMenuTarget.shopScene, nullptr);
}

// The pick takes the ground point under the pointer: from the home view a
// click on the roof meets the ground far behind the free site's model, and
// its kerbed lot is what keeps that point the site's.
TEST_F(CityClickTest, FromTheHomeViewAClickAnywhereOnAFreeSitesModelOpensItsMenu) {
    namespace layout = mkdata::city;
    const float half = layout::StoreHalfWidth(1) - 0.5f;
    const float height = layout::StoreHeight(1);
    const struct {
        const char* where;
        RwVec3 offset;  // from the site's locator; +z faces the camera
    } points[] = {
        {"front face", {0.0f, height / 2, half}},
        {"front edge of the roof", {0.0f, height - 0.2f, half}},
        {"middle of the roof", {0.0f, height, 0.0f}},
        {"rear left of the roof", {-half, height, -half}},
        {"rear right of the roof", {half, height, -half}},
    };
    city->ResetCameraView();
    for (int site = 0; site < layout::kSites; ++site) {
        const RwVec3 at = LocatorAt("locator-goodstore-" + city->Districts().Sites().at(site).name);
        for (const auto& p : points) {
            SCOPED_TRACE(std::to_string(site) + ", " + p.where);
            PointAt({at.x + p.offset.x, p.offset.y, at.z + p.offset.z});
            FakeLog_Clear();
            EXPECT_TRUE(LeftClick());
            EXPECT_EQ(city->Districts().HoveredCode(), (site + 5) * 16);
            EXPECT_EQ(LinesOf("ContextMenu OpenCity 12 " + std::to_string(site + 4) + " ").size(),
                      1u);
        }
    }
}

// The Don's building is picked the same way: from the home view, wherever
// the building is drawn, its face, its roof and its top.
TEST_F(CityClickTest, FromTheHomeViewAClickAnywhereOnTheDonsBuildingPicksIt) {
    namespace layout = mkdata::city;
    const float half = layout::kDonHalfWidth - 0.5f;
    const float top = layout::kDonTopHalfWidth - 0.5f;
    const struct {
        const char* where;
        RwVec3 offset;  // from the building's locator; +z faces the camera
    } points[] = {
        {"foot of the front face", {0.0f, 0.5f, half}},
        {"front face", {0.0f, layout::kDonHeight / 2, half}},
        {"rear left of the roof", {-half, layout::kDonHeight, -half}},
        {"rear right of the roof", {half, layout::kDonHeight, -half}},
        {"middle of the top", {0.0f, layout::kDonTopHeight, 0.0f}},
        {"rear of the top", {0.0f, layout::kDonTopHeight, -top}},
    };
    city->ResetCameraView();
    const RwVec3 at = LocatorAt("locator-ws-dons");
    for (const auto& p : points) {
        SCOPED_TRACE(p.where);
        PointAt({at.x + p.offset.x, p.offset.y, at.z + p.offset.z});
        LeftClick();
        EXPECT_EQ(city->Districts().HoveredCode(), 3 * 4096);
    }
}

TEST_F(CityClickTest, WhileTheTutorialAwaitsAnotherActionTheClickOpensNothing) {
    GameServices_Setup().tutorialAwaits = "Competitor";
    PointAt(LocatorAt("locator-goodstore-" + city->Districts().Sites().at(1).name));
    EXPECT_TRUE(LeftClick());
    EXPECT_TRUE(LinesOf("ContextMenu").empty());
    GameServices_Setup().tutorialAwaits = "SelectDistrict";
    SKDistrictTestSeam::HoverItem(city->Districts(), 0);
    EXPECT_TRUE(LeftClick());
    EXPECT_EQ(LinesOf("ContextMenu OpenCity").size(), 1u);
}

TEST_F(CityClickTest, CtrlClickShowsTheSiteHelp) {
    PointAt(LocatorAt("locator-goodstore-" + city->Districts().Sites().at(2).name));
    Deliver({KeyEvent(SDL_SCANCODE_LCTRL, true)});
    FakeLog_Clear();
    LeftClick();
    EXPECT_EQ(LinesOf("Help ShowTopic playerstore").size(), 1u);
    Deliver({KeyEvent(SDL_SCANCODE_LCTRL, false)});
}

TEST_F(CityClickTest, APressMissingTheGroundGoesToTheCamera) {
    // Looking up at the sky: no ground under the cursor.
    PlaceCamera({0.0f, 150.0f, 200.0f}, {0.0f, 400.0f, 0.0f});
    mouse->SetX(512);
    mouse->SetY(384);
    SKDistrictTestSeam::HoverItem(city->Districts(), 0x0300);
    EXPECT_TRUE(city->OnMouse(mouse, 0, 0, 100, 1, 0));
    EXPECT_NEAR(city->CameraControl().Zoom(), 0.95f, 1e-5f);
    EXPECT_EQ(city->Districts().HoveredCode(), 0x0300);
    // Over the ground the pick takes the press and the wheel waits.
    PlaceCamera({0.0f, 150.0f, 200.0f}, {0.0f, 0.0f, -100.0f});
    city->OnMouse(mouse, 0, 0, 100, 1, 0);
    EXPECT_NEAR(city->CameraControl().Zoom(), 0.95f, 1e-5f);
}

TEST_F(CityClickTest, WithNoCityLoadedClicksDragsAndKeysDoNothing) {
    city->Unload();
    for (const int key : kCameraKeys) EXPECT_TRUE(city->OnKey(keyboard, key, true));
    EXPECT_EQ(city->SelectionGroup(), 0);
    Deliver({ButtonEvent(SDL_BUTTON_RIGHT, true)});
    EXPECT_FALSE(city->OnMouse(mouse, 0, 0, 0, 1, 0));
    EXPECT_FALSE(city->OnMouse(mouse, 10, 10, 3, 2, 0));
    EXPECT_EQ(city->CameraControl().Zoom(), 1.0f);
    EXPECT_EQ(app->forcedMouseX, -1);
}

}  // namespace
}  // namespace city_test
