#include "framework/app/text_table.h"
#include "framework/ui/popup_queue.h"
#include "game/fakes/shop_view.h"

#include <algorithm>
#include "tests/game/model/session_fixture.h"

namespace model_test {
namespace {

TEST_F(SessionTest, TheClockRunsSixteenGameSecondsPerSecondTimesTheSpeed) {
    struct Case {
        int speed;
        float expected;
    };
    for (const Case c : {Case{0, 1.6f}, Case{1, 16.0f}, Case{2, 32.0f}}) {
        gSession->SetSpeed(c.speed);
        const float before = gSession->GetTime();
        gSession->Update(0.1f);
        EXPECT_NEAR(gSession->GetTime() - before, c.expected, 1e-3f) << c.speed;
    }
    gSession->SetSpeed(3);
    EXPECT_EQ(gSession->speedSetting, 3);
    EXPECT_EQ(gSession->speedFactor, 20.0f);
    gSession->halted = 1;
    const float before = gSession->GetTime();
    gSession->Update(1.0f);
    EXPECT_EQ(gSession->GetTime(), before);
}

TEST_F(SessionTest, AFrameOverManyMinutesCountsOneShareAndTheDayPaysTheAverage) {
    GirlDef& girl = AddGirl();
    girl.hired = 1;
    girl.salary = 25000;
    gCompany->hiredGirlIds = {girl.id};
    gSession->Update(10.0f);  // 160 game seconds: two minutes crossed
    EXPECT_EQ(girl.counter1, 3571);
    EXPECT_EQ(girl.counter2, 1);
    const int32_t cash = gCompany->cash;
    gSession->SetTime(61200.5f);
    gSession->Update(0.1f);
    EXPECT_EQ(gCompany->cash, cash - 3571);
    EXPECT_EQ(girl.counter2, 0);
}

TEST_F(SessionTest, TheDayWaitsForAQueuedBoxThenEndsAtNineWithTheNightJump) {
    PopupQueue queue;
    PopupBox box;
    queue.Add(&box);
    gSession->SetTime(61201.0f);
    gSession->Update(0.1f);
    EXPECT_GT(gSession->GetTimeOfDay(), 61200.0f);
    EXPECT_EQ(gSession->dayOfWeek, 0);
    queue.Remove(&box);
    gSession->siteStepCountdown = 50000.0f;
    const float before = gSession->GetTime();
    gSession->Update(0.1f);
    EXPECT_EQ(gSession->GetTimeOfDay(), 32400.0f);
    EXPECT_NEAR(gSession->GetTime() - before, 57600.0f + 1.6f, 0.01f);
    EXPECT_EQ(gSession->GetDay(), 1);
    EXPECT_EQ(gSession->dayOfWeek, 1);
    EXPECT_EQ(gCompany->sessionInts[1], 1);
    EXPECT_EQ(gSession->siteStepCountdown, 96.0f);
    // No open shop: no end-of-day pages.
    EXPECT_FALSE(Logged("EndOfDay Open 32794 0"));
}

TEST_F(SessionTest, TheSeventhDayEndRunsTheWeeklyStepAndLoansAreChargedAtMostTheirBalance) {
    gCompany->loans.push_back(std::make_unique<Loan>(0));
    gCompany->loans.push_back(std::make_unique<Loan>(1));
    gCompany->loans[0]->instalment = 50000;
    gCompany->loans[1]->instalment = 30000;
    gCompany->loans[1]->balance = 9;
    const int32_t cash = gCompany->cash;
    for (int day = 0; day < 7; ++day) {
        gSession->SetTime(gSession->GetTime() - gSession->GetTimeOfDay() + 61201.0f);
        gSession->Update(0.0f);
    }
    EXPECT_EQ(gSession->dayOfWeek, 0);
    EXPECT_EQ(gCompany->sessionInts[0], 1);
    EXPECT_EQ(gCompany->cash, cash - 50009);
    EXPECT_EQ(gCompany->monthCosts, -50009);
    EXPECT_EQ(gCompany->loans[0]->instalmentsLeft, 9);
}

TEST_F(SessionTest, CashBelowZeroIsAnnouncedOnceAndBeatsTheDonThenHandsOverAfterTheTick) {
    AddShop(0, 50.0f);
    gCompany->cash = -1;
    gCompany->donDisposition = 0.0f;
    gSession->Update(0.1f);
    gSession->Update(0.1f);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(gSession->resultCode, GameResult::Bankrupt);
    EXPECT_TRUE(gSession->ended);
    gSession->messageBox1.ticked = 1;
    gSession->Update(0.1f);
    EXPECT_FALSE(gSession->ended);
    EXPECT_TRUE(Logged("Story Advance 3"));
}

TEST_F(SessionTest, NoShopLosesUnlessAMiniGameRuns) {
    GameServices_Setup().shopMiniGameMarker = 1;
    gSession->Update(0.1f);
    EXPECT_EQ(gSession->resultCode, 0);
    GameServices_Setup().shopMiniGameMarker = 0;
    gSession->Update(0.1f);
    EXPECT_EQ(gSession->resultCode, GameResult::ReputationGone);
}

TEST_F(SessionTest, AScenarioWinIsAnnouncedOnceWhileTheResultWaits) {
    AddShop(0, 50.0f);
    gCompany->settings.gameType = GameType::Scenario;
    gCompany->settings.scenarioNumber = 0;
    for (int i = 0; i < 3; ++i) gSession->Update(0.1f);
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(gSession->resultCode, GameResult::ScenarioWon);
}

TEST_F(SessionTest, ScenarioOneAddsCashWeeklyAndScenarioThreePlacesRivalsFromThePool) {
    gCompany->settings.gameType = GameType::Scenario;
    gCompany->settings.scenarioNumber = 1;
    const int32_t cash = gCompany->cash;
    const int32_t expected[] = {1000000, 1500000, 2000000, 2000000};
    int32_t total = cash;
    for (const int32_t added : expected) {
        gSession->WeeklyStep();
        total += added;
        EXPECT_EQ(gCompany->cash, total);
    }
    gCompany->settings.scenarioNumber = 3;
    gCompany->settings.difficulty = 0;
    gCompany->sessionInts[0] = 0;
    for (int i = 0; i < 4; ++i) AddRival(i, 0.0f);
    Draws(1);
    gSession->WeeklyStep();
    EXPECT_TRUE(gSession->rivalsPlaced);
    EXPECT_EQ(Site(0).rival->reputation, 120.0f);
    EXPECT_EQ(gCompany->eventPool.size(), 4u);
    int placedSecond = 0;
    for (int i = 1; i < 4; ++i) placedSecond += Site(i).rival->reputation == 150.0f;
    const bool drewFour = std::find(gCompany->eventPool.begin(), gCompany->eventPool.end(), 4) ==
                          gCompany->eventPool.end();
    const bool drewFive = std::find(gCompany->eventPool.begin(), gCompany->eventPool.end(), 5) ==
                          gCompany->eventPool.end();
    // Site 4 and 5 do not exist: such a draw places nothing.
    EXPECT_EQ(placedSecond, drewFour || drewFive ? 0 : 1);
}

TEST_F(SessionTest, EqualPullsSendTheCustomerToTheShop) {
    Shop& shop = AddShop(0, 100.0f);
    FakeShopView view(0);
    shop.view = &view;
    shop.recovery = 0.5f;
    gSession->CustomerArrivalStep(Site(0));
    EXPECT_TRUE(Logged("ShopScene RequestCustomer 0 0"));
    EXPECT_EQ(shop.recovery, 0.0f);
    shop.view = nullptr;
}

TEST_F(SessionTest, AggressionGrowsByTheReputationRatioPerRealSecond) {
    struct Case {
        float shopReputation;
        int32_t rivalId;
        float perSecond;
    };
    for (const Case c : {Case{100.0f, 1, 0.001f}, Case{100.0f, 0, 0.0012f}, Case{0.0f, 1, 0.0f}}) {
        AddShop(0, c.shopReputation);
        RivalShop& rival = AddRival(0, 90.0f, c.rivalId);
        rival.aggression = 0.0f;
        gSession->siteStepCountdown = 1e9f;
        gSession->SetTime(36000.0f);
        gSession->Update(1.0f);
        EXPECT_NEAR(rival.aggression, c.perSecond, 1e-6f) << c.rivalId;
    }
}

TEST_F(SessionTest, AProtectedSaboteurStillLosesItsAggressionAndHaltMarksActed) {
    Shop& shop = AddShop(0, 100.0f);
    RivalShop& rival = AddRival(0, 90.0f);
    rival.aggression = 1.5f;
    gCompany->donProtection = 1;
    gSession->SiteDayStep(Site(0));
    EXPECT_EQ(rival.aggression, 0.0f);
    EXPECT_FALSE(rival.acted);
    gCompany->donProtection = 0;
    rival.aggression = 1.0f;
    // Find a draw that picks "halt" (draw mod 3 == 2).
    for (int n = 1; n < 32; ++n) {
        const std::vector<uint32_t> draws = Draws(n);
        if (draws.back() % 3 != 2) continue;
        for (int skip = 1; skip < n; ++skip) RpRandGen_Next();
        gSession->SiteDayStep(Site(0));
        break;
    }
    EXPECT_TRUE(rival.acted);
    EXPECT_FALSE(gCompany->deliveriesHalted);
    EXPECT_TRUE(shop.orders.empty());
}

TEST_F(SessionTest, KindEightIsGoodNewsOnlyAboveSeventyAndAClosedRivalsJobIsDropped) {
    AddShop(0, 100.0f);
    RivalShop& rival = AddRival(1, 50.0f);
    const uint32_t draw = Draws(1)[0];
    gSession->MercenaryOutcome(u"intro", rival, 8);
    EXPECT_EQ(gCompany->newspaperEvent, draw % 100 > 70 ? 1 : 2);
    EXPECT_EQ(Shown().back().box, 3);

    rival.reputation = 0.0f;
    gCompany->mercenaryJobs[1] = {1, 6};
    Shown().clear();
    gSession->SetTime(61201.0f);
    gSession->Update(0.0f);
    EXPECT_EQ(gCompany->mercenaryJobs[1].kind, 0);
    for (const ShownMessage& m : Shown()) EXPECT_NE(m.box, 2);
}

TEST_F(SessionTest, TheDonsReportListsALevelTwoAdvertiser) {
    // Texts 1545 (level 2) and 1550 (advertising), keys 6 x 256 + 9 and + 14.
    const std::u16string table = u"6 9 L2 two\r\n6 14 Ad adverts\r\n";
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
    RivalShop& rival = AddRival(2, 50.0f, 1, 1);
    rival.level = 2;
    Site(2).rivalAdvertValue = 4000;
    gCompany->donFlag = 1;
    AddShop(0, 100.0f);
    gSession->SetTime(61201.0f);
    gSession->Update(0.0f);
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back().text, u"\n\n@FF0000FFRival@FFFFFFFF\ntwo\nadverts\n\n");
    EXPECT_EQ(gSession->messageBox1.textAlign, 0);
    EXPECT_FALSE(gCompany->donFlag);
}

}  // namespace
}  // namespace model_test
