// The inventory page: a group's items at the shop's level, at most 18 in
// two columns, quantities of items never held, a level raised since the
// last entry, the buttons that do nothing, its keys, and no shop selected.

#include <gtest/gtest.h>

#include "engine/2d/player.h"
#include "framework/ui/menu_globals.h"
#include "game/model/game_tables.h"
#include "tests/game/screens/organiser/shop_pages/shop_pages_fixture.h"

namespace shop_pages_test {
namespace {

// Finds the glyphs of one table cell, so a test can tell which row and column an item was drawn
// in.
class InventoryTest : public ShopPagesTest {
protected:
    // Glyphs in a column's band of one row (0-based) of the page.
    int InRow(const std::vector<test::EngineCall>& draws, int row, float left, float right) {
        // Rows are 30 pixels apart and the band is 26 high, so neighbouring rows share no glyph:
        // within the page, row 0 covers 226 to 252 and row 1 starts at 256.
        const float y = kPageY + 232.0f + 30.0f * float(row);
        return Glyphs(draws, kPageX + left - 1, y - 6, kPageX + right, y + 20);
    }
};

// Both ends are included, so Ids(0, 18) gives 19 ids.
std::vector<int> Ids(int from, int to) {
    std::vector<int> ids;
    for (int id = from; id <= to; ++id) ids.push_back(id);
    return ids;
}

TEST_F(InventoryTest, NineteenItemsOfAGroupShowTheFirstEighteenInTwoColumns) {
    SetSelectedShop(&OwnShop({0, 1, 0}));
    SetStockGroup(Ids(0, 18), 0, 1);
    OpenAt(kInventory);
    // The list keeps all 19 ids; only the drawing stops at 18, which fills nine rows of two and
    // leaves row 9 empty.
    EXPECT_EQ(Inventory().StockIds(), Ids(0, 18));
    const std::vector<test::EngineCall> draws = Rendered(Inventory());
    for (int row = 0; row < 9; ++row) {
        SCOPED_TRACE(row);
        EXPECT_GT(InRow(draws, row, 88, 270), 0);
        EXPECT_GT(InRow(draws, row, 270, 430), 0);
        EXPECT_GT(InRow(draws, row, 430, 630), 0);
        EXPECT_GT(InRow(draws, row, 630, 740), 0);
    }
    EXPECT_EQ(InRow(draws, 9, 0, 800), 0);
}

TEST_F(InventoryTest, QuantitiesAreTheShopsStockAndZeroForItemsNeverHeld) {
    Shop& shop = OwnShop({0, 1, 0});
    SetSelectedShop(&shop);
    SetStockGroup({4, 6}, 2, 1);
    ASSERT_EQ(shop.GetStock(4), 0);
    shop.AddStock(6, 12345);
    OpenAt(kInventory);
    ASSERT_TRUE(test::PageDriver::Fire(Inventory(), "inHouse"));
    EXPECT_EQ(Inventory().StockIds(), (std::vector<int32_t>{4, 6}));
    const std::vector<test::EngineCall> draws = Rendered(Inventory());
    // Items fill a row from left to right, so id 4 is in the left column of row 0 and id 6 in the
    // right one. The glyph count includes the Q.
    EXPECT_EQ(InRow(draws, 0, 270, 430), 2);  // "Q0"
    EXPECT_EQ(InRow(draws, 0, 630, 760), 6);  // "Q12345"
}

TEST_F(InventoryTest, ARaisedLevelAddsItsItemsAtTheNextEntryAndTheListStartsOnGroupZero) {
    Shop& shop = OwnShop({0, 1, 0});
    SetSelectedShop(&shop);
    SetStockGroup({1, 2}, 0, 1);
    // These writes must follow SetStockGroup, which first moves every item to group 9.
    FindStockDef(2)->level = 2;
    FindStockDef(3)->category = 4;
    FindStockDef(3)->level = 1;
    OpenAt(kInventory);
    EXPECT_EQ(Inventory().StockIds(), (std::vector<int32_t>{1}));
    ASSERT_TRUE(test::PageDriver::Fire(Inventory(), "condiments"));
    EXPECT_EQ(Inventory().StockIds(), (std::vector<int32_t>{3}));
    // Item 2 needs level 2. The page is left and entered again to pick up the new level, and it
    // must list group 0 although group 4 was the last one shown.
    shop.SetLevel(2);
    organiser->GoBack(kInventory);
    ASSERT_TRUE(organiser->GoToPage(kInventory, kMain));
    EXPECT_EQ(Inventory().StockIds(), (std::vector<int32_t>{1, 2}));
}

TEST_F(InventoryTest, StockButtonsDoNothingAndReturnOnBackGoesBack) {
    SetSelectedShop(&OwnShop({0, 1, 0}));
    SetStockGroup(Ids(0, 3), 0, 1);
    OpenAt(kInventory);
    for (const char* label : {"stockUp", "stockDown"}) {
        ASSERT_TRUE(test::PageDriver::Fire(Inventory(), label)) << label;
        EXPECT_EQ(Inventory().StockIds(), Ids(0, 3));
        EXPECT_EQ(History(), (std::vector<int>{kMain, kInventory}));
    }
    // Four group buttons come before the back button, so the fifth Tab focuses it.
    for (int i = 0; i < 5; ++i) driver->Tab();
    driver->Return();
    EXPECT_EQ(History(), std::vector<int>{kMain});
}

// A frame's update runs the page once: the hover time grows by one frame.
TEST_F(InventoryTest, AnUpdateRunsThePageOnce) {
    SetSelectedShop(&OwnShop({0, 1, 0}));
    OpenAt(kInventory);
    InventoryPage& page = Inventory();
    // The hover is set by hand, so no pointer has to move. If the page ran twice in the frame, the
    // time would reach 0.5 instead of 0.25.
    page.hoveredButton = Rt2dPlayer_GetControl(page.GetPlayer(), 0);
    page.tipShown = true;
    page.hoverTime = 0.0f;
    ASSERT_TRUE(page.Update(0.25f));
    EXPECT_FLOAT_EQ(page.hoverTime, 0.25f);
    page.hoveredButton = nullptr;
}

TEST_F(InventoryTest, WithNoShopSelectedNothingIsListedOrDrawn) {
    OwnShop({0, 1, 0});
    SetSelectedShop(nullptr);
    SetStockGroup(Ids(0, 3), 0, 1);
    OpenAt(kInventory);
    EXPECT_TRUE(Inventory().StockIds().empty());
    const std::vector<test::EngineCall> draws = Rendered(Inventory());
    // The rectangle takes in the bands of all nine rows, 226 to 492 within the page.
    EXPECT_EQ(Glyphs(draws, kPageX + 80, kPageY + 220, kPageX + 760, kPageY + 510), 0);
}

}  // namespace
}  // namespace shop_pages_test
