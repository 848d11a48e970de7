/*
 * Drives the session's rules from outside and reads what they leave behind. Each test sets up
 * shops, rivals, tables, cash or the calendar, runs Update, WeeklyStep, SiteDayStep or
 * RivalAction, and then looks at the company, the shop, the session's result or the lines of the
 * fake log. Goals are judged in Update, so a sale or a reputation change shows its effect only
 * after the next one. Most updates pass 0.0f, which keeps the clock out of the outcome. The
 * fixture's helpers set up a campaign and lead scenario 2 up to its closing question.
 */
#include "game/fakes/shop_view.h"
#include "game/model/game.h"
#include "tests/game/model/session_fixture.h"
#include "tests/support/model/shop_situations.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace model_test {
namespace {

// Holds the setups that several rule tests share; the game itself comes from the session fixture.
class RulesTest : public SessionTest {
protected:
    // Chooses a campaign of length 0 and gives it one objective of each kind from 0 to 3, which
    // the session ticks and Done reads back.
    void Campaign(int32_t difficulty) {
        Company& company = *GetGame().company;
        company.ChooseForNewGame(NewGameChoice::GameType, GameType::Campaign);
        company.ChooseForNewGame(NewGameChoice::CampaignLength, 0);
        company.ChooseForNewGame(NewGameChoice::Difficulty, difficulty);
        std::vector<ScenarioObjective> objectives;
        for (int32_t kind = 0; kind <= 3; ++kind) objectives.push_back({u"goal", 0, kind});
        company.SetOutObjectives(std::move(objectives));
    }
    // Scenario 2 on easy: the shop past the goal, the rival gone, the
    // question whether to go on asked.
    void AskScenario2Question() {
        Company& company = *GetGame().company;
        company.ChooseForNewGame(NewGameChoice::GameType, GameType::Scenario);
        company.ChooseForNewGame(NewGameChoice::Scenario, 2);
        company.ChooseForNewGame(NewGameChoice::Difficulty, 0);
        // The shop starts exactly at 90, which is not enough: the stage stays 0. The point added
        // below makes it 91, and the next update moves the stage to 1.
        Shop& shop = AddShop(0, 90.0f);
        AddRival(1, 50.0f);
        GetGame().session->Update(0.0f);
        EXPECT_EQ(company.GetScenarioStage(), 0);
        shop.AddReputation(1.0f);
        GetGame().session->Update(0.0f);
        EXPECT_EQ(company.GetScenarioStage(), 1);
        EXPECT_EQ(Shown().back().buttonSet, 3);
        // The question comes only when the rival's reputation has run down to 0 as well. Its box
        // has another button set than the message before it, since it can be ticked or crossed.
        model_kit::ReachRivalReputation(*Site(1).GetRival(), 0.0f);
        GetGame().session->Update(0.0f);
        EXPECT_TRUE(GetGame().session->IsScenario2Waiting());
        EXPECT_EQ(Shown().back().buttonSet, 2);
    }
    // Stock items of the given ids and unit values.
    static void AddStockItems(std::initializer_list<std::pair<int32_t, int32_t>> items) {
        for (const auto& [id, value] : items) {
            // Indexing makes the entry if the id is new, and the assignment replaces an earlier
            // record of that id.
            auto& item = GetGameTables().stock[id];
            item = std::make_unique<StockDef>();
            item->id = id;
            item->value = value;
        }
    }
    // Also false when no objective has the kind, so a false answer tells something only after
    // Campaign has set the four.
    bool Done(int32_t kind) const {
        for (const ScenarioObjective& objective : GetGame().company->GetSettings().objectives)
            if (objective.kind == kind) return objective.done;
        return false;
    }
};

TEST_F(RulesTest, AnEasyCampaignIsWonAtTheThirdWeekAfterItsGoalsWithoutAnOpenShop) {
    Campaign(0);
    Shop& shop = AddShop(0, 135.0f);
    // A closed shop's reputation still counts towards the goals.
    shop.SetClosed(true);
    GetGame().company->AddSale(300000, nullptr);
    GetGame().session->Update(0.0f);
    // The reputation goal restarts the sales count: they are not met yet.
    EXPECT_TRUE(Done(0));
    // The first 300000 are lost to the sales goal, because ticking the reputation goal in the same
    // update sets the count to 0. The same sum has to be sold once more.
    EXPECT_EQ(GetGame().company->GetObjectiveSales(), 0);
    EXPECT_FALSE(GetGame().company->AreGoalsMet());
    GetGame().company->AddSale(300000, nullptr);
    GetGame().session->Update(0.0f);
    EXPECT_TRUE(Done(2));
    EXPECT_TRUE(Done(1));
    EXPECT_TRUE(GetGame().company->AreGoalsMet());
    // Meeting the goals does not win yet. Weeks 1 and 2 leave the result at None, and the update
    // after the third weekly step gives the win and ticks the last objective.
    for (int week = 1; week <= 3; ++week) {
        GetGame().session->WeeklyStep();
        GetGame().session->Update(0.0f);
        EXPECT_EQ(GetGame().session->GetResult(),
                  week == 3 ? GameResult::CampaignWon : GameResult::None)
            << week;
    }
    EXPECT_TRUE(Done(3));
    // The win also puts the count of weeks back to 0.
    EXPECT_EQ(GetGame().company->GetWeekCount(), 0);
}

TEST_F(RulesTest, OnNormalTheSalesGoalWithOneShopOnlyTicksTheSales) {
    Campaign(1);
    AddShop(0, 200.0f);
    GetGame().session->Update(0.0f);
    GetGame().company->AddSale(600000, nullptr);
    GetGame().session->Update(0.0f);
    EXPECT_TRUE(Done(2));
    EXPECT_FALSE(Done(1));
    // One shop is too few on normal: kind 2 is ticked but kind 1 is not, and the count starts
    // again from 0. With the second shop another 600000 must be sold before the goals are met.
    EXPECT_EQ(GetGame().company->GetObjectiveSales(), 0);
    EXPECT_FALSE(GetGame().company->AreGoalsMet());
    AddShop(1, 200.0f);
    GetGame().company->AddSale(600000, nullptr);
    GetGame().session->Update(0.0f);
    EXPECT_TRUE(GetGame().company->AreGoalsMet());
}

TEST_F(RulesTest, ScenarioTwosGoalIsStrictAndItsQuestionIsWonByTheCross) {
    AskScenario2Question();
    // The cross ends the scenario as won. The tick, in the next test, moves the stage to 2 and
    // leaves the result at None.
    Answer(GetGame().session->GetAnnouncementBox(), false);
    GetGame().session->Update(0.0f);
    EXPECT_EQ(GetGame().session->GetResult(), GameResult::ScenarioWon);
    EXPECT_FALSE(GetGame().session->IsScenario2Waiting());
}

TEST_F(RulesTest, ScenarioTwosQuestionTickedGoesOnWithoutAGoal) {
    AskScenario2Question();
    Answer(GetGame().session->GetAnnouncementBox(), true);
    GetGame().session->Update(0.0f);
    EXPECT_EQ(GetGame().company->GetScenarioStage(), 2);
    EXPECT_EQ(GetGame().session->GetResult(), GameResult::None);
    EXPECT_FALSE(GetGame().session->IsScenario2Waiting());
}

TEST_F(RulesTest, PlantSparesPlantsAndOtherCategories) {
    GameTables& tables = GetGameTables();
    // A slot is matched to the facility whose type is the slot's number, so these three rows
    // describe slots 0, 1 and 2, and slot 3 is installed without a facility.
    const struct {
        int type;
        int category;
        const char* file;
    } facilities[] = {{0, 0, "oven"}, {1, 0, "big_plant"}, {2, 1, "till"}};
    for (const auto& f : facilities) {
        tables.facilities.push_back(std::make_unique<FacilityDef>());
        tables.facilities.back()->type = f.type;
        tables.facilities.back()->category = f.category;
        tables.facilities.back()->filename = f.file;
    }
    Draws(1);
    Shop& shop = AddShop(0, 50.0f);
    for (int32_t slot = 0; slot < 4; ++slot) shop.InstallSlot(slot);
    // Draws until slot 0's is odd; every slot's draw is odd at least once.
    for (int attempt = 0; attempt < 16 && shop.GetSlotDamage(0) == 0; ++attempt)
        GetGame().session->RivalAction(shop, 2);
    // The oven takes the full damage of 360. Slot 1 is spared for the plant in its file name and
    // slot 2 for its category 1.
    EXPECT_EQ(shop.GetSlotDamage(0), 360);
    EXPECT_EQ(shop.GetSlotDamage(1), 0);
    EXPECT_EQ(shop.GetSlotDamage(2), 0);
    EXPECT_EQ(shop.GetSlotDamage(3), 0);  // no facility of its type
    EXPECT_TRUE(Logged("Tutorial ShowEvent sabotage"));
}

TEST_F(RulesTest, DeliveriesArePaidOrderByOrderAndTheWeeklyHenchmanNeedsACharge) {
    AddStockItems({{1, 700}, {2, 100}});
    Shop& shop = AddShop(0, 50.0f);
    shop.SetOrderedQuantity(1, 2);
    shop.SetOrderedQuantity(2, 3);
    model_kit::ReachCash(*GetGame().company, 1000);
    GetGame().session->SiteDayStep(Site(0));
    // Each order is weighed against the cash on its own. Two of item 1 cost 1400, more than the
    // 1000 there is, so that order is skipped; three of item 2 cost 300 and are paid, which leaves
    // 700.
    EXPECT_EQ(shop.GetStock(1), 0);
    EXPECT_EQ(shop.GetStock(2), 3);
    EXPECT_EQ(GetGame().company->GetBookedCash(), 700);

    FakeShopScreen view(0);
    shop.SetView(&view);
    AddShop(2, 50.0f);
    GetGame().session->WeeklyStep();
    // The shop has a view to send the henchman to, but no charge is set yet, so the week passes
    // without him.
    EXPECT_FALSE(Logged("ShopScene SpawnHenchman"));
    GetGame().company->SetDonCharge(GetGame().company->GetDonDealKind(), 500);
    GetGame().session->WeeklyStep();
    EXPECT_EQ(std::count(FakeLog_Lines().begin(), FakeLog_Lines().end(), "ShopScene SpawnHenchman"),
              1);
    // The view is a local and ends with this test while the shop lives on in the company, so the
    // shop must let go of it first.
    shop.SetView(nullptr);
}

// The day's reset clears each shop's scene of customers and puts its staff
// back; a shop without a view has nothing to reset.
TEST_F(RulesTest, TheDayStepResetsTheShopsPeople) {
    Shop& shop = AddShop(0, 50.0f);
    GetGame().session->SiteDayStep(Site(0));
    EXPECT_FALSE(Logged("ShopScene ResetCharacters"));
    FakeShopScreen view(0);
    shop.SetView(&view);
    GetGame().session->SiteDayStep(Site(0));
    EXPECT_EQ(
        std::count(FakeLog_Lines().begin(), FakeLog_Lines().end(), "ShopScene ResetCharacters"), 1);
    shop.SetView(nullptr);
}

TEST_F(RulesTest, AnOrderCostingPastThirtyTwoBitsOrBelowZeroIsPassedOver) {
    // 1000 of item 1 cost 3000000000. In 32 bits that would be 3000000000 - 4294967296 =
    // -1294967296, a cost that any cash seems to cover.
    AddStockItems({{1, 3000000}, {2, 100}});
    Shop& shop = AddShop(0, 50.0f);
    struct Case {
        int32_t item;
        int32_t quantity;
    };
    // 3e9 wraps to a cheap or negative cost in 32 bits; -5 would pay back
    // (the order stops at 0). An order past the wholesaler's 1000 stops at it.
    for (const Case c : {Case{1, 1000}, Case{1, 2000000000}, Case{2, -5}}) {
        shop.ClearOrders();
        shop.SetOrderedQuantity(c.item, c.quantity);
        shop.ClearContents();
        // Cash is brought back to the same sum for each case, so that a payment and a refund both
        // show as a difference.
        model_kit::ReachCash(*GetGame().company, 1000000);
        GetGame().session->SiteDayStep(Site(0));
        EXPECT_EQ(GetGame().company->GetBookedCash(), 1000000) << c.item << " x " << c.quantity;
        EXPECT_EQ(shop.GetStock(c.item), 0) << c.item << " x " << c.quantity;
    }
}

TEST_F(RulesTest, AMonthEndsOneDayAfterItsLengthAndTheMonthlyStepSettles) {
    GameSession& session = *GetGame().session;
    // The arguments are day of week, day of month and month: day 31 of month 0, from which the
    // next day's end moves on to month 1, day 0.
    session.RestoreCalendar(0, 31, 0);
    // Takings, costs and wages all start from something other than 0, so the zeros expected below
    // come from the monthly step.
    GetGame().company->AddSale(500, nullptr);
    GetGame().company->AddMonthCosts(-200);
    // The day's pay counts wages before the month ends.
    StaffDef& member = AddStaff(kFirstStaffId);
    member.salary = 63;
    ASSERT_TRUE(GetGame().company->Hire(member.id));
    GetGame().session->SetTime(61201.0f);
    GetGame().session->Update(0.0f);
    EXPECT_EQ(GetGame().session->GetMonth(), 1);
    EXPECT_EQ(GetGame().session->GetDayOfMonth(), 0);
    EXPECT_EQ(GetGame().company->GetLastMonthTakings(), GetGame().company->GetBookedCash());
    EXPECT_EQ(GetGame().company->GetMonthTakings(), 0);
    EXPECT_EQ(GetGame().company->GetMonthCosts(), 0);
    EXPECT_EQ(GetGame().session->GetWages(), 0.0f);
    // Month 11 is the last, so its end leads back to month 0.
    session.RestoreCalendar(session.GetDayOfWeek(), 32, 11);
    GetGame().session->SetTime(GetGame().session->GetTime() - GetGame().session->GetTimeOfDay() +
                               61201.0f);
    GetGame().session->Update(0.0f);
    EXPECT_EQ(GetGame().session->GetMonth(), 0);
}

}  // namespace
}  // namespace model_test
