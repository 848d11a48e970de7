// An egg collected from end to end: the player clicks the glass around
// "egg_cash0", a staff member sent to its cell picks it up, the company is
// paid, the bleep plays, the box announces it and the shop remembers it,
// so a reload at that level shows only the dress.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/model/company.h"
#include "game/model/game.h"
#include "game/shop/general_staff.h"
#include "tests/game/shop/eggs/egg_fixture.h"

namespace shop_test {
namespace {

constexpr int kCashEgg = 1;

TEST_F(EggTest, ACollectorSentToTheCashEggPicksItAndAReloadShowsOnlyTheDress) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(view->Eggs(), nullptr);
    EXPECT_EQ(EggNames(), (std::vector<std::string>{"egg_cash0", "egg_dress2"}));
    GeneralStaff* member = PlaceStaff(view, kMember, 0);
    ASSERT_NE(member, nullptr);
    view->Staff().AppointLeadStaff(member);
    view->Update(kFrame);
    ASSERT_EQ(view->Eggs()->Collector(), member);

    const RwVec3 pixel = OnScreen(PositionOf(Egg("egg_cash0")->model));
    int column = -1, row = -1, code = -1;
    ASSERT_TRUE(view->Pick(int(pixel.x), int(pixel.y), &column, &row, &code, nullptr));
    EXPECT_EQ(code, ShopScene::kPickEgg);
    int expectedColumn = 0, expectedRow = 0;
    const RwVec3 egg = PositionOf(Egg("egg_cash0")->model);
    view->Grids().Floor().WorldToCell(&egg, &expectedColumn, &expectedRow);
    EXPECT_EQ(column, expectedColumn);
    EXPECT_EQ(row, expectedRow);

    Company& company = *GetGame().company;
    const int32_t cash = company.GetCash();
    RwVec3 spot{};
    view->Grids().Floor().CellToWorld(column, row, &spot);
    ASSERT_TRUE(member->SendToSpot(&spot));
    for (int frame = 0; frame < 30 * 60 && member->State() != WorkerState::AtSpot; ++frame) {
        app->totalTime += kFrame;
        view->Update(kFrame);
    }
    ASSERT_EQ(member->State(), WorkerState::AtSpot);
    EXPECT_EQ(company.GetCash(), cash + 100000);
    EXPECT_NE(
        std::find(sounds.played.begin(), sounds.played.end(), "Bleeps/earn_money_delay2notes"),
        sounds.played.end());
    EXPECT_TRUE(view->Eggs()->MessageBox().active);
    EXPECT_EQ(view->Eggs()->MessageBox().buttonSet, 1);
    EXPECT_EQ(view->GetShop()->GetCurrentLevelList(), std::vector<int32_t>{kCashEgg});
    EXPECT_EQ(EggNames(), std::vector<std::string>{"egg_dress2"});
    EXPECT_EQ(view->Eggs()->PickedName(), "egg_cash0");

    ASSERT_TRUE(view->Unload(false));
    ASSERT_TRUE(view->Load(1, false));
    ASSERT_NE(view->Eggs(), nullptr);
    EXPECT_EQ(EggNames(), std::vector<std::string>{"egg_dress2"});
    const std::vector<std::string> shown = ClumpNames(view->World());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "egg_cash0"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "egg_dress2"), 1);
}

// A member who reaches a spot while no egg was clicked stays walking there.
TEST_F(EggTest, NothingIsPickedWithoutAClickedEgg) {
    ASSERT_NE(Open(), nullptr);
    const int32_t cash = GetGame().company->GetCash();
    EXPECT_FALSE(view->PickEgg());
    EXPECT_EQ(EggNames().size(), 2u);
    EXPECT_EQ(GetGame().company->GetCash(), cash);
    EXPECT_TRUE(view->GetShop()->GetCurrentLevelList().empty());
    EXPECT_TRUE(sounds.played.empty());
}

}  // namespace
}  // namespace shop_test
