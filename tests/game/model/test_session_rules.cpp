#include "game/fakes/shop_view.h"
#include "tests/game/model/session_fixture.h"

#include <algorithm>

namespace model_test {
namespace {

class RulesTest : public SessionTest {
protected:
    void Campaign(int32_t difficulty) {
        GameSettings& settings = gCompany->settings;
        settings.gameType = GameType::Campaign;
        settings.campaignLength = 0;
        settings.difficulty = difficulty;
        for (int32_t kind = 0; kind <= 3; ++kind) settings.AddObjective(u"goal", kind);
    }
    // Stock items of the given ids and unit values.
    static void AddStockItems(std::initializer_list<std::pair<int32_t, int32_t>> items) {
        for (const auto& [id, value] : items) {
            auto& item = GetGameTables().stock[id];
            item = std::make_unique<StockDef>();
            item->id = id;
            item->value = value;
        }
    }
    bool Done(int32_t kind) const {
        for (const ScenarioObjective& objective : gCompany->settings.objectives)
            if (objective.kind == kind) return objective.done;
        return false;
    }
};

TEST_F(RulesTest, AnEasyCampaignIsWonAtTheThirdWeekAfterItsGoalsWithoutAnOpenShop) {
    Campaign(0);
    Shop& shop = AddShop(0, 135.0f);
    shop.closed = 1;
    gCompany->objectiveSales = 300000;
    gSession->Update(0.0f);
    // The reputation goal restarts the sales count: they are not met yet.
    EXPECT_TRUE(Done(0));
    EXPECT_EQ(gCompany->objectiveSales, 0);
    EXPECT_FALSE(gCompany->ruleFlag2);
    gCompany->objectiveSales = 300000;
    gSession->Update(0.0f);
    EXPECT_TRUE(Done(2));
    EXPECT_TRUE(Done(1));
    EXPECT_TRUE(gCompany->ruleFlag2);
    for (int week = 1; week <= 3; ++week) {
        gSession->WeeklyStep();
        gSession->Update(0.0f);
        EXPECT_EQ(gSession->resultCode, week == 3 ? GameResult::CampaignWon : 0) << week;
    }
    EXPECT_TRUE(Done(3));
    EXPECT_EQ(gCompany->sessionInts[0], 0);
}

TEST_F(RulesTest, OnNormalTheSalesGoalWithOneShopOnlyTicksTheSales) {
    Campaign(1);
    AddShop(0, 200.0f);
    gSession->Update(0.0f);
    gCompany->objectiveSales = 600000;
    gSession->Update(0.0f);
    EXPECT_TRUE(Done(2));
    EXPECT_FALSE(Done(1));
    EXPECT_EQ(gCompany->objectiveSales, 0);
    EXPECT_FALSE(gCompany->ruleFlag2);
    AddShop(1, 200.0f);
    gCompany->objectiveSales = 600000;
    gSession->Update(0.0f);
    EXPECT_TRUE(gCompany->ruleFlag2);
}

TEST_F(RulesTest, ScenarioTwosGoalIsStrictAndItsQuestionIsWonByTheCross) {
    GameSettings& settings = gCompany->settings;
    settings.gameType = GameType::Scenario;
    settings.scenarioNumber = 2;
    settings.difficulty = 0;
    Shop& shop = AddShop(0, 90.0f);
    AddRival(1, 50.0f);
    gSession->Update(0.0f);
    EXPECT_EQ(gCompany->ruleInt1, 0);
    shop.reputation = 91.0f;
    gSession->Update(0.0f);
    EXPECT_EQ(gCompany->ruleInt1, 1);
    EXPECT_EQ(Shown().back().buttonSet, 3);
    Site(1).rival->reputation = 0.0f;
    gSession->Update(0.0f);
    EXPECT_TRUE(gSession->scenario2Waiting);
    EXPECT_EQ(Shown().back().buttonSet, 2);
    gSession->messageBox1.crossed = 1;
    gSession->Update(0.0f);
    EXPECT_EQ(gSession->resultCode, GameResult::ScenarioWon);
    EXPECT_FALSE(gSession->scenario2Waiting);

    // A tick instead goes on without a goal.
    gSession->ended = 0;
    gSession->resultCode = 0;
    gCompany->ruleInt1 = 1;
    gSession->Update(0.0f);
    gSession->messageBox1.ticked = 1;
    gSession->Update(0.0f);
    EXPECT_EQ(gCompany->ruleInt1, 2);
    EXPECT_EQ(gSession->resultCode, 0);
}

TEST_F(RulesTest, PlantSparesPlantsAndOtherCategories) {
    GameTables& tables = GetGameTables();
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
    shop.slotState[0] = shop.slotState[1] = shop.slotState[2] = shop.slotState[3] = 1;
    // Draws until slot 0's is odd; every slot's draw is odd at least once.
    for (int attempt = 0; attempt < 16 && shop.slotDamage[0] == 0; ++attempt)
        gSession->RivalAction(shop, 2);
    EXPECT_EQ(shop.slotDamage[0], 360);
    EXPECT_EQ(shop.slotDamage[1], 0);
    EXPECT_EQ(shop.slotDamage[2], 0);
    EXPECT_EQ(shop.slotDamage[3], 0);  // no facility of its type
    EXPECT_TRUE(Logged("Tutorial ShowEvent sabotage"));
}

TEST_F(RulesTest, DeliveriesArePaidOrderByOrderAndTheWeeklyHenchmanNeedsACharge) {
    AddStockItems({{1, 700}, {2, 100}});
    Shop& shop = AddShop(0, 50.0f);
    shop.orders = {{1, 2}, {2, 3}};
    gCompany->cash = 1000;
    gSession->SiteDayStep(Site(0));
    EXPECT_EQ(shop.GetStock(1), 0);
    EXPECT_EQ(shop.GetStock(2), 3);
    EXPECT_EQ(gCompany->cash, 700);

    ShopView view(0);
    shop.view = &view;
    AddShop(2, 50.0f);
    gSession->WeeklyStep();
    EXPECT_FALSE(Logged("ShopScene SpawnHenchman"));
    gCompany->donDealCharge = 500;
    gSession->WeeklyStep();
    EXPECT_EQ(std::count(FakeLog_Lines().begin(), FakeLog_Lines().end(), "ShopScene SpawnHenchman"), 1);
    shop.view = nullptr;
}

TEST_F(RulesTest, AnOrderCostingPastThirtyTwoBitsOrBelowZeroIsPassedOver) {
    AddStockItems({{1, 3000000}, {2, 100}});
    Shop& shop = AddShop(0, 50.0f);
    struct Case {
        int32_t item;
        int32_t quantity;
    };
    // 3e9 and 2e11 wrap to cheap or negative costs in 32 bits; -5 would pay back.
    for (const Case c : {Case{1, 1000}, Case{2, 2000000000}, Case{2, -5}}) {
        shop.orders = {{c.item, c.quantity}};
        shop.stock.clear();
        gCompany->cash = 1000000;
        gSession->SiteDayStep(Site(0));
        EXPECT_EQ(gCompany->cash, 1000000) << c.item << " x " << c.quantity;
        EXPECT_EQ(shop.GetStock(c.item), 0) << c.item << " x " << c.quantity;
    }
}

TEST_F(RulesTest, AMonthEndsOneDayAfterItsLengthAndTheMonthlyStepSettles) {
    gSession->dayOfMonth = 31;
    gCompany->monthTakings = 500;
    gCompany->monthCosts = -200;
    gSession->wages = 9.0f;
    gSession->SetTime(61201.0f);
    gSession->Update(0.0f);
    EXPECT_EQ(gSession->month, 1);
    EXPECT_EQ(gSession->dayOfMonth, 0);
    EXPECT_EQ(gCompany->lastMonthTakings, gCompany->cash);
    EXPECT_EQ(gCompany->monthTakings, 0);
    EXPECT_EQ(gCompany->monthCosts, 0);
    EXPECT_EQ(gSession->wages, 0.0f);
    gSession->month = 11;
    gSession->dayOfMonth = 32;
    gSession->SetTime(gSession->GetTime() - gSession->GetTimeOfDay() + 61201.0f);
    gSession->Update(0.0f);
    EXPECT_EQ(gSession->month, 0);
}

}  // namespace
}  // namespace model_test
