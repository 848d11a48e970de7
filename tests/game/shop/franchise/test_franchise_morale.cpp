// A girl's morale and second gauge over game time, and the notices her
// morale brings: the low-gauge notice once, the walk-out notice, its tick,
// the countdown and the walk-out asked of the scene.

#include <gtest/gtest.h>

#include <string>

#include "framework/app/text_table.h"
#include "game/fakes/mini_game_host.h"
#include "tests/game/shop/franchise/franchise_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/message_receiver_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {
namespace {

using FranchiseMoraleTest = FranchiseTest;

// One update of that length in that state; the state is put back first
// since the update may move on from it.
void UpdateIn(Zinnet* girl, WorkerState state, float dt) {
    WorkerTestSeam::PutInState(*girl, state);
    girl->Update(dt);
}

// Each row sets the girl up afresh, runs a single update and compares how far morale and gauge
// moved. The last row combines every cause of loss, yet expects no change because its update is
// not the frame's main one.
TEST_F(FranchiseMoraleTest, RatesRunOnlyInTheFramesOwnUpdate) {
    struct Case {
        const char* name;
        bool clothes;
        // -1 is a marker, replaced in the loop by the girl's own boldness, which is known only at
        // run time.
        int32_t exposure;  // of the clothes worn
        float gauge;
        WorkerState state;
        // Whether the update counts as the frame's own; when false, neither rate may apply.
        bool mainUpdate;
        float morale;  // change over one second
        float gaugeChange;
    };
    // The morale losses add up: nothing worn costs 0.25 a second and an empty gauge 0.5, so "both"
    // expects 0.75. The gauge falls by state instead: 0.1 a second on the move, 0.25 while
    // serving, nothing when idle.
    const Case cases[] = {
        {"comfortable", true, 0, 150.0f, WorkerState::IdleAtPost, true, 0.0f, 0.0f},
        {"nothing worn", false, 0, 150.0f, WorkerState::IdleAtPost, true, -0.25f, 0.0f},
        {"too daring", true, 1000, 150.0f, WorkerState::IdleAtPost, true, -0.25f, 0.0f},
        {"exposure equal to boldness", true, -1, 150.0f, WorkerState::IdleAtPost, true, 0.0f, 0.0f},
        {"gauge empty", true, 0, 0.0f, WorkerState::IdleAtPost, true, -0.5f, 0.0f},
        {"both", false, 0, 0.0f, WorkerState::IdleAtPost, true, -0.75f, 0.0f},
        {"walking", true, 0, 150.0f, WorkerState::WalkTask, true, 0.0f, -0.1f},
        {"to a spot", true, 0, 150.0f, WorkerState::ToSpot, true, 0.0f, -0.1f},
        {"serving", true, 0, 150.0f, WorkerState::Serve, true, 0.0f, -0.25f},
        {"a re-run", false, 0, 0.0f, WorkerState::Serve, false, 0.0f, 0.0f},
    };
    AccessoryDef* clothes = GetAccessoryDef(kMkdataDefaultClothes);
    ASSERT_NE(clothes, nullptr);
    // Stat and bonus count together, and the sum is cut to a whole number because exposure is one.
    // The row that uses it pins the limit: exposure equal to boldness costs nothing.
    const int32_t boldness = int32_t(record->stats[kStatBoldness] + record->bonuses[kStatBoldness]);
    // Marked as shown beforehand, since the rows with an empty gauge are below 20 and would
    // otherwise bring up the low-gauge notice.
    GetGame().company->NoteLowGaugeNoticeShown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record outlives the row, so the slot is emptied first; a row without clothes would
        // otherwise keep those of the row before.
        record->outfit.erase(kOutfitSlotClothes);
        if (c.clothes) record->outfit[kOutfitSlotClothes] = kMkdataDefaultClothes;
        clothes->exposure = c.exposure < 0 ? boldness : c.exposure;
        record->SetMorale(150.0f);
        record->SetSecondGauge(c.gauge);
        if (c.mainUpdate)
            MessageReceiverTestSeam::InMainUpdate(*girl);
        else
            MessageReceiverTestSeam::OutsideMainUpdate(*girl);
        // A step of one second makes the change equal the rate: "nothing worn" goes from 150 to
        // 149.75.
        UpdateIn(girl, c.state, 1.0f);
        EXPECT_FLOAT_EQ(record->morale, 150.0f + c.morale);
        EXPECT_FLOAT_EQ(record->secondGauge, c.gauge + c.gaugeChange);
    }
}

// The first gauge below 20 of any girl shows the notice, once a game.
TEST_F(FranchiseMoraleTest, TheLowGaugeNoticeIsShownOnceForAllGirls) {
    // The mark that the notice was shown is kept by the company, not by the girl, which is why a
    // second girl finds it set.
    Company& company = *GetGame().company;
    ASSERT_EQ(company.WasLowGaugeNoticeShown(), 0);
    record->SetSecondGauge(20.0f);
    Tick();
    EXPECT_FALSE(girl->Notice().active) << "20 is not below 20";
    record->SetSecondGauge(19.0f);
    Tick();
    EXPECT_TRUE(girl->Notice().active);
    EXPECT_EQ(company.WasLowGaugeNoticeShown(), 1);
    // Closes the first girl's notice, so that the last check would catch a new one.
    girl->Notice().OnTick(0);

    GirlDef* secondRecord = GetGirlDef(1);
    ASSERT_NE(secondRecord, nullptr);
    secondRecord->SetSecondGauge(5.0f);
    // She is built here rather than placed by the scene, so she is given the scene by hand and
    // needs her own update call.
    Zinnet second(secondRecord);
    ASSERT_TRUE(second.InitFromRecord(secondRecord));
    ActorTestSeam::InScene(second, scene.get());
    second.Update(kStep);
    Tick();
    EXPECT_FALSE(second.Notice().active);
    EXPECT_FALSE(girl->Notice().active);
}

// The notice at 0; the countdown only after its tick; the walk-out asked
// of the scene each frame until it is taken.
TEST_F(FranchiseMoraleTest, AtMoraleZeroTheNoticeItsTickThirtySecondsAndTheWalkOut) {
    record->SetMorale(0.0f);
    Tick();
    ASSERT_TRUE(girl->Notice().active);
    EXPECT_TRUE(girl->Countdown().NoticeShown());
    Tick(50);
    EXPECT_FLOAT_EQ(girl->Countdown().TimeLeft(), FranchiseStaffBase::kMoodTime)
        << "waits for the tick";
    girl->Notice().OnTick(0);
    Tick();
    EXPECT_TRUE(girl->Countdown().NoticeClosed());
    EXPECT_LT(girl->Countdown().TimeLeft(), FranchiseStaffBase::kMoodTime);
    // The limit leaves a second beyond the thirty. The wait ends on the first request, so the
    // scene's last message is that one and the count stands at 1.
    ASSERT_TRUE(TickUntil([&] { return scene->Count(MsgStaffWalksOut) > 0; }, 31.0f));
    EXPECT_NEAR(girl->Countdown().TimeLeft(), 0.0f, 2 * kStep);
    const ActorMessage& asked = scene->messages.back();
    EXPECT_EQ(asked.GetNumber(), kGirlId);
    EXPECT_EQ(girl->State(), WorkerState::IdleAtPost) << "refused: she stays";
    EXPECT_TRUE(girl->FindActiveAnim("angry"));
    Tick(3);
    // The first request plus one for each of the three ticks.
    EXPECT_EQ(scene->Count(MsgStaffWalksOut), 4) << "asked again every frame";
    scene->acceptWalkOut = true;
    Tick();
    EXPECT_EQ(girl->State(), WorkerState::StormOut);
    EXPECT_TRUE(girl->WalkingOut());
    EXPECT_EQ(girl->WalkAnimation(), "walkhasty");
    // Counted after she has left, so the three further ticks must add nothing.
    const int asks = scene->Count(MsgStaffWalksOut);
    Tick(3);
    EXPECT_EQ(scene->Count(MsgStaffWalksOut), asks);
}

// With a customer at the counter she serves on and asks once free.
TEST_F(FranchiseMoraleTest, ACustomerBeingServedHoldsTheWalkOut) {
    record->SetMorale(5.0f);  // a countdown that ran out holds here
    // Puts her straight at the end of the countdown, without the notice and the thirty seconds.
    // Morale must stay below 10, where the countdown would be reset.
    WorkerTestSeam::DueToWalkOut(*girl);
    Patron* customer = Request(kCounterOnly);
    ASSERT_NE(customer, nullptr);
    WorkerTestSeam::BusyWith(*girl, customer);
    Tick(3);
    EXPECT_EQ(scene->Count(MsgStaffWalksOut), 0);
    WorkerTestSeam::FreeOfCustomer(*girl);
    Tick();
    EXPECT_EQ(scene->Count(MsgStaffWalksOut), 1);
}

// The Don's own girl costs his disposition while her countdown runs.
TEST_F(FranchiseMoraleTest, TheDonsGirlLowersHisDispositionDuringTheCountdown) {
    // Frees the post for the Don's girl. The old pointer belongs to a worker the scene has
    // removed, so it is replaced before anything uses it.
    ASSERT_TRUE(scene->RemoveWorker(kGirlId));
    GirlDef* dons = GetGirlDef(FranchiseStaffBase::kDonsGirl);
    ASSERT_NE(dons, nullptr);
    girl = Place(*dons, 0);
    ASSERT_NE(girl, nullptr);
    Company& company = *GetGame().company;
    const float before = company.GetDonDisposition();
    dons->SetMorale(0.0f);
    Tick(10);
    EXPECT_FLOAT_EQ(company.GetDonDisposition(), before) << "not before the tick";
    girl->Notice().OnTick(0);
    Tick(10);
    // The loss is a rate per second, taken over ten steps; a full thirty seconds would cost about
    // 0.5.
    EXPECT_NEAR(company.GetDonDisposition(), before - 0.016666f * 10 * kStep, 1e-4f);
}

// Each row meets the conditions for both notices and has a countdown already running, then adds
// one circumstance that must hold everything still.
TEST_F(FranchiseMoraleTest, NoNoticeNorCountdownInTheTutorialAMiniGameOrSomeStates) {
    struct Case {
        const char* name;
        bool tutorial;
        bool miniGame;
        WorkerState state;
    };
    const Case cases[] = {{"tutorial", true, false, WorkerState::IdleAtPost},
                          {"mini-game", false, true, WorkerState::IdleAtPost},
                          {"walking out", false, false, WorkerState::StormOut},
                          {"walked out", false, false, WorkerState::WalkedOut},
                          {"walking", false, false, WorkerState::WalkTask}};
    // Declared outside the loop because the shop process keeps a pointer to it between updates.
    FakeMiniGameHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame_Setup().tutorialRunning = c.tutorial;
        GetShopProcess().runningHost = c.miniGame ? &host : nullptr;
        record->SetMorale(0.0f);
        record->SetSecondGauge(0.0f);
        GetGame().company->ClearLowGaugeNotice();
        // Part of the way through, so both a countdown that ran on and one that was reset to full
        // would show.
        WorkerTestSeam::CountdownUnderWay(*girl, 12.0f);
        for (int i = 0; i < 20; ++i) UpdateIn(girl, c.state, kStep);
        EXPECT_FALSE(girl->Notice().active);
        EXPECT_EQ(GetGame().company->WasLowGaugeNoticeShown(), 0);
        EXPECT_FLOAT_EQ(girl->Countdown().TimeLeft(), 12.0f);
        EXPECT_FALSE(girl->WalkOutDue());
    }
    // Both settings are global and outlast the test, and the host is a local that is about to go.
    FakeGame_Setup().tutorialRunning = false;
    GetShopProcess().runningHost = nullptr;
}

// Between 0 and 10 a started countdown holds; it goes on at 0 again and is
// back to full from 10.
TEST_F(FranchiseMoraleTest, ACountdownHoldsBelowTenAndResetsAtTen) {
    record->SetMorale(0.0f);
    Tick();
    girl->Notice().OnTick(0);
    Tick(20);
    const float started = girl->Countdown().TimeLeft();
    ASSERT_LT(started, FranchiseStaffBase::kMoodTime);
    struct Step {
        float morale;
        bool runs;
        bool reset;
    };
    // The order matters: each step goes on from the time the one before left. 9.99 and 10 sit on
    // either side of the reset, and 0 comes after two holds to show the countdown resuming where
    // it stopped.
    const Step steps[] = {
        {5.0f, false, false}, {9.99f, false, false}, {0.0f, true, false}, {10.0f, false, true}};
    float timer = started;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.morale);
        record->SetMorale(s.morale);
        Tick(5);
        if (s.reset) {
            EXPECT_FLOAT_EQ(girl->Countdown().TimeLeft(), FranchiseStaffBase::kMoodTime);
            EXPECT_FALSE(girl->Countdown().NoticeShown() || girl->Countdown().NoticeClosed());
        } else if (s.runs) {
            EXPECT_NEAR(girl->Countdown().TimeLeft(), timer - 5 * kStep, 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(girl->Countdown().TimeLeft(), timer);
            // The notice still counts as closed during a hold, so the return to 0 runs on without
            // another tick of it.
            EXPECT_TRUE(girl->Countdown().NoticeClosed());
        }
        timer = girl->Countdown().TimeLeft();
    }
}

}  // namespace
}  // namespace shop_test
