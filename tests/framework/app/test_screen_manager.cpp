/*
 * Checks how the screen manager switches, orders, updates and deletes screens as the game mode
 * changes. The fixture fills a real ScreenManager with fake screens made through the game hooks,
 * and the fakes write their updates, switches and deletions to a shared log, which the tests
 * compare with what they expect. Shop views are added by the tests that need them, and their ids
 * are also put in the fake game's list for the city. The last tests have screens delete others,
 * change the mode or call Update again while the manager is walking over them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/screen.h"
#include "framework/app/screen_manager.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_screen.h"
#include "game/fakes/shop_view.h"

namespace app_test {
namespace {

// The order in which SetUp adds them. The popup queue comes first here, so finding it last after a
// mode change shows that the change moved it.
constexpr int kEveryScreen[] = {
    ScreenId::PopupQueue,   ScreenId::ContextMenu, ScreenId::Story,          ScreenId::Newspaper,
    ScreenId::CityView,     ScreenId::CityIcons,   ScreenId::Organiser,      ScreenId::Title,
    ScreenId::CountryMap,   ScreenId::RadialMenu,  ScreenId::HeadsUpDisplay, ScreenId::TimeMenu,
    ScreenId::Tutorial,     ScreenId::Help,        ScreenId::EndOfDay,       ScreenId::InGameMenu,
    ScreenId::MiniGameHost, ScreenId::Objectives};

// A screen that deletes others when it is updated, switched on or switched
// off, as a screen closing its dialogs does.
class DeletingScreen : public FakeScreen {
public:
    enum class When { Update, Activate, Deactivate };
    DeletingScreen(int id, When when) : FakeScreen(id), when_(when) {}
    // The victims go before this screen logs its own update, so their deletions come first in the
    // log.
    bool Update(float dt) override {
        if (when_ == When::Update) DeleteVictims();
        return FakeScreen::Update(dt);
    }
    bool OnActivate(bool on) override {
        // Only the switch in the chosen direction deletes; the other one is merely logged by the
        // base class.
        if (when_ == (on ? When::Activate : When::Deactivate)) DeleteVictims();
        return FakeScreen::OnActivate(on);
    }
    // Deleted directly, without RemoveChild: the manager has to cope with screens that vanish
    // while it works.
    std::vector<Screen*> victims;

private:
    void DeleteVictims() {
        for (Screen* victim : victims) delete victim;
        // Emptied so that a second update or switch does not delete the same screens again.
        victims.clear();
    }
    When when_;
};

// A screen whose update adds a screen, then changes the game mode (as the
// city's purchase adds the bought shop's view and shows it) or runs the
// screens' update again (as an ending loading screen once did).
class ReenteringScreen : public FakeScreen {
public:
    // With nested set, Update calls the manager's Update again; without it, Update changes the
    // mode to the shop.
    ReenteringScreen(int id, ScreenManager* manager, bool nested)
        : FakeScreen(id), manager_(manager), nested_(nested) {}
    bool Update(float dt) override {
        const bool first = !added_;
        // Set before the nested call, so that if the inner update did reach this screen, it would
        // not call again without end.
        if (first) added_ = manager_->AddChild(new FakeScreen(40));
        if (!nested_) manager_->SetMode(GameMode::Shop);
        // Keeps the inner call's answer: it stays false when the manager refuses to run its
        // screens twice at once.
        if (nested_ && first) nestedRan = manager_->Update(dt);
        return FakeScreen::Update(dt);
    }
    bool nestedRan = false;

private:
    ScreenManager* manager_;
    bool nested_;
    bool added_ = false;
};

class ScreenManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake game's setup is shared between tests, so the last test's shop views and flags
        // are cleared first.
        FakeGame_Setup() = {};
        hooks = FakeGame_Hooks();
        // The address of a member is handed over, so the hooks must stay in place until TearDown
        // takes them back.
        SetGameHooks(&hooks);
        uiHooks = FakeGame_AppUiHooks();
        SetAppUiHooks(&uiHooks);
        FakeLog_SetRecording(true);
        FakeLog_Clear();
        // The manager writes to this flag through the pointer, so clearColourToo is declared
        // before manager and outlives it.
        manager = std::make_unique<ScreenManager>(&clearColourToo);
        for (int id : kEveryScreen) manager->AddChild(hooks.createScreen(id));
    }
    void TearDown() override {
        // The screens are deleted while the hooks are still set and the log is still recording;
        // only then are those taken away.
        manager.reset();
        FakeLog_SetRecording(false);
        FakeLog_Clear();
        SetGameHooks(nullptr);
        SetAppUiHooks(nullptr);
    }

    // Shop views at these view indices, all of the current city.
    void AddShopViews(std::initializer_list<int> indices) {
        for (int index : indices) {
            manager->AddChild(new FakeShopScreen(index));
            // The city's list holds ids, not indices: index 2 becomes 0x2002. Both the screen and
            // the list entry are needed for a view to take part.
            FakeGame_Setup().cityShopViews.push_back(kShopViewBit + index);
        }
    }
    Screen* Find(int id) { return manager->FindChild(id); }
    // Ids from the bottom screen to the top one, so back() is the screen in front.
    std::vector<int> Order() {
        std::vector<int> ids;
        for (Screen* screen : manager->Screens()) ids.push_back(screen->GetID());
        return ids;
    }
    // How often each shop view was updated and with what, over frames of dt.
    std::map<int, std::vector<std::string>> RunFrames(std::initializer_list<float> times) {
        std::map<int, std::vector<std::string>> updates;
        for (float dt : times) {
            // Cleared every frame, so a line is counted once; afterwards the log holds the last
            // frame only.
            FakeLog_Clear();
            manager->Update(dt);
            for (const std::string& line : FakeLog_Lines()) {
                // stoi reads the id at the start and stops at the space. It throws on a line
                // without a leading number, so Update must log nothing of that kind here.
                const int id = std::stoi(line);
                // Keeps what follows the id, as in Update 0.070. A view that never ran has no
                // entry in the map at all.
                if (IsShopViewId(id) && line.find("Update") != std::string::npos)
                    updates[id].push_back(line.substr(line.find(' ') + 1));
            }
        }
        return updates;
    }

    GameHooks hooks{};
    AppUiHooks uiHooks{};
    bool clearColourToo = false;
    std::unique_ptr<ScreenManager> manager;
};

TEST_F(ScreenManagerTest, SameModeTwiceChangesNothing) {
    manager->SetMode(GameMode::Shop);
    const std::vector<int> order = Order();
    FakeLog_Clear();
    manager->SetMode(GameMode::Shop);
    // No screen is switched and nothing is reordered, so the log stays empty.
    EXPECT_TRUE(FakeLog_Lines().empty());
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(manager->GetMode(), GameMode::Shop);
}

TEST_F(ScreenManagerTest, BackReturnsToTheCityAndTheStackKeepsFour) {
    manager->SetMode(GameMode::City);
    manager->SetMode(GameMode::Organiser);
    EXPECT_TRUE(Find(ScreenId::CityView)->visible);  // the organiser covers the city
    manager->Back();
    EXPECT_EQ(manager->GetMode(), GameMode::City);
    EXPECT_TRUE(Find(ScreenId::CityView)->active);
    EXPECT_TRUE(Find(ScreenId::CityView)->visible);
    EXPECT_FALSE(Find(ScreenId::Organiser)->active);

    // With the city left from before, six modes were entered. The oldest two drop out, leaving
    // country map, city, shop and organiser, so going back gives shop, city and country map.
    for (int mode : {GameMode::Title, GameMode::CountryMap, GameMode::City, GameMode::Shop,
                     GameMode::Organiser})
        manager->SetMode(mode);
    const int expected[] = {GameMode::Shop, GameMode::City, GameMode::CountryMap};
    for (int mode : expected) {
        manager->Back();
        EXPECT_EQ(manager->GetMode(), mode);
    }
    manager->Back();  // one mode left: nothing to go back to
    EXPECT_EQ(manager->GetMode(), GameMode::CountryMap);
    EXPECT_FALSE(clearColourToo);
}

TEST_F(ScreenManagerTest, HiddenShopViewsTakeTurnsWithTheTimeOfTheirFrames) {
    // View indices 0 and 2 with 1 between them: every view gets its turn.
    AddShopViews({0, 2, 1});
    manager->SetMode(GameMode::City);
    for (int id : {0x2000, 0x2001, 0x2002}) {
        EXPECT_TRUE(Find(id)->active);
        EXPECT_FALSE(Find(id)->visible);
    }
    // Each time is double the one before, so every sum names its frames: 0.01 + 0.02 + 0.04 makes
    // 0.070, and 0.08 + 0.16 + 0.32 makes 0.560. A lost or doubly counted frame would show.
    const auto updates = RunFrames({0.01f, 0.02f, 0.04f, 0.08f, 0.16f, 0.32f});
    ASSERT_EQ(updates.size(), 3u);
    for (const auto& [id, times] : updates) EXPECT_EQ(times.size(), 2u) << id;
    // The first view's turns are frames 3 and 6, each with its three frames' time.
    EXPECT_EQ(updates.at(0x2000), (std::vector<std::string>{"Update 0.070", "Update 0.560"}));
}

TEST_F(ScreenManagerTest, ShopModeShowsTheCurrentViewAndRunsItEveryFrame) {
    AddShopViews({0, 1, 2});
    // Chosen before the mode change, which decides the view to show.
    FakeGame_Setup().currentShopView = 0x2001;
    manager->SetMode(GameMode::Shop);
    EXPECT_TRUE(Find(0x2001)->visible);
    EXPECT_TRUE(Find(0x2001)->shown);
    EXPECT_FALSE(Find(0x2000)->visible);
    EXPECT_FALSE(Find(0x2002)->shown);
    const auto updates = RunFrames({0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
    EXPECT_EQ(updates.at(0x2001).size(), 6u);
    // The visible view keeps its place in the round of three, so each hidden one still runs every
    // third frame, twice in six. A round of the two hidden views alone would give three.
    EXPECT_EQ(updates.at(0x2000).size(), 2u);
    EXPECT_EQ(updates.at(0x2002).size(), 2u);
    EXPECT_EQ(manager->FindVisibleShopView(), Find(0x2001));
}

TEST_F(ScreenManagerTest, TitleModeStopsEveryShopView) {
    AddShopViews({0, 1});
    // The city mode switches the views on first, so that there is something for the title mode to
    // stop.
    manager->SetMode(GameMode::City);
    manager->SetMode(GameMode::Title);
    for (int id : {0x2000, 0x2001}) {
        EXPECT_FALSE(Find(id)->active);
        EXPECT_FALSE(Find(id)->visible);
    }
    // An empty map means that no shop view logged an update in any of the three frames.
    EXPECT_TRUE(RunFrames({0.1f, 0.1f, 0.1f}).empty());
    EXPECT_EQ(manager->FindVisibleShopView(), nullptr);
}

TEST_F(ScreenManagerTest, ModeChangesOrderScreensAndKeepThePopupQueueOnTop) {
    manager->SetMode(GameMode::City);
    const std::vector<int> order = Order();
    // Only the top ten are compared. Those below are left out, as their order is not what this
    // test is about.
    EXPECT_EQ(std::vector<int>(order.end() - 10, order.end()),
              (std::vector<int>{8, 5, 3, 12, 15, 19, 11, 10, 4, 13}));
    EXPECT_FALSE(Find(ScreenId::Objectives)->visible);
    EXPECT_TRUE(Find(ScreenId::Objectives)->active);

    // The help screen and the in-game menu are switched on by their callers only.
    EXPECT_FALSE(Find(ScreenId::Help)->active);
    // Both flags are set by hand to the opposite of what the first mode change left or should
    // leave, so a mode change that touched them would be noticed.
    Find(ScreenId::InGameMenu)->active = true;
    Find(ScreenId::Help)->visible = true;
    FakeGame_Setup().tutorialRunning = true;
    manager->SetMode(GameMode::Shop);
    EXPECT_TRUE(Find(ScreenId::InGameMenu)->active);
    EXPECT_TRUE(Find(ScreenId::Help)->visible);
    EXPECT_FALSE(Find(ScreenId::TimeMenu)->active);
    EXPECT_FALSE(Find(ScreenId::TimeMenu)->visible);
    EXPECT_EQ(Order().back(), ScreenId::PopupQueue);

    FakeLog_Clear();
    manager->SetMode(GameMode::Story);
    EXPECT_TRUE(clearColourToo);
    // The queue is cleared before any screen is switched, so this line must come first in the log.
    EXPECT_EQ(FakeLog_Lines().front(), "ClearPopupQueue");
    EXPECT_EQ(Order().back(), ScreenId::PopupQueue);
    EXPECT_TRUE(Find(ScreenId::Story)->visible);
    EXPECT_FALSE(Find(ScreenId::CityView)->active);
}

TEST_F(ScreenManagerTest, CleanupDeactivatesFromTheTopThenDeletesEveryScreen) {
    manager->SetMode(GameMode::Title);
    // One screen logs being switched off, and that must happen before the first deletion.
    std::vector<std::string> expected = {"1 OnActivate 0"};
    const std::vector<int> order = Order();
    // Every fake logs its deletion; the popup queue is the toolkit's own.
    for (auto id = order.rbegin(); id != order.rend(); ++id)
        if (*id != ScreenId::PopupQueue) expected.push_back(std::to_string(*id) + " deleted");
    FakeLog_Clear();
    manager.reset();
    EXPECT_EQ(FakeLog_Lines(), expected);
}

TEST_F(ScreenManagerTest, AScreenDeletedByAnEarlierUpdateIsNotTouchedAndTheRestRun) {
    auto* deleter = new DeletingScreen(30, DeletingScreen::When::Update);
    auto* victim = new FakeScreen(31);
    manager->AddChild(deleter);
    manager->AddChild(victim);
    manager->AddChild(new FakeScreen(32));
    // Set directly, without OnActivate, so that every screen takes part in the update, whatever
    // the mode.
    for (Screen* screen : manager->Screens()) screen->active = true;
    // The victim comes after its deleter in the order, so the walk has yet to reach it; screen 32
    // behind it shows that the walk carries on.
    deleter->victims = {victim};
    FakeLog_Clear();
    manager->Update(0.5f);
    const std::vector<std::string>& log = FakeLog_Lines();
    const auto logged = [&](const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    };
    EXPECT_TRUE(logged("30 Update 0.500"));
    EXPECT_TRUE(logged("31 deleted"));
    EXPECT_FALSE(logged("31 Update 0.500"));
    EXPECT_TRUE(logged("32 Update 0.500"));
    // The manager no longer finds the screen although nobody called RemoveChild.
    EXPECT_EQ(Find(31), nullptr);
}

// A screen switched off by a mode change deletes a later one, a screen of the
// new mode, the in-game menu and the popup queue; a shop view switched on
// deletes the next view.
TEST_F(ScreenManagerTest, ScreensDeletedDuringAModeChangeAreNotTouched) {
    AddShopViews({0});
    auto* deleter = new DeletingScreen(30, DeletingScreen::When::Deactivate);
    auto* later = new FakeScreen(31);
    // Has a shop view's id without being a FakeShopScreen, so the mode change switches it on as
    // one of the city's views.
    auto* viewDeleter = new DeletingScreen(kShopViewBit + 1, DeletingScreen::When::Activate);
    auto* nextView = new FakeShopScreen(2);
    manager->AddChild(deleter);
    manager->AddChild(later);
    manager->AddChild(viewDeleter);
    manager->AddChild(nextView);
    // Replaces the list made by AddShopViews. It names all three views, including the one that
    // will be gone when its turn comes.
    FakeGame_Setup().cityShopViews = {kShopViewBit, kShopViewBit + 1, kShopViewBit + 2};
    // The mode change switches off only what is on, so the deleter must be active for its
    // OnActivate to run; the later screen is active so that it too would be reached.
    deleter->active = true;
    later->active = true;
    // Each of these is one the mode change could still touch after the deletion: to switch it off,
    // to switch it on, or to move it to the top.
    deleter->victims = {later, Find(ScreenId::CityIcons), Find(ScreenId::InGameMenu),
                        Find(ScreenId::PopupQueue)};
    viewDeleter->victims = {nextView};
    FakeLog_Clear();
    manager->SetMode(GameMode::City);
    EXPECT_EQ(manager->GetMode(), GameMode::City);
    for (int gone :
         {31, ScreenId::CityIcons, ScreenId::InGameMenu, ScreenId::PopupQueue, kShopViewBit + 2})
        EXPECT_EQ(Find(gone), nullptr) << gone;
    // The rest of the change is still carried out: the new mode's other screens and the remaining
    // views are switched on.
    EXPECT_TRUE(Find(ScreenId::CityView)->active);
    EXPECT_TRUE(Find(ScreenId::RadialMenu)->visible);
    EXPECT_TRUE(Find(kShopViewBit)->active);
    EXPECT_TRUE(Find(kShopViewBit + 1)->active);
}

// The frame's walk goes on over its own copy of the screens when an update
// changes the mode, and an update asked for from within it runs nothing:
// none runs twice in one walk.
TEST_F(ScreenManagerTest, AnUpdateThatChangesTheModeOrRunsTheScreensLeavesTheWalkWhole) {
    // Both cases run on one manager, so each pass starts by going back to the city and ends by
    // removing what it added.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested);
        manager->SetMode(GameMode::City);
        auto* reentering = new ReenteringScreen(30, manager.get(), nested);
        reentering->active = true;
        manager->AddChild(reentering);
        manager->AddChild(new FakeScreen(31));
        FakeLog_Clear();
        manager->Update(0.25f);
        EXPECT_EQ(manager->GetMode(), nested ? GameMode::City : GameMode::Shop);
        std::map<std::string, int> updates;
        // Counts whole lines. The inner call passes on the same time, so a screen run twice would
        // log the same line again and reach 2.
        for (const std::string& line : FakeLog_Lines())
            if (line.find(" Update ") != std::string::npos) ++updates[line];
        for (const auto& [line, count] : updates) EXPECT_EQ(count, 1) << line;
        EXPECT_EQ(updates.count("30 Update 0.250"), 1u);
        // False without nesting because it was never set, and with nesting because the inner
        // Update ran nothing.
        EXPECT_FALSE(reentering->nestedRan);
        // Screen 40 is the one added during the update. All three leave the manager and are then
        // deleted, so the next pass can use the same ids and Find cannot meet an old screen.
        for (int id : {30, 31, 40}) {
            Screen* screen = Find(id);
            manager->RemoveChild(screen);
            delete screen;
        }
    }
}

}  // namespace
}  // namespace app_test
