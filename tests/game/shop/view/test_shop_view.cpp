/*
 * Checks the shop view as a screen: its id and link to its shop, the sounds that follow showing
 * and hiding, and which of several views run their updates in each game mode. The views come from
 * the fixture's MakeView, from the service factory, or from loading a save. A counter in the shop
 * process is shared by the views, and the tests read it to tell how many updates ran. The save
 * tests write a built game into slot 0, load it through the game's own code and then look at the
 * shops and views that result. Where a test lends the application a local input or screen manager,
 * it takes the pointer back through a scope guard.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/input_manager.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_instance.h"
#include "framework/app/streamed_sound.h"
#include "game/fakes/fake_game.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/save_game.h"
#include "game/model/shop.h"
#include "game/model/shop_site.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/path.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/platform/dinput/sdl_events.h"
#include "tests/support/save_golden.h"

namespace shop_test {
namespace {

// A sound that can be opened, so that a null result in the tests below has another cause than the
// name.
constexpr char kBeep[] = "MenuSounds/SelectedBeep";

// Puts the bytes where the game itself looks for the slot, making the folder if needed. Binary
// mode keeps the bytes unchanged, and the stream closes on return, so a load that follows reads a
// complete file.
void WriteSlot(int slot, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = win32::ResolvePath(SaveSlotPath(slot).c_str());
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(ShopViewTest, TheFactoryMakesARealViewWithTheScreenIdOfItsIndex) {
    ShopView* view = MakeView(2, 1, false);
    ASSERT_NE(view, nullptr);
    // The ids of shop views start at 0x2000 and the index is added, so index 2 gives 0x2002.
    EXPECT_EQ(view->GetID(), 0x2002);
    EXPECT_EQ(view->GetScene(), static_cast<ShopSimulation*>(view));
    EXPECT_EQ(ShopAt(1, 2).GetViewIndex(), 2);
    views.clear();  // the shop forgets a deleted view
    EXPECT_EQ(ShopAt(1, 2).GetView(), nullptr);
}

// Sites 4 and 5 share the industrial ambience; other numbers have none.
TEST_F(ShopViewTest, ShowingPlaysTheAmbienceOfTheSiteNumberAndHidingStopsIt) {
    StartSound();
    const struct {
        int site;
        // Sites 0 and 6 lie on either side of the numbers that have an ambience; an empty name
        // stands for none.
        const char* name;
    } cases[] = {{0, ""},
                 {1, "Druvo/Seattle/Ambience/Business"},
                 {2, "Druvo/Seattle/Ambience/Residential"},
                 {3, "Druvo/Seattle/Ambience/Harbour"},
                 {4, "Druvo/Seattle/Ambience/Industrial"},
                 {5, "Druvo/Seattle/Ambience/Industrial"},
                 {6, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        EXPECT_EQ(ShopView::AmbienceName(c.site), c.name);
        Shop shop(c.site, u"Test Shop", 250);  // a new shop on that site, with its view
        // Declared after the shop, so the view is destroyed first, while the shop it refers to
        // still exists.
        std::unique_ptr<ShopView> view(static_cast<ShopView*>(services.makeShopView(&shop, 0)));
        ASSERT_NE(view, nullptr);
        shop.SetView(view.get());
        ASSERT_TRUE(view->Init());
        view->SetShown(true);
        // Showing a view without an ambience must open no sound at all, so there is nothing
        // further to check for it.
        if (*c.name == '\0') {
            EXPECT_EQ(view->Ambience(), nullptr);
            continue;
        }
        ASSERT_NE(view->Ambience(), nullptr);
        EXPECT_STREQ(view->Ambience()->GetName(), c.name);
        EXPECT_FLOAT_EQ(view->Ambience()->GetVolume(), 0.25f);
        EXPECT_TRUE(view->Ambience()->IsPlaying());
        view->SetShown(false);
        EXPECT_FALSE(view->Ambience()->IsPlaying());
        view->SetShown(true);
        EXPECT_TRUE(view->Ambience()->IsPlaying());
        view->Unload(false);  // the next site opens its own
        EXPECT_EQ(view->Ambience(), nullptr);
    }
}

// Hiding twice (a mode change hides every view again) keeps the volumes
// the first hide saved.
TEST_F(ShopViewTest, HidingMutesTheSceneSoundsAndShowingRestoresThem) {
    StartSound();
    ShopView* view = MakeView(0, 1, false);
    const RwVec3 at{1.0f, 2.0f, 3.0f};
    // The sound is only queued here; an Update() of a shown view starts it, which is why the test
    // looks at IsPlaying() after updates.
    SoundInstance* loop = view->PlaySound3D(kBeep, &at, 10.0f, 100.0f, 1);
    ASSERT_NE(loop, nullptr);
    loop->SetVolume(0.5f);
    view->SetShown(false);
    // If this second hide saved volumes again it would save the muted 0, and showing would bring
    // back 0 instead of 0.5.
    view->SetShown(false);
    EXPECT_FLOAT_EQ(loop->GetVolume(), 0.0f);
    // The murmur may be absent, which counts as silent.
    EXPECT_FLOAT_EQ(view->Sounds().Murmur() ? view->Sounds().Murmur()->GetVolume() : 0.0f, 0.0f);
    view->Update(0.0f);
    EXPECT_FALSE(loop->IsPlaying()) << "pending until shown";
    view->SetShown(true);
    EXPECT_FLOAT_EQ(loop->GetVolume(), 0.5f);
    if (view->Sounds().Murmur()) {
        EXPECT_FLOAT_EQ(view->Sounds().Murmur()->GetVolume(), 1.0f);
    }
    view->Update(0.0f);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(view->Sounds().Playing().back().pending, 0);
    // A stopped sound is released at the next update.
    loop->Stop();
    view->Update(0.0f);
    EXPECT_TRUE(view->Sounds().Playing().empty());
}

// Both refusals return null and leave no entry behind in the list of playing sounds.
TEST_F(ShopViewTest, NoPositionalSoundWhileAShopMiniGameRuns) {
    StartSound();
    ShopView* view = MakeView(0, 1, false);
    const RwVec3 at{};
    char host = 0;  // only its being set matters
    GetShopProcess().runningHost = reinterpret_cast<MiniGameHost*>(&host);
    EXPECT_EQ(view->PlaySound3D(kBeep, &at, 1.0f, 2.0f, 0), nullptr);
    // Cleared first, so that the next null is owed to the unknown name and not to the mini-game.
    GetShopProcess().runningHost = nullptr;
    EXPECT_EQ(view->PlaySound3D("No/Such/Sound", &at, 1.0f, 2.0f, 0), nullptr);
    EXPECT_TRUE(view->Sounds().Playing().empty());
}

// Four owned shops under the real screen manager: which views are active
// and visible in each mode, and which run their updates.
TEST_F(ShopViewTest, ModesSwitchTheFourViewsAndOnlyActiveOnesRun) {
    ScreenManager manager;
    ShopView* shops[4];
    for (int i = 0; i < 4; ++i) {
        shops[i] = MakeView(i, 1, false);
        manager.AddChild(shops[i]);
    }
    // The id of index 1; in shop mode the view with this id is the one shown.
    FakeGame_Setup().currentShopView = 0x2001;
    struct Case {
        int mode;
        bool active;
        int visible;  // the index of the visible view, -1 none
    };
    // Shop mode comes twice, the second time from a mode that had switched all four views off, so
    // the views must come back to the same state.
    const Case cases[] = {{GameMode::Shop, true, 1},
                          {GameMode::City, true, -1},
                          {GameMode::Title, false, -1},
                          {GameMode::Shop, true, 1},
                          {GameMode::CountryMap, false, -1}};
    ShopProcess& process = GetShopProcess();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const uint32_t before = process.updateCounter;
        manager.SetMode(c.mode);
        // Activation runs one update of dt 0 in each view it switches on.
        EXPECT_GE(process.updateCounter, before);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shops[i]->active, c.active) << i;
            EXPECT_EQ(shops[i]->visible, i == c.visible) << i;
            EXPECT_EQ(shops[i]->shown, i == c.visible) << i;
        }
        // Taken after the mode change, so that the updates run on activation are not counted with
        // the frames.
        const uint32_t counted = process.updateCounter;
        for (int frame = 0; frame < 4; ++frame) manager.Update(0.1f);
        // The visible view every frame; each hidden one once in four.
        const uint32_t expected = !c.active ? 0u : c.visible >= 0 ? 7u : 4u;
        EXPECT_EQ(process.updateCounter - counted, expected);
    }
    // The fixture holds the views and they outlive this local manager, so they are taken out of it
    // before it goes.
    for (ShopView* view : shops) manager.RemoveChild(view);
}

TEST_F(ShopViewTest, OneUpdateIn256OverAllViewsSetsUpdateTick) {
    ShopView* a = MakeView(0, 1, false);
    ShopView* b = MakeView(1, 1, false);
    int ticks = 0;
    for (int i = 0; i < 512; ++i) {
        // The odd steps, and so the 256th and the 512th update, fall to the first view.
        ShopView* view = i % 2 ? a : b;
        view->Update(0.0f);
        ticks += view->IsUpdateTick();
    }
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(GetShopProcess().updateCounter, 512u);
    // Each view keeps the answer of its own last update. With a counter for each view, both would
    // reach their 256th at the end and the sum would be 2, so this check is what proves that the
    // count is shared.
    EXPECT_EQ(a->IsUpdateTick() + b->IsUpdateTick(), 1) << "the view of the 512th update";
}

TEST_F(ShopViewTest, ActivationUpdatesOnceAndDeactivationHides) {
    ShopView* view = MakeView(0, 1, false);
    view->SetShown(true);
    InputManager input{&window};
    ASSERT_TRUE(input.SetEnabled(true));
    app->input = &input;
    // The application forgets the input and the cursor, whatever fails below.
    const std::unique_ptr<MainFramework, void (*)(MainFramework*)> forget(
        app, [](MainFramework* a) {
            a->input = nullptr;
            a->SetCursorTexture(nullptr);
        });
    // The event goes the whole way: delivered to the device, read by the input manager's update,
    // then seen by the view as a held button, which starts the turning.
    dinput::DirectInput_Deliver(dinput_test::ButtonEvent(SDL_BUTTON_RIGHT, true));
    input.Update(0.016f);
    view->OnMouse(input.GetMouse(), 0, 0, 0, 0, 0);
    ASSERT_TRUE(view->IsRotating()) << "the right button turns the camera";
    EXPECT_TRUE(view->OnActivate(true));
    // Neither showing the view nor the mouse call counted as an update, so the 1 is the
    // activation's own.
    EXPECT_EQ(GetShopProcess().updateCounter, 1u);
    EXPECT_TRUE(view->OnActivate(false));
    EXPECT_FALSE(view->shown);
    // A turn in progress ends with deactivation even though the button was never released.
    EXPECT_FALSE(view->IsRotating());
    EXPECT_EQ(GetShopProcess().updateCounter, 1u);
}

TEST_F(ShopViewTest, ASavedShopLoadsIntoARealViewAndKeyOneEntersIt) {
    ScreenManager manager;
    // The manager has to be in place before the load, since loading adds the shop's view to it.
    app->screens = &manager;
    // The application forgets both before they go, whatever fails below.
    const std::unique_ptr<MainFramework, void (*)(MainFramework*)> forget(app,
                                                                          [](MainFramework* a) {
                                                                              a->input = nullptr;
                                                                              a->screens = nullptr;
                                                                          });
    InputManager input{&window};
    ASSERT_TRUE(input.SetEnabled(true));
    app->input = &input;
    test::GoldenGame game;
    // The offered ids are copied from the running company, so the save offers the same people as
    // the game it is loaded into.
    game.offeredGirls = GetGame().company->GetAvailableGirlIds();
    game.offeredStaff = GetGame().company->GetAvailableStaffIds();
    game.shops[0] = test::GoldenShop{};
    game.shops[0].level = 1;
    WriteSlot(0, test::GoldenSaveBytes(game));
    ASSERT_EQ(LoadGame(0), SaveResult::Ok);
    ShopSite& site = *GetGame().company->GetCity()->GetSites()[0];
    ASSERT_NE(site.GetShop(), nullptr);
    // The dynamic cast makes sure that the load built a real view and not some other scene.
    auto* view = dynamic_cast<ShopView*>(site.GetShop()->GetView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetID(), 0x2000);
    EXPECT_EQ(view->Level(), 1);
    EXPECT_NE(view->World(), nullptr);
    EXPECT_NE(manager.FindChild(0x2000), nullptr);
    dinput::DirectInput_Deliver(dinput_test::KeyEvent(SDL_SCANCODE_1, true));
    input.Update(0.016f);
    // Hotkeys act on the state from the last input update, so the key is delivered and read before
    // this call.
    app->HandleHotkeys();
    EXPECT_EQ(manager.GetMode(), GameMode::Shop);
    EXPECT_TRUE(view->active);
    EXPECT_TRUE(view->visible);
    EXPECT_TRUE(view->shown);
    // The shop is deleted while the screen manager that got its view still exists.
    DeleteSiteShop(site);
}

// Loading a scene closes its shop; the loaded game opens the shops it gives
// staff, after their scenes are loaded.
TEST_F(ShopViewTest, ALoadedShopWithStaffOpensAndOneWithoutStaysClosed) {
    ScreenManager manager;
    app->screens = &manager;
    const std::unique_ptr<MainFramework, void (*)(MainFramework*)> forget(
        app, [](MainFramework* a) { a->screens = nullptr; });
    constexpr int32_t kGirl = 0;
    test::GoldenGame game;
    // Girl 0 is about to be hired, so she is left out of the offered list and appears in the save
    // just once.
    for (const int32_t id : GetGame().company->GetAvailableGirlIds())
        if (id != kGirl) game.offeredGirls.push_back(id);
    game.offeredStaff = GetGame().company->GetAvailableStaffIds();
    test::GoldenGirl girl;
    girl.id = kGirl;
    girl.duty = 0;
    game.hiredGirls = {girl};
    game.shops[0].girls = {kGirl};
    // The shop at site 0 has the first view, so this one gets an index of its own.
    game.shops[2].viewIndex = 1;
    WriteSlot(0, test::GoldenSaveBytes(game));
    ASSERT_EQ(LoadGame(0), SaveResult::Ok);
    CityDef& city = *GetGame().company->GetCity();
    const Shop* staffed = city.GetSites()[0]->GetShop();
    const Shop* empty = city.GetSites()[2]->GetShop();
    ASSERT_NE(staffed, nullptr);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(staffed->GetView(), nullptr);
    // The girl must have arrived in the scene as a worker, not merely in the shop's record; the
    // opening depends on staff being there.
    EXPECT_NE(static_cast<ShopView*>(staffed->GetView())->FindWorker(kGirl), nullptr);
    EXPECT_FALSE(staffed->IsClosed());
    EXPECT_TRUE(empty->IsClosed());
    DeleteSiteShop(*city.GetSites()[0]);
    DeleteSiteShop(*city.GetSites()[2]);
}

// A game saved with a girl at the shop's first counter and loaded over the
// running one: the shop is open again, she serves there and customers come.
TEST_F(ShopViewTest, AStaffedShopSavedAndLoadedTakesCustomers) {
    ScreenManager manager;
    app->screens = &manager;
    const std::unique_ptr<MainFramework, void (*)(MainFramework*)> forget(
        app, [](MainFramework* a) { a->screens = nullptr; });
    test::GoldenGame game;
    game.offeredGirls = GetGame().company->GetAvailableGirlIds();
    game.offeredStaff = GetGame().company->GetAvailableStaffIds();
    game.shops[0] = test::GoldenShop{};
    game.shops[0].girls = {0};
    game.hiredGirls = {test::GoldenGirl{}};
    game.hiredGirls[0].duty = 0;
    WriteSlot(0, test::GoldenSaveBytes(game));
    CreateGameSession();
    // The first load brings in the built game, the save then rewrites the slot with the game's own
    // writer, and the second load reads that over the running game. A loss in either direction
    // shows in the checks below.
    ASSERT_EQ(LoadGame(0), SaveResult::Ok);
    ASSERT_EQ(SaveGame(0), SaveResult::Ok);
    ASSERT_EQ(LoadGame(0), SaveResult::Ok);
    ShopSite& site = *GetGame().company->GetCity()->GetSites()[0];
    auto* view = dynamic_cast<ShopView*>(site.GetShop()->GetView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(site.GetShop()->IsClosed());
    ASSERT_EQ(view->Staff().Girls().size(), 1u);
    // She must stand at the first counter itself; being on the staff list would not be enough to
    // serve there.
    EXPECT_EQ(view->Grids().Points().at(0)->Girl(), view->Staff().Girls()[0]);
    // A game hour at the fastest speed.
    constexpr float kFrame = 1.0f / 30.0f;
    GameSession& session = *GetGame().session;
    session.SetSpeed(2);
    // At most 600 frames of 1/30 s, which is 20 real seconds; the loop stops as soon as the first
    // customer is in the list.
    for (int frame = 0; frame < 600 && view->Customers().All().empty(); ++frame) {
        session.Update(kFrame);
        view->Tick(kFrame);
    }
    EXPECT_FALSE(view->Customers().All().empty());
    // The shop goes first, while the session it ran under still exists.
    DeleteSiteShop(site);
    DestroyGameSession();
}

}  // namespace
}  // namespace shop_test
