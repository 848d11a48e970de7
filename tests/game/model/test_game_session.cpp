/*
 * Drives the game session through Update and single steps, then checks the clock, the company, the
 * sites and the result. The tests reach their subjects through the shared GetGame() and set up the
 * situation before running a frame. A day ends once the clock stands past 61200 seconds (17:00),
 * so day-end tests set the time just beyond it and update once. Where chance decides, Draws()
 * gives the coming random numbers beforehand, and the expectation is worked out from them.
 */
#include "framework/app/text_table.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "game/fakes/shop_view.h"

#include <algorithm>
#include "game/model/game.h"
#include "tests/game/model/session_fixture.h"
#include "tests/support/model/restored_loans.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/session_test_seam.h"

namespace model_test {
namespace {

// Game time grows by 16 x real seconds x the speed factor, which is 1, 10 and 20 for settings 0, 1
// and 2: 0.1 s at setting 1 adds 16 x 0.1 x 10 = 16.
TEST_F(SessionTest, TheClockRunsSixteenGameSecondsPerSecondTimesTheSpeed) {
    struct Case {
        int speed;
        float expected;
    };
    for (const Case c : {Case{0, 1.6f}, Case{1, 16.0f}, Case{2, 32.0f}}) {
        GetGame().session->SetSpeed(c.speed);
        const float before = GetGame().session->GetTime();
        GetGame().session->Update(0.1f);
        EXPECT_NEAR(GetGame().session->GetTime() - before, c.expected, 1e-3f) << c.speed;
    }
    GetGame().session->SetSpeed(3);
    EXPECT_EQ(GetGame().session->GetSpeedSetting(), 3);
    EXPECT_EQ(GetGame().session->GetSpeedFactor(), 20.0f);
    GetGame().session->Halt();
    const float before = GetGame().session->GetTime();
    GetGame().session->Update(1.0f);
    EXPECT_EQ(GetGame().session->GetTime(), before);
}

// A share is a seventh of the salary, 25000 / 7 = 3571. counter1 sums the shares and counter2
// counts them; the day end books counter1 / counter2, here 3571 / 1.
TEST_F(SessionTest, AFrameOverManyMinutesCountsOneShareAndTheDayPaysTheAverage) {
    GirlDef& girl = AddGirl();
    girl.hired = 1;
    girl.salary = 25000;
    ASSERT_TRUE(GetGame().company->Hire(girl.id));
    GetGame().session->Update(10.0f);  // 160 game seconds: two minutes crossed
    EXPECT_EQ(girl.counter1, 3571);
    EXPECT_EQ(girl.counter2, 1);
    const int32_t cash = GetGame().company->GetBookedCash();
    GetGame().session->SetTime(61200.5f);
    GetGame().session->Update(0.1f);
    EXPECT_EQ(GetGame().company->GetBookedCash(), cash - 3571);
    EXPECT_EQ(girl.counter2, 0);
}

TEST_F(SessionTest, TheDayWaitsForAQueuedBoxThenEndsAtNineWithTheNightJump) {
    PopupQueue queue;
    PopupBox box;
    // A queued box holds back the day end, not the clock: the time runs past 61200 while the day
    // stays 0.
    queue.Add(&box);
    GetGame().session->SetTime(61201.0f);
    GetGame().session->Update(0.1f);
    EXPECT_GT(GetGame().session->GetTimeOfDay(), 61200.0f);
    EXPECT_EQ(GetGame().session->GetDayOfWeek(), 0);
    queue.Remove(&box);
    SessionTestSeam::PutOffSiteStep(*GetGame().session, 50000.0f);
    const float before = GetGame().session->GetTime();
    GetGame().session->Update(0.1f);
    // From 17:00 to 9:00 are 57600 seconds. The total time gains these and the frame's own 1.6,
    // while the time of day is set to exactly 32400, without the seconds run past closing.
    EXPECT_EQ(GetGame().session->GetTimeOfDay(), 32400.0f);
    EXPECT_NEAR(GetGame().session->GetTime() - before, 57600.0f + 1.6f, 0.01f);
    EXPECT_EQ(GetGame().session->GetDay(), 1);
    EXPECT_EQ(GetGame().session->GetDayOfWeek(), 1);
    EXPECT_EQ(GetGame().company->GetDaysPlayed(), 1);
    EXPECT_EQ(SessionTestSeam::SiteStepDueIn(*GetGame().session), 96.0f);
    // No open shop: no end-of-day pages.
    EXPECT_FALSE(Logged("EndOfDay Open 32794 0"));
}

// The first loan pays its 50000. The second has an instalment of 30000 but owes 9, so only 9 is
// taken, 50009 in all.
TEST_F(SessionTest, TheSeventhDayEndRunsTheWeeklyStepAndLoansAreChargedAtMostTheirBalance) {
    model_kit::RestoreLoansOf(*GetGame().company, {0, 1});
    GetGame().company->GetLoans()[0]->instalment = 50000;
    GetGame().company->GetLoans()[1]->instalment = 30000;
    GetGame().company->GetLoans()[1]->balance = 9;
    const int32_t cash = GetGame().company->GetBookedCash();
    for (int day = 0; day < 7; ++day) {
        // Time less time of day gives the start of the current day, so this lands a second past
        // closing on whichever day it is. An update of no length is enough to end the day.
        GetGame().session->SetTime(GetGame().session->GetTime() -
                                   GetGame().session->GetTimeOfDay() + 61201.0f);
        GetGame().session->Update(0.0f);
    }
    EXPECT_EQ(GetGame().session->GetDayOfWeek(), 0);
    EXPECT_EQ(GetGame().company->GetWeekCount(), 1);
    EXPECT_EQ(GetGame().company->GetBookedCash(), cash - 50009);
    EXPECT_EQ(GetGame().company->GetMonthCosts(), -50009);
    EXPECT_EQ(GetGame().company->GetLoans()[0]->instalmentsLeft, 9);
}

TEST_F(SessionTest, CashBelowZeroIsAnnouncedOnceAndBeatsTheDonThenHandsOverAfterTheTick) {
    AddShop(0, 50.0f);
    model_kit::ReachCash(*GetGame().company, -1);
    // Takes the disposition to 0 as well, so that two grounds for losing meet in one update and
    // bankruptcy has to win.
    GetGame().company->ChangeDonDisposition(-GetGame().company->GetDonDisposition());
    GetGame().session->Update(0.1f);
    GetGame().session->Update(0.1f);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(GetGame().session->GetResult(), GameResult::Bankrupt);
    EXPECT_TRUE(GetGame().session->HasEnded());
    // The ended state holds while the box waits; the update after the answer hands over to the
    // story.
    Answer(GetGame().session->GetAnnouncementBox(), true);
    GetGame().session->Update(0.1f);
    EXPECT_FALSE(GetGame().session->HasEnded());
    EXPECT_TRUE(Logged("Story Advance 3"));
}

// Without a shop the next update loses the game, unless shopMiniGameMarker is nonzero.
TEST_F(SessionTest, NoShopLosesUnlessAMiniGameRuns) {
    GameServices_Setup().shopMiniGameMarker = 1;
    GetGame().session->Update(0.1f);
    EXPECT_EQ(GetGame().session->GetResult(), GameResult::None);
    GameServices_Setup().shopMiniGameMarker = 0;
    GetGame().session->Update(0.1f);
    EXPECT_EQ(GetGame().session->GetResult(), GameResult::ReputationGone);
}

TEST_F(SessionTest, AScenarioWinIsAnnouncedOnceWhileTheResultWaits) {
    AddShop(0, 50.0f);
    GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Scenario);
    GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, 0);
    // The box stays unanswered, so the winning state meets three updates and must still give one
    // message.
    for (int i = 0; i < 3; ++i) GetGame().session->Update(0.1f);
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(GetGame().session->GetResult(), GameResult::ScenarioWon);
}

TEST_F(SessionTest, AScenariosTimerStartsOnAMovingUpdateAndShowsItsIntroOnceAfterThreeSeconds) {
    Company& company = *GetGame().company;
    company.ChooseForNewGame(NewGameChoice::GameType, GameType::Scenario);
    company.ChooseForNewGame(NewGameChoice::Scenario, 1);
    GetGame().session->Halt();  // the timer runs even so; the rules do not
    // The timer counts real seconds. A frame of 0 does not start it, and the frame that does is
    // not counted: 1.0 leaves it at 0, 2.0 gives 2.0, and 1.5 gives 3.5, which passes 3 and shows
    // the intro.
    const struct {
        float dt;
        bool on;
        float timer;
        size_t shown;
    } steps[] = {{0.0f, false, 0.0f, 0},
                 {1.0f, true, 0.0f, 0},
                 {2.0f, true, 2.0f, 0},
                 {1.5f, true, 3.5f, 1},
                 {1.0f, true, 4.5f, 1}};
    for (const auto& step : steps) {
        GetGame().session->Update(step.dt);
        EXPECT_EQ(company.GetSettings().scenarioTimerOn != 0, step.on) << step.dt;
        EXPECT_FLOAT_EQ(company.GetSettings().scenarioTimer, step.timer) << step.dt;
        EXPECT_EQ(Shown().size(), step.shown) << step.dt;
    }
}

TEST_F(SessionTest, ScenarioOneAddsCashWeeklyAndScenarioThreePlacesRivalsFromThePool) {
    GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Scenario);
    GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, 1);
    const int32_t cash = GetGame().company->GetBookedCash();
    // The weekly sum rises by 500000 up to 2000000 and then stays there.
    const int32_t expected[] = {1000000, 1500000, 2000000, 2000000};
    int32_t total = cash;
    for (const int32_t added : expected) {
        GetGame().session->WeeklyStep();
        total += added;
        EXPECT_EQ(GetGame().company->GetBookedCash(), total);
    }
    GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, 3);
    GetGame().company->ChooseForNewGame(NewGameChoice::Difficulty, 0);
    GetGame().company->ResetEventState();
    for (int i = 0; i < 4; ++i) AddRival(i, 0.0f);
    Draws(1);
    GetGame().session->WeeklyStep();
    EXPECT_TRUE(GetGame().session->AreRivalsPlaced());
    EXPECT_EQ(Site(0).GetRival()->GetReputation(), 120.0f);
    EXPECT_EQ(GetGame().company->GetEventPool().size(), 4u);
    int placedSecond = 0;
    for (int i = 1; i < 4; ++i) placedSecond += Site(i).GetRival()->GetReputation() == 150.0f;
    // A drawn number leaves the pool, so a missing 4 means that 4 was drawn.
    const bool drewFour = std::find(GetGame().company->GetEventPool().begin(),
                                    GetGame().company->GetEventPool().end(),
                                    4) == GetGame().company->GetEventPool().end();
    const bool drewFive = std::find(GetGame().company->GetEventPool().begin(),
                                    GetGame().company->GetEventPool().end(),
                                    5) == GetGame().company->GetEventPool().end();
    // Site 4 and 5 do not exist: such a draw places nothing.
    EXPECT_EQ(placedSecond, drewFour || drewFive ? 0 : 1);
}

// Equal pulls send the customer when a serve point is free and arrivals
// are not paused (the henchman's visit), else nobody.
TEST_F(SessionTest, EqualPullsSendTheCustomerToAFreeServePoint) {
    struct Case {
        bool free;
        bool paused;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.free << c.paused);
        // The request logged in the first pass would otherwise answer for the later ones.
        FakeLog_Clear();
        Shop& shop = AddShop(0, 100.0f);
        FakeShopScreen view(0);
        if (!c.free) view.GetScene()->freeServePoint = nullptr;
        shop.SetView(&view);
        // Recovery must stand above 0 first, or its reset by a sent customer could not be told
        // from no change.
        shop.AddRecovery(300.0f);
        const float idle = shop.GetRecovery();
        shop.HoldArrivals(c.paused);
        GetGame().session->CustomerArrivalStep(Site(0));
        const bool sent = c.free && !c.paused;
        EXPECT_EQ(Logged("ShopScene RequestCustomer 0 open"), sent);
        EXPECT_EQ(shop.GetRecovery(), sent ? 0.0f : idle);
        // The view dies with this pass of the loop, so the shop has to let go of it here.
        shop.SetView(nullptr);
    }
}

// One real second is 16 game seconds at this speed, yet adds 0.001 once. Rival 0 grows 1.2 times
// as fast as rival 1.
TEST_F(SessionTest, AggressionGrowsByTheReputationRatioPerRealSecond) {
    struct Case {
        float shopReputation;
        int32_t rivalId;
        float perSecond;
    };
    for (const Case c : {Case{100.0f, 1, 0.001f}, Case{100.0f, 0, 0.0012f}, Case{0.0f, 1, 0.0f}}) {
        AddShop(0, c.shopReputation);
        RivalShop& rival = AddRival(0, 90.0f, c.rivalId);
        rival.SetAggression(0.0f);
        // Keeps the site step out of the frame; at 10:00 the day end is far off too.
        SessionTestSeam::PutOffSiteStep(*GetGame().session, 1e9f);
        GetGame().session->SetTime(36000.0f);
        GetGame().session->Update(1.0f);
        EXPECT_NEAR(rival.GetAggression(), c.perSecond, 1e-6f) << c.rivalId;
    }
}

TEST_F(SessionTest, AProtectedSaboteurStillLosesItsAggressionAndHaltMarksActed) {
    Shop& shop = AddShop(0, 100.0f);
    RivalShop& rival = AddRival(0, 90.0f);
    rival.SetAggression(1.5f);
    GetGame().company->BuyDonProtection();
    GetGame().session->SiteDayStep(Site(0));
    // The protection stops the act, but the aggression is spent all the same.
    EXPECT_EQ(rival.GetAggression(), 0.0f);
    EXPECT_FALSE(rival.HasActed());
    GetGame().company->ResetDon();
    rival.SetAggression(1.0f);
    // Find a draw that picks "halt" (draw mod 3 == 2).
    for (int n = 1; n < 32; ++n) {
        const std::vector<uint32_t> draws = Draws(n);
        if (draws.back() % 3 != 2) continue;
        // Discards the n - 1 draws before the fitting one, so that the session takes that one
        // next. If no n fitted, the step would not run and HasActed would fail below.
        for (int skip = 1; skip < n; ++skip) RpRandGen_Next();
        GetGame().session->SiteDayStep(Site(0));
        break;
    }
    EXPECT_TRUE(rival.HasActed());
    EXPECT_FALSE(GetGame().company->AreDeliveriesHalted());
    EXPECT_TRUE(shop.GetOrders().empty());
}

TEST_F(SessionTest, KindEightIsGoodNewsOnlyAboveSeventyAndAClosedRivalsJobIsDropped) {
    AddShop(0, 100.0f);
    RivalShop& rival = AddRival(1, 50.0f);
    const uint32_t draw = Draws(1)[0];
    GetGame().session->MercenaryOutcome(u"intro", rival, 8);
    // The bound itself is bad news: a remainder of 70 gives event 2, 71 gives event 1.
    EXPECT_EQ(GetGame().company->GetNewspaperEvent(), draw % 100 > 70 ? 1 : 2);
    EXPECT_EQ(Shown().back().box, 3);

    // At reputation 0 the rival is closed, so the day end clears its job without showing an
    // outcome.
    model_kit::ReachRivalReputation(rival, 0.0f);
    GetGame().company->GetMercenaryJob(1) = {1, 6};
    Shown().clear();
    GetGame().session->SetTime(61201.0f);
    GetGame().session->Update(0.0f);
    EXPECT_EQ(GetGame().company->GetMercenaryJob(1).kind, 0);
    for (const ShownMessage& m : Shown()) EXPECT_NE(m.box, 2);
}

TEST_F(SessionTest, TheDonsReportListsALevelTwoAdvertiser) {
    // Texts 1545 (level 2) and 1550 (advertising), keys 6 x 256 + 9 and + 14.
    const std::u16string table = u"6 9 L2 two\r\n6 14 Ad adverts\r\n";
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
    RivalShop& rival = AddRival(2, 50.0f, 1, 1);
    rival.JoinChain(rival.GetName(), rival.GetIcon(), 2, rival.GetId());
    Site(2).SetRivalAdvertValue(4000);
    GetGame().company->BuyDonContract(0);
    AddShop(0, 100.0f);
    GetGame().session->SetTime(61201.0f);
    GetGame().session->Update(0.0f);
    ASSERT_FALSE(Shown().empty());
    // The report takes the last column of each table row, not the labels L2 and Ad, and uses up
    // the contract.
    EXPECT_EQ(Shown().back().text, u"\n\n@FF0000FFRival@FFFFFFFF\ntwo\nadverts\n\n");
    EXPECT_EQ(GetGame().session->GetAnnouncementBox().textAlign, 0);
    EXPECT_FALSE(GetGame().company->HasDonContract());
}

}  // namespace
}  // namespace model_test
