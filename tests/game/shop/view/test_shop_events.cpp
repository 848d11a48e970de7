// The random shop events on the generated shop: the timer, the choice and
// its conditions, the launch through the recording host.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/shop/mini_game_host.h"
#include "game/shop/shop_events.h"
#include "game/shop/shop_services.h"
#include "tests/game/shop/shop_tick_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

// Each test sets up one due event, ticks the scene and reads the outcome from the recording host,
// the log and the shared process state.
class ShopEventsTest : public ShopTickTest {
protected:
    // Only that event is left in the cycle, and the timer has run out.
    void OnlyEventLeft(int event) {
        // With every other event listed as done, the choice has a single candidate. The list then
        // holds four entries, and completing the fifth shrinks it to one, which is how the tests
        // below tell "done" from "still to come".
        process().doneEvents.clear();
        for (int other = 0; other < ShopEventId::kCount; ++other)
            if (other != event) process().doneEvents.push_back(other);
        // Marked as set so that the tick finds the expired timer below instead of arming a new
        // one.
        process().eventTimerSet = 1;
        process().eventTimer = 0.0f;
    }
    // The product's ingredients delivered and its appliances installed.
    static void Supply(Shop& shop, int id) {
        const ProductDef* product = GetProductDef(id);
        // A slot holding -1 is unused, here and in the appliance slots.
        for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
            if (product->GetIngredient(i) != -1) shop.AddStock(product->GetIngredient(i), 100);
        for (int i = 0; i < ProductDef::kFacilitySlots; ++i)
            if (product->GetRequiredFacility(i) != -1)
                shop.InstallSlot(product->GetRequiredFacility(i));
    }
    // The shop can make exactly n products: its appliances removed on the
    // first call (it holds no stock), then products are supplied in turn,
    // each skipped when a trial shop supplied the same would make more than
    // n. Supplies only add, so n rises from call to call.
    void StockProducts(int n) {
        Shop& shop = *scene->GetShop();
        if (supplied.empty()) {
            ASSERT_TRUE(shop.GetAllStock().empty());
            // After this the shop holds just what `supplied` lists, which is what lets a trial
            // shop rebuild its state.
            for (int slot = 0; slot < kShopSlots; ++slot) shop.RemoveSlot(slot);
        }
        for (int id = 0; id < GameTables::kShopProductCount && shop.CountMakeableProducts() < n;
             ++id) {
            if (std::find(supplied.begin(), supplied.end(), id) != supplied.end()) continue;
            // One product's supplies may complete others too, so the effect is measured on a copy
            // before the real shop is touched. Going from 3 to 4, for example, a product that
            // would bring the trial to 5 is passed over and the next id is tried.
            Shop trial;
            for (const int given : supplied) Supply(trial, given);
            Supply(trial, id);
            if (trial.CountMakeableProducts() > n) continue;
            Supply(shop, id);
            supplied.push_back(id);
        }
        // The loop also ends when the ids run out, so reaching n has to be checked.
        ASSERT_EQ(shop.CountMakeableProducts(), n);
    }

    // The ids supplied so far; being empty also marks the first call of StockProducts.
    std::vector<int> supplied;
};

// The bounds are in seconds: difficulty 0 has a period of 4 minutes, so its timer must lie between
// 240 and 480, and difficulty 2 between 120 and 240.
TEST_F(ShopEventsTest, TheFirstTimerTakesOneToTwoPeriodsOfTheDifficulty) {
    for (const auto& [difficulty, minutes] : {std::pair{0, 4.0f}, {1, 3.0f}, {2, 2.0f}}) {
        // The old scene goes before the process state is reset, and the difficulty is chosen
        // before the new scene loads and ticks.
        scene.reset();
        ShopProcess_Reset();
        company().ChooseForNewGame(NewGameChoice::Difficulty, difficulty);
        scene = LoadedScene(1);
        ASSERT_NE(scene, nullptr);
        // A tick of no length arms the timer without using any of it up, so the bounds hold
        // exactly.
        scene->Tick(0.0f);
        EXPECT_TRUE(process().eventTimerSet);
        EXPECT_GE(process().eventTimer, minutes * 60.0f) << difficulty;
        EXPECT_LE(process().eventTimer, 2.0f * minutes * 60.0f) << difficulty;
    }
}

TEST_F(ShopEventsTest, TheTimerCountsOnlyWhileTheShopIsOpenAndNoShopGameRuns) {
    struct Case {
        const char* what;
        bool closed;
        bool gameRunning;
        float left;
    };
    for (const Case& c : {Case{"open", false, false, 99.5f}, Case{"closed", true, false, 100.0f},
                          Case{"a game runs", false, true, 100.0f}}) {
        process().eventTimerSet = 1;
        // Far from running out, so a tick of 0.5 can only count down to 99.5 or leave 100, and no
        // event comes due.
        process().eventTimer = 100.0f;
        scene->GetShop()->SetClosed(c.closed);
        process().runningHost = c.gameRunning ? host : nullptr;
        scene->Tick(0.5f);
        EXPECT_FLOAT_EQ(process().eventTimer, c.left) << c.what;
    }
}

TEST_F(ShopEventsTest, TheFifthDoneEventStartsANewCycle) {
    for (int event : {3, 0, 4, 1}) scene->MarkEventDone(event);
    EXPECT_EQ(process().doneEvents, (std::vector<int32_t>{3, 0, 4, 1}));
    // The list is emptied first and the event added after, so event 2 already counts as done in
    // the new cycle.
    scene->MarkEventDone(2);
    EXPECT_EQ(process().doneEvents, std::vector<int32_t>{2});
}

// Each case breaks one condition and leaves the others fulfilled. The event is made due again
// every time, so a launch count that stays at 0 speaks for that condition.
TEST_F(ShopEventsTest, NoEventIsChosenOutsideTheShopModeUnderTheTutorialLockWhileClosedOrBeaming) {
    FakePatron* beamed = AddCustomer(2);
    struct Case {
        const char* what;
        int mode;
        bool locked;
        bool closed;
        Patron* beaming;
    };
    for (const Case& c : {Case{"city mode", GameMode::City, false, false, nullptr},
                          Case{"tutorial lock", GameMode::Shop, true, false, nullptr},
                          Case{"closed", GameMode::Shop, false, true, nullptr},
                          Case{"beaming", GameMode::Shop, false, false, beamed}}) {
        app->screens->SetMode(c.mode);
        GameServices_Setup().tutorialInputLocked = c.locked;
        scene->GetShop()->SetClosed(c.closed);
        ShopSceneTestSeam::UfoCapturing(*scene, c.beaming, 0.0f);
        OnlyEventLeft(ShopEventId::kPdaVirus);
        scene->Tick(0.0f);
        EXPECT_EQ(host->launches, 0) << c.what;
    }
    ShopSceneTestSeam::UfoCapturing(*scene, nullptr, 0.0f);
}

TEST_F(ShopEventsTest, ARefusedLaunchLeavesTheEventToTheNextTick) {
    OnlyEventLeft(ShopEventId::kPdaVirus);
    host->launchAnswers = {false, true};
    scene->Tick(0.0f);
    // The 5 is a number of the host's own, not the event's id: ids run from 0 to 4.
    EXPECT_TRUE(Logged("MiniGameHost Launch 5 shop 0"));
    EXPECT_EQ(process().runningHost, nullptr);
    // Still the four others: a refused launch does not mark its event as done, and the timer stays
    // expired, so the next tick tries it again.
    EXPECT_EQ(process().doneEvents.size(), 4u);
    scene->Tick(0.0f);
    EXPECT_TRUE(Logged("MiniGameHost Launch 5 shop 1"));
    EXPECT_EQ(process().runningHost, host);
    EXPECT_EQ(process().doneEvents, std::vector<int32_t>{ShopEventId::kPdaVirus});
    // The marker the game model reads is the held host.
    GameServices services = GameServices_Absent();
    Shop_FillGameServices(services);
    EXPECT_EQ(services.shopMiniGameMarker(), 1);
    // The same services object now answers 0, so the marker looks at the running host on each call
    // and keeps no copy.
    process().runningHost = nullptr;
    EXPECT_EQ(services.shopMiniGameMarker(), 0);
}

TEST_F(ShopEventsTest, AFinishedGameReArmsTheTimerAndNoEventIsTriedThatTick) {
    OnlyEventLeft(ShopEventId::kPdaVirus);
    // An expired timer and an event left over would normally lead to a launch, so a launch count
    // of 0 shows that ending the game takes the whole tick.
    process().eventTimer = -1.0f;
    process().runningHost = host;
    host->End();
    scene->Tick(0.0f);
    EXPECT_EQ(process().runningHost, nullptr);
    EXPECT_FALSE(host->HasEnded());
    // The factor is in minutes; the new timer must be at least one full period.
    EXPECT_GE(process().eventTimer, scene->Customers().EventPeriodFactor() * 60.0f);
    EXPECT_EQ(host->launches, 0);
}

// The limit is strict: 5000 is not enough and 5001 is. The first case gives 9000 to another shop
// while the scene's own has taken nothing, which shows that the shop on screen decides.
TEST_F(ShopEventsTest, RobberyNeedsTakingsOnScreenAndNoProtection) {
    Shop& onScreen = ShopAt(1, 1);
    struct Case {
        const char* what;
        int32_t takings;  // of the shop on screen
        bool anotherOnScreen;
        uint8_t protection;
        bool launched;
    };
    // A day's takings only grow: the cases rise, the scene's shop taking
    // nothing while another is on screen.
    for (const Case& c : {Case{"the takings of the shop on screen", 9000, true, 0, true},
                          Case{"takings of 5000", 5000, false, 0, false},
                          Case{"takings above 5000", 5001, false, 0, true},
                          Case{"the Don protects", 9000, false, 1, false}}) {
        host->launches = 0;
        process().runningHost = nullptr;
        Shop& viewed = c.anotherOnScreen ? onScreen : *scene->GetShop();
        model_kit::TakeTodayUpTo(viewed, c.takings);
        company().SetCurrentShop(&viewed);
        // Drops the protection a previous case may have bought.
        company().ResetDon();
        if (c.protection) company().BuyDonProtection();
        OnlyEventLeft(ShopEventId::kRobbery);
        scene->Tick(0.0f);
        // The log is not cleared between cases, so the message alone could stem from an earlier
        // one; the count, reset above, ties it to this case.
        EXPECT_EQ(host->launches == 1 && Logged("MiniGameHost Launch 2 shop 1"), c.launched)
            << c.what;
    }
}

// At level 1 the mess must exceed 1, so two decals launch the game and one does not. Duty 2 is
// upkeep, and a single worker on it, girl or general staff, is enough to prevent the launch.
TEST_F(ShopEventsTest, ZozIduziNeedsMoreMessThanTheLevelAndNoUpkeepStaff) {
    struct Case {
        const char* what;
        int mess;
        int girlDuty;
        int staffDuty;
        bool launched;
    };
    for (const Case& c :
         {Case{"two messes at level 1", 2, 0, 3, true}, Case{"one mess", 1, 0, 3, false},
          Case{"a girl on upkeep", 2, 2, 3, false}, Case{"staff on upkeep", 2, 0, 2, false}}) {
        host->launches = 0;
        process().runningHost = nullptr;
        ShopSceneTestSeam::ForgetMess(*scene);
        // The workers are added once and kept; later cases just change their duties.
        if (scene->Staff().Girls().empty()) AddGirl(1, 0);
        if (scene->Staff().General().empty()) AddStaff(200, 3);
        // Distinct keys make the number of decals equal to the mess wanted.
        for (int key = 0; key < c.mess; ++key)
            ShopSceneTestSeam::LayMessDecal(*scene, key, MessDecal{});
        scene->Staff().Girls().front()->AssignDuty(WorkerDuty(c.girlDuty));
        scene->Staff().General().front()->AssignDuty(WorkerDuty(c.staffDuty));
        OnlyEventLeft(ShopEventId::kRatSiege);
        scene->Tick(0.0f);
        EXPECT_EQ(host->launches == 1 && Logged("MiniGameHost Launch 1 shop 1"), c.launched)
            << c.what;
    }
}

TEST_F(ShopEventsTest, FoodFrenzyNeedsFourQueuedAndMoreThanFourProducts) {
    for (int i = 0; i < 4; ++i) QueueAtCounter(nullptr);
    struct Case {
        int makeable;
        bool launched;
        bool done;
    };
    // Three products or fewer than needed is not treated like four: with 3 the event is ticked off
    // without a launch, with 4 it stays in the cycle for a later tick, and with 5 it launches. The
    // counts must rise because StockProducts cannot take supplies back.
    for (const Case& c : {Case{3, false, true}, Case{4, false, false}, Case{5, true, true}}) {
        host->launches = 0;
        process().runningHost = nullptr;
        StockProducts(c.makeable);
        OnlyEventLeft(ShopEventId::kFoodFrenzy);
        scene->Tick(0.0f);
        EXPECT_EQ(host->launches, c.launched ? 1 : 0) << c.makeable;
        EXPECT_EQ(process().doneEvents.size() == 1, c.done) << c.makeable;
    }
}

TEST_F(ShopEventsTest, TheUfoEventNeedsHalfAMillion) {
    struct Case {
        const char* what;
        int32_t cash;
        bool visit;
        bool done;
    };
    for (const Case& c :
         {Case{"rich", 500000, true, true}, Case{"too poor", 499999, false, false}}) {
        // Ends the visit of the previous case, whose progress would otherwise still be above 0.
        scene->EndUfoVisit();
        model_kit::ReachCash(company(), c.cash);
        OnlyEventLeft(ShopEventId::kUfo);
        scene->Tick(0.0f);
        // This event starts a visit in the scene, so its progress is checked rather than a launch.
        // The limit includes 500000 itself.
        EXPECT_EQ(scene->Ufo().VisitProgress() > 0.0f, c.visit) << c.what;
        EXPECT_EQ(process().doneEvents.size() == 1, c.done) << c.what;
    }
}

TEST_F(ShopEventsTest, UnloadingEndsOnlyTheGameOfItsOwnShop) {
    process().runningHost = host;
    // Launched for no scene, so this unload must leave the game running and uncleaned.
    host->Launch(MiniGameHost::kChopper, nullptr);  // the game over the city
    scene->Unload(true);
    EXPECT_EQ(process().runningHost, host);
    EXPECT_EQ(host->cleanups, 0);
    // The host is still the running one from above; only the scene it was launched for differs in
    // the second half.
    ASSERT_TRUE(scene->Load(1, false));
    host->Launch(MiniGameHost::kRobbery, scene.get());
    scene->Unload(true);
    EXPECT_EQ(process().runningHost, nullptr);
    EXPECT_EQ(host->cleanups, 1);
}

}  // namespace
}  // namespace shop_test
