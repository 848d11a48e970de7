/*
 * Checks how the wholesaler's entry page admits the player: firing a shop's label selects that
 * shop, stores its number in the carts and turns to the browse page, provided the company owns it.
 * The fixture leaves view slots 1 and 3 empty, so owned and missing shops alternate. The last test
 * skips the entry page and shows that the first tutorial puts the first shop in place when the
 * browse page opens.
 */
#include <gtest/gtest.h>

#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "tests/game/screens/organiser/food/food_fixture.h"

#include <algorithm>

namespace food_test {
namespace {

class FoodEntryTest : public FoodPageTest {
protected:
    // Shops in view slots 0 and 2: the wholesaler's numbers 1 and 3.
    void Open() {
        BuildModel({3000000, {}, {{0, 1, 0}, {1, 1, 2}}, {}, {}});
        SetSelectedShop(nullptr);
        OpenAt(kEntry);
    }
};

TEST_F(FoodEntryTest, OnlyAnOwnedShopIsEntered) {
    const struct {
        int number;
        bool owned;
    } cases[] = {{1, true}, {2, false}, {3, true}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Rebuilt for each case, since entering a shop changes the selection and the page on top.
        Open();
        // A number of 0 belongs to none of the four shops, so finding it unchanged shows that the
        // press was refused.
        organiser->Carts().SetFoodShopNumber(0);
        driver->Fire(Entry(), ("enterFoodShop" + std::to_string(c.number)).c_str());
        if (c.owned) {
            EXPECT_EQ(GetSelectedShop(),
                      GetGame().company->GetCity()->FindShopByView(c.number - 1));
            EXPECT_EQ(organiser->Carts().foodShopNumber, c.number);
            EXPECT_EQ(History().back(), kBrowse);
            ASSERT_FALSE(Heard().empty());
            EXPECT_EQ(Heard().back(), "WSFClickShop0");
        } else {
            EXPECT_EQ(GetSelectedShop(), nullptr);
            EXPECT_EQ(organiser->Carts().foodShopNumber, 0);
            EXPECT_EQ(History().back(), kEntry);
        }
    }
}

TEST_F(FoodEntryTest, EveryActivationIsReportedAndMarksTheShopsNotOwned) {
    Open();
    // Opening was the first activation; going to the main page and back makes the second, hence
    // two reports.
    ASSERT_TRUE(organiser->GoToPage(kMain, kEntry));
    ASSERT_TRUE(organiser->GoToPage(kEntry, kMain));
    const std::vector<std::string> heard = Heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "EnterFoodWholesaler"), 2);
    // Rows of shops 2, 3 and 4.
    EXPECT_NE(Entry().rows[0].overlay, nullptr);
    // Row i belongs to shop i + 2. Shop 3 is owned, so its row has no overlay.
    EXPECT_EQ(Entry().rows[1].overlay, nullptr);
    EXPECT_NE(Entry().rows[2].overlay, nullptr);
}

TEST_F(FoodEntryTest, ARowOfAShopNotOwnedSwallowsThePointer) {
    Open();
    const int left = int(Entry().anchorX), top = Entry().GetAnchorYInt();
    // The offsets put this point 30 pixels into the second row, 68 below the first. The next point
    // is level with the first row but too far left to hit it.
    EXPECT_EQ(Entry().RowAt(left + 300, top + 139 + 68 + 30), 1);
    EXPECT_EQ(Entry().RowAt(left + 240, top + 150), -1);
    // Shop 2's button never hears the pointer; shop 1's does.
    driver->Click(Entry(), "shop2-btn");
    EXPECT_EQ(History().back(), kEntry);
    EXPECT_TRUE(driver->Click(Entry(), "shop1-btn"));
    EXPECT_EQ(History().back(), kBrowse);
}

TEST_F(FoodEntryTest, TheFirstTutorialServesTheFirstShop) {
    FakeGame_Setup().gameType = 2;
    GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, 1);
    BuildModel({3000000, {}, {{0, 1, 0}, {1, 1, 1}}, {}, {}});
    // Selection and number both start at the second shop, so the move to the first is visible in
    // each.
    SetSelectedShop(OwnShop({1, 1, 1}).GetView() ? &OwnShop({1, 1, 1}) : nullptr);
    organiser->Carts().SetFoodShopNumber(2);
    OpenAt(kBrowse);
    EXPECT_EQ(GetSelectedShop(), &OwnShop({0, 1, 0}));
    EXPECT_EQ(organiser->Carts().foodShopNumber, 1);
}

}  // namespace
}  // namespace food_test
