// The radial menu: each button under its conditions (grey squares take the
// clicks and draw under theirs), the navigation tutorial's lock and the
// tutorial reports, the in-game menu's index from the options button, the
// keys, the Ctrl-click help topic, the kitchen's roll-over sound only on
// coming over it, and no menu without its animation.

#include "framework/app/key_codes.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/ui_application.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/tutorial_screen.h"
#include "game/shop/camera_frame.h"
#include "tests/game/screens/shop_overlays/overlay_fixture.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tests/support/sk_black_book_test_seam.h"
#include "tests/support/sk_city_test_seam.h"

namespace overlay_test {
namespace {

class RadialTest : public OverlayTest {
protected:
    // The base SetUp creates the menu, so it must run first. The render that follows is needed for
    // its effect on pageRect, which X, Y and Squares measure from: its corner ends up at (854,
    // 583).
    void SetUp() override {
        OverlayTest::SetUp();
        radial->active = radial->visible = true;
        // Placed at the window's bottom-right corner.
        radial->Render();
        ASSERT_FLOAT_EQ(radial->pageRect.left, 1024.0f - 170.0f);
        ASSERT_FLOAT_EQ(radial->pageRect.top, 768.0f - 185.0f);
        // Clears what the set-up wrote, so that a test sees just its own lines.
        FakeLog_Clear();
    }
    // A level-3 shop with a girl at the counter, its camera on the shop
    // floor with a kitchen view to go to.
    shop_test::TestShopScene& ShopWithGirl(int level = 3) {
        // AddGirl needs the view that OpenShop makes, so the shop is opened first.
        shop_test::TestShopScene& scene = OpenShop(level);
        scene.Staff().AppointLeadGirl(AddGirl(1, 0));
        ShopSceneTestSeam::GiveCameraViews(scene, {CameraFrame{}}, {CameraFrame{}});
        // The display's camera is borrowed simply to have one that is not null; without a camera
        // the kitchen button does not toggle.
        scene.Cameras().Show(hud->Camera());
        return scene;
    }
    // Window pixels of a page point.
    int X(float x) const { return int(radial->pageRect.left + x); }
    int Y(float y) const { return int(radial->pageRect.top + y); }
    MouseDevice* Mouse() { return input.GetMouse(); }
    int Mode() const { return app->screens->GetMode(); }
    // Moves to a mode that none of the buttons lead to, so that a change of mode afterwards is
    // certain to come from the button.
    void LeaveMode() { app->screens->SetMode(GameMode::Title); }
    void SetGame(int type, int scenario) {
        GetGame().company->ChooseForNewGame(NewGameChoice::GameType, type);
        GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, scenario);
    }
    // The top-left corners of the drawn quads of that picture, page-relative.
    std::vector<std::pair<float, float>> Squares(const std::vector<Drawn>& drawn, RwTex* texture) {
        std::vector<std::pair<float, float>> corners;
        for (const Drawn& d : Of(drawn, texture)) {
            // Turns window positions into page positions: a square drawn at (932, 656) comes out
            // as (78, 73). The drawing order is kept, so a comparison with a list checks the order
            // as well.
            const auto [x, y] = TopLeft(d.vertices);
            corners.emplace_back(x - radial->pageRect.left, y - radial->pageRect.top);
        }
        return corners;
    }
};

using Corners = std::vector<std::pair<float, float>>;

// Mode 0, no closed context menu and no sound together show that the button's action did not run
// at all, rather than running and being turned down.
TEST_F(RadialTest, WithoutPlayerShopsTheOrganiserAndCitySquaresTakeTheClickAwayFromTheButtons) {
    for (const char* button : {"pda-btn", "cityshop-btn"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(driver.Click(*radial, button));
        EXPECT_EQ(Mode(), 0);
        EXPECT_FALSE(Logged("ContextMenu Close"));
        EXPECT_TRUE(sound.played.empty());
    }
    // Inside the square grown by 4: a button change is taken, a move is not.
    driver.PointAt(X(78.0f - 3.0f), Y(73.0f + 10.0f));
    // The point is 3 to the left of the square's edge at 78, within the margin of 4. In these
    // calls the last two numbers are button changes and the first is a movement; a movement has to
    // pass through.
    EXPECT_TRUE(radial->OnMouse(Mouse(), 0, 0, 0, 1, 0));
    EXPECT_TRUE(radial->OnMouse(Mouse(), 0, 0, 0, 0, 1));
    EXPECT_FALSE(radial->OnMouse(Mouse(), 1, 0, 0, 0, 0));

    // With a shop the organiser opens.
    ShopAt(1, 0);
    // Owning a shop is enough here: ShopAt adds one without making it the current shop.
    ASSERT_TRUE(driver.Click(*radial, "pda-btn"));
    EXPECT_EQ(Mode(), GameMode::Organiser);
    EXPECT_TRUE(Logged("ContextMenu Close"));
}

// The display's and the kitchen's squares cover their buttons as the
// organiser's and the city's do.
TEST_F(RadialTest, TheDisplayAndKitchenButtonsActOnlyOnceTheirSquaresAreGone) {
    // The display button does nothing while the display is inactive, so without this line the
    // refused click below would prove nothing about the square.
    hud->active = true;
    ASSERT_TRUE(driver.Click(*radial, "hud-btn"));
    EXPECT_FALSE(hud->ShowRequested());
    // A girl in a level 2 shop removes the display's square but leaves the kitchen's, which goes
    // at level 3.
    shop_test::TestShopScene& scene = ShopWithGirl(2);
    ASSERT_TRUE(driver.Click(*radial, "hud-btn"));
    EXPECT_TRUE(hud->ShowRequested());

    ASSERT_TRUE(driver.Click(*radial, "kitchen-btn"));
    EXPECT_FALSE(scene.Cameras().KitchenShown());
    // The level is changed on the open shop, and the next click already follows it: the condition
    // is read anew, not kept from the time the shop was opened.
    shop->SetLevel(3);
    ASSERT_TRUE(driver.Click(*radial, "kitchen-btn"));
    EXPECT_TRUE(scene.Cameras().KitchenShown());
}

// Expected corners are relative to the page and listed in drawing order: the two for having no
// shops, then staff, city and kitchen. A step that changes one condition puts it back before the
// next, so that the squares seen belong to that condition.
TEST_F(RadialTest, TheSquaresDrawUnderTheirConditions) {
    const Corners noShops = {{78.0f, 73.0f}, {2.0f, 65.0f}};
    const Corners staff = {{123.0f, 1.0f}}, inCity = {{28.0f, 136.0f}}, kitchen = {{76.0f, 147.0f}};
    auto join = [](std::initializer_list<Corners> parts) {
        Corners all;
        for (const Corners& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Without any shop.
    EXPECT_EQ(Squares(Rendered(*radial), radial->GreyPicture()), join({noShops, staff, kitchen}));

    shop_test::TestShopScene& scene = ShopWithGirl(3);
    // With a level 3 shop, a girl on the staff and the city hidden, no condition holds, which
    // makes this the starting point for the single changes below.
    EXPECT_TRUE(Squares(Rendered(*radial), radial->GreyPicture()).empty());
    shop->SetLevel(2);
    EXPECT_EQ(Squares(Rendered(*radial), radial->GreyPicture()), kitchen);
    shop->SetLevel(3);
    const Zinnet* girl = scene.Staff().Girls().back();
    // Release takes her off the staff without deleting her; the same pointer goes back in two
    // lines further on.
    scene.Staff().Release(girl);
    EXPECT_EQ(Squares(Rendered(*radial), radial->GreyPicture()), staff);
    scene.Staff().Add(const_cast<Zinnet*>(girl));
    // She is appointed again because rejoining the staff does not make her the lead girl.
    scene.Staff().AppointLeadGirl(scene.Staff().Girls().back());
    city->visible = true;
    // The kitchen is grey over the city even at level 3, since no shop floor is on show there.
    EXPECT_EQ(Squares(Rendered(*radial), radial->GreyPicture()), join({inCity, kitchen}));
    city->visible = false;

    // The kitchen camera's look, and the highlight only where the kitchen acts.
    ShopSceneTestSeam::LookIntoKitchen(scene, true);
    // The selected picture lies at the same corner as the kitchen's grey square would.
    EXPECT_EQ(Squares(Rendered(*radial), radial->KitchenSelectPicture()), kitchen);
    driver.PointAt(X(80.0f), Y(150.0f));  // over the kitchen button
    // The mouse call is what records that the pointer is over the kitchen; Render then draws the
    // highlight from that.
    radial->OnMouse(Mouse(), 1, 0, 0, 0, 0);
    const std::vector<Drawn> hovered = Rendered(*radial);
    ASSERT_EQ(Squares(hovered, radial->KitchenHighlightPicture()), kitchen);
    // The top byte of a vertex colour is its alpha, so the highlight is drawn at 192 of 255.
    EXPECT_EQ(Of(hovered, radial->KitchenHighlightPicture())[0].vertices[0].colour >> 24, 192u);
    shop->SetLevel(2);
    // The pointer has not moved. The highlight goes because the kitchen button no longer acts at
    // level 2.
    EXPECT_TRUE(Squares(Rendered(*radial), radial->KitchenHighlightPicture()).empty());
    shop->SetLevel(3);

    // No squares during a tutorial, nothing over the open contacts book.
    FakeGame_Setup().tutorialRunning = true;
    // Level 1 would normally bring the kitchen's square, as the check after the tutorial flag is
    // cleared confirms. The empty result is therefore the tutorial's doing.
    shop->SetLevel(1);
    EXPECT_TRUE(Squares(Rendered(*radial), radial->GreyPicture()).empty());
    FakeGame_Setup().tutorialRunning = false;
    EXPECT_FALSE(Squares(Rendered(*radial), radial->GreyPicture()).empty());
    SKCityTestSeam::GiveContactsBook(*city);
    SKBlackBookTestSeam::StandAtNode(*city->BlackBook(), SKBlackBook::kPage);
    EXPECT_TRUE(Rendered(*radial).empty());
}

// The first case toggles, and each of the others changes one condition from it. The button's sound
// and the closing of the context menu come in every case, so a refused toggle still counts as a
// press.
TEST_F(RadialTest, TheKitchenButtonTogglesTheCameraOnlyOverAVisibleShopFreeToChange) {
    const struct {
        const char* name;
        bool viewVisible, camera, miniGame, inCity, toggles;
    } cases[] = {
        {"the shop shown", true, true, false, false, true},
        {"the shop hidden", false, true, false, false, false},
        {"no camera yet", true, false, false, false, false},
        {"a mini-game pending", true, true, true, false, false},
        {"over the city", true, true, false, true, false},
    };
    shop_test::TestShopScene& scene = ShopWithGirl();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLog_Clear();
        sound.played.clear();
        // Puts the camera back on the shop floor, so that a kitchen shown afterwards can only come
        // from this press and not from an earlier case.
        ShopSceneTestSeam::LookIntoKitchen(scene, false);
        scene.Cameras().Show(c.camera ? hud->Camera() : nullptr);
        view->visible = c.viewVisible;
        // Any marker other than zero counts as a pending mini-game.
        GameServices_Setup().shopMiniGameMarker = c.miniGame ? 1 : 0;
        city->visible = c.inCity;
        ASSERT_TRUE(test::PageDriver::Fire(*radial, "kitchen"));
        EXPECT_EQ(scene.Cameras().KitchenShown(), c.toggles);
        EXPECT_TRUE(Logged("ContextMenu Close"));
        EXPECT_EQ(Played(RadialMenu::kClickSound), 1);
    }
    // In the city the kitchen's square takes the click.
    FakeLog_Clear();
    // The last case left the city visible. Fire closed the context menu there, but a real click
    // meets the square first and never gets that far.
    ASSERT_TRUE(driver.Click(*radial, "kitchen-btn"));
    EXPECT_FALSE(Logged("ContextMenu Close"));
}

// The city comes before the shop: once it is visible the shop's camera no longer steps, even with
// the shop's view visible too.
TEST_F(RadialTest, TheCameraButtonStepsTheShownShopAndRefocusesTheActiveCity) {
    shop_test::TestShopScene& scene = ShopWithGirl();
    ASSERT_TRUE(test::PageDriver::Fire(*radial, "camera"));
    EXPECT_EQ(scene.cameraSwitches, 1);
    EXPECT_TRUE(Logged("Tutorial Notify ShopCameraTab"));
    EXPECT_EQ(Played(RadialMenu::kCameraClickSound), 1);

    // With neither the shop nor the city on show there is nothing to step, so the count stays at 1
    // and the tutorial gets no report.
    view->visible = false;
    FakeLog_Clear();
    test::PageDriver::Fire(*radial, "camera");
    EXPECT_EQ(scene.cameraSwitches, 1);
    EXPECT_FALSE(Logged("Tutorial Notify ShopCameraTab"));

    view->visible = true;
    city->visible = true;
    for (const bool active : {false, true}) {
        FakeLog_Clear();
        city->active = active;
        test::PageDriver::Fire(*radial, "camera");
        // The hidden help is the sign that the city took the press, and it appears only while the
        // city is active. The context menu closes either way.
        EXPECT_EQ(Logged("Help Hide"), active);
        EXPECT_EQ(scene.cameraSwitches, 1);
        EXPECT_TRUE(Logged("ContextMenu Close"));
    }
}

// The lock needs both the tutorial game type and scenario 0. The reports depend on both as well:
// scenario 1 reports in the tutorial but not in the campaign.
TEST_F(RadialTest, TheNavigationTutorialShutsTheOrganiserAndCityAndTutorialsHearTheOrganiser) {
    app->screens->AddChild(new TutorialScreen());
    ShopAt(1, 0);
    const struct {
        int type, scenario;
        bool opens;
        const char* report;
    } cases[] = {
        {GameType::Tutorial, 0, false, nullptr},
        {GameType::Tutorial, 1, true, "Tutorial Notify ClickPDA"},
        {GameType::Tutorial, 2, true, "Tutorial Notify SelectRadialMenu"},
        {GameType::Tutorial, 3, true, nullptr},
        {GameType::Campaign, 1, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.scenario));
        SetGame(c.type, c.scenario);
        // Without this the Organiser mode left by one case would make the next one pass even if
        // its button did nothing.
        LeaveMode();
        FakeLog_Clear();
        ASSERT_TRUE(test::PageDriver::Fire(*radial, "pda"));
        EXPECT_EQ(Mode(), c.opens ? GameMode::Organiser : GameMode::Title);
        // The count makes sure that a case which reports does so once, and that no other report
        // slips in beside the expected one.
        EXPECT_EQ(int(LinesOf("Tutorial Notify").size()), c.report ? 1 : 0);
        if (c.report) {
            EXPECT_TRUE(Logged(c.report));
        }
        // The city button is shut by the same lock (from the city, to the shop).
        LeaveMode();
        // With the city visible the button leads to the shop, so an open button is recognised by
        // the Shop mode.
        city->visible = true;
        ASSERT_TRUE(test::PageDriver::Fire(*radial, "city"));
        EXPECT_EQ(Mode(), c.opens ? GameMode::Shop : GameMode::Title);
        city->visible = false;
    }
}

TEST_F(RadialTest, TheCityButtonGoesBetweenTheCityAndTheShopAndShowsTheContactsBookInTheCity) {
    OpenShop(1);
    // The contacts book comes with the loaded city, which the fixture leaves unloaded.
    LoadSeattle();
    ASSERT_NE(city->BlackBook(), nullptr);
    // The same button is fired twice and picks its direction from what is on show: first to the
    // city, where the book appears, then back to the shop, where it is hidden.
    ASSERT_TRUE(test::PageDriver::Fire(*radial, "city"));
    EXPECT_EQ(Mode(), GameMode::City);
    EXPECT_TRUE(city->visible);
    EXPECT_TRUE(city->BlackBook()->visible);
    EXPECT_TRUE(Logged("Tutorial Notify ClickCityShop"));
    FakeLog_Clear();
    ASSERT_TRUE(test::PageDriver::Fire(*radial, "city"));
    EXPECT_EQ(Mode(), GameMode::Shop);
    EXPECT_FALSE(city->BlackBook()->visible);
    // The tutorial is told about the way to the city but not the way back. The log was cleared in
    // between, so the first report cannot be mistaken for a second.
    EXPECT_FALSE(Logged("Tutorial Notify ClickCityShop"));
}

TEST_F(RadialTest, TheOptionsButtonOpensTheInGameIndexThoughNoKeyWasPressed) {
    auto* menu = new InGameMenu();
    ASSERT_TRUE(menu->Init());
    app->screens->AddChild(menu);
    menu->active = true;
    // A real click, to show that no square covers this button even though there is no shop.
    ASSERT_TRUE(driver.Click(*radial, "options-btn"));
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::Index);
    EXPECT_TRUE(menu->visible);
    EXPECT_TRUE(Logged("ContextMenu Close"));
    // Closes the menu's pages again, so that the test does not end with the index open.
    menu->GoToState(InGameMenu::StackPop::All);
}

// The rows are one sequence, not separate cases: the mode and the display's state carry over. H
// turns the display on and then off, and P's Organiser mode is still there for K, until V leads to
// the shop. P with Ctrl is taken but opens nothing, so the key goes no further.
TEST_F(RadialTest, HPAndVRunTheirButtonsOnPressesAndCtrlPOpensNothing) {
    OpenShop(1);
    // H runs the display button, which acts only on an active display. The shop has no girl, so
    // that button is under a grey square here; the key works all the same, as the squares stop
    // only the mouse.
    hud->active = true;
    // V from the city goes to the shop.
    const struct {
        int key;
        bool down, ctrl, consumed;
        int mode;
        bool hudShown;
        bool cityShown;
    } cases[] = {
        {KeyCode::H, true, false, true, 0, true, false},
        {KeyCode::H, false, false, false, 0, true, false},
        {KeyCode::H, true, false, true, 0, false, false},
        {KeyCode::P, true, true, true, 0, false, false},
        {KeyCode::P, false, false, false, 0, false, false},
        {KeyCode::P, true, false, true, GameMode::Organiser, false, false},
        {KeyCode::K, true, false, false, GameMode::Organiser, false, false},
        {KeyCode::V, false, false, false, GameMode::Organiser, false, true},
        {KeyCode::V, true, false, true, GameMode::Shop, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.down ? " down" : " up") + (c.ctrl ? " ctrl" : ""));
        city->visible = c.cityShown;
        // Ctrl is held on the real keyboard device before the call, because OnKey is given the
        // device and the letter, with no separate sign for Ctrl.
        if (c.ctrl) driver.KeyDown(KeyCode::LeftCtrl);
        EXPECT_EQ(radial->OnKey(input.GetKeyboard(), c.key, c.down), c.consumed);
        if (c.ctrl) driver.KeyUp(KeyCode::LeftCtrl);
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(hud->ShowRequested(), c.hudShown);
    }
}

// As in a game: the shop mode's screens under the in-game menu, the keys
// from the keyboard, the frames from the screen manager.
TEST_F(RadialTest, InTheShopModeHShowsTheDisplayEscapeHidesItAndPOpensTheOrganiser) {
    ShopWithGirl();
    auto* menu = new InGameMenu();
    ASSERT_TRUE(menu->Init());
    app->screens->AddChild(menu);
    menu->active = true;
    app->screens->SetMode(GameMode::Shop);
    // Setting the mode is what switches the two screens on here; the other tests set these flags
    // by hand.
    ASSERT_TRUE(hud->active && hud->visible && radial->active && radial->visible);

    driver.Key(KeyCode::H);
    EXPECT_TRUE(hud->ShowRequested());
    // A quarter of a second at 512 units a second gives 128. The next one reaches 255, where the
    // display has something to draw.
    app->screens->Update(0.25f);
    EXPECT_FLOAT_EQ(hud->Alpha(), 128.0f);
    app->screens->Update(0.25f);
    EXPECT_FALSE(Rendered(*hud).empty());

    driver.Key(KeyCode::Escape);
    EXPECT_FALSE(hud->ShowRequested());
    // The menu is active and could have taken Escape, but the shown display comes first.
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::Closed);
    // Half a second is worth 256 units, so the fade out from 255 is complete.
    app->screens->Update(0.5f);
    EXPECT_EQ(hud->Alpha(), 0.0f);

    driver.Key(KeyCode::P);
    EXPECT_EQ(Mode(), GameMode::Organiser);
    // Both belong to the shop's mode, so changing to the organiser switches them off.
    EXPECT_FALSE(hud->active || radial->active);
}

// An inactive display turns the press down silently: no request and no click sound. The request is
// still off when the active case runs, so one press turns it on and the last press below turns it
// off again.
TEST_F(RadialTest, TheDisplayButtonTogglesTheDisplayOnlyWhileItIsActive) {
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active);
        hud->active = active;
        sound.played.clear();
        ASSERT_TRUE(test::PageDriver::Fire(*radial, "hud"));
        EXPECT_EQ(hud->ShowRequested(), active);
        EXPECT_EQ(Played(RadialMenu::kClickSound), active ? 1 : 0);
    }
    test::PageDriver::Fire(*radial, "hud");
    EXPECT_FALSE(hud->ShowRequested());
}

// The corner starts at 620 and 420 times the interface scale. At 1.28 that is 793.6 and 537.6, so
// the two outside cases point at x 792 and y 536.
TEST_F(RadialTest, CtrlLeftInTheCornerShowsTheTopicAndHidesTheMenu) {
    const float s = GetUiScale();
    const struct {
        const char* name;
        int x, y;
        bool ctrl;
        bool opens;
    } cases[] = {
        {"in the corner", 900, 700, true, true},
        {"left of it", int(620 * s) - 1, 700, true, false},
        {"above it", 900, int(420 * s) - 1, true, false},
        {"without Ctrl", 900, 700, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLog_Clear();
        // Opening the topic hides the menu, so it has to be shown again before each case.
        radial->SetShown(true);
        if (c.ctrl) driver.KeyDown(KeyCode::LeftCtrl);
        driver.PointAt(c.x, c.y);
        const bool consumed = radial->OnMouse(Mouse(), 0, 0, 0, 1, 0);
        if (c.ctrl) driver.KeyUp(KeyCode::LeftCtrl);
        EXPECT_EQ(Logged("Help ShowTopic radialmenu  "), c.opens);
        EXPECT_EQ(!radial->shown, c.opens);
        // Whether a press is taken is checked only when it opens the topic. In the other cases it
        // may still land on the page, so nothing is claimed about it.
        if (c.opens) {
            EXPECT_TRUE(consumed);
        }
    }
}

// Sounds are not cleared between moves, so the counts add up: 1 on coming over the button, still 1
// while moving about on it and off it, 2 on coming back. The last two moves find the right border:
// 110 is still on the button, 111 is not.
TEST_F(RadialTest, TheKitchenSoundsOnceAsThePointerComesOverIt) {
    const std::string rollOver = RadialMenu::kKitchenRollOverSound;
    const struct {
        float x, y;
        int played;
        bool hover;
    } moves[] = {
        {80.0f, 150.0f, 1, true},   {90.0f, 160.0f, 1, true}, {100.0f, 170.0f, 1, true},
        {60.0f, 120.0f, 1, false},  {80.0f, 150.0f, 2, true}, {110.0f, 181.0f, 2, true},
        {111.0f, 181.0f, 2, false},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.x) + ", " + std::to_string(m.y));
        driver.PointAt(X(m.x), Y(m.y));
        radial->OnMouse(Mouse(), 1, 0, 0, 0, 0);
        EXPECT_EQ(Played(rollOver), m.played);
        EXPECT_EQ(radial->KitchenHovered(), m.hover);
    }
}

// The whole list of sounds is compared, so a second sound fails as well as a wrong one. The empty
// log and mode 0 show that no button's action ran along with the label.
TEST_F(RadialTest, EachTooltipLabelPlaysTheRollOverAndNothingElse) {
    for (const char* label : {"TKitchen Camera", "TMove Camera", "TPDA", "TCity / Shop view",
                              "TOptions / Settings", "THead Up Display"}) {
        SCOPED_TRACE(label);
        sound.played.clear();
        FakeLog_Clear();
        ASSERT_TRUE(test::PageDriver::Fire(*radial, label));
        EXPECT_EQ(sound.played,
                  std::vector<std::string>{"Druvo/Button Events/Radial Menu/Roll Over"});
        EXPECT_TRUE(FakeLog_Lines().empty());
        EXPECT_EQ(Mode(), 0);
    }
}

TEST_F(RadialTest, WithoutItsAnimationTheMenuDoesNotStart) {
    // The loaded file stays cached while a page holds it.
    radial->Cleanup();
    // The file is hidden only after the fixture's menu has let go of it, and a new menu is used so
    // that Init has to read the file from disk and fail.
    HideData(OnDisk(RadialMenu::kAnimation));
    RadialMenu missing;
    EXPECT_FALSE(missing.Init());
}

}  // namespace
}  // namespace overlay_test
