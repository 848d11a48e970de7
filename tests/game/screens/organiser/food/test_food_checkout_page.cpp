/*
 * Runs the wholesaler's checkout page on a given cart and purse, and checks what a purchase, an
 * exit, a removed line or a standing order does to shops, cash and cart. The fixture keeps the
 * selected shop and the served shop apart, because purchases go to the served one and standing
 * orders to the selected one. The page and the tests share the organiser's cart, so a test may
 * fill or change it directly. Order questions are answered first and carried out by the next
 * Update. The last test counts stock icons among the recorded draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/d3d9/im2d.h"

#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/model/stored_bounds.h"
#include "tests/game/screens/organiser/food/food_fixture.h"
#include "tests/support/model/shop_situations.h"

namespace food_test {
namespace {

class FoodCheckoutTest : public FoodPageTest {
protected:
    // Three shops, the wholesaler serving the third while the first is selected.
    void Open(int32_t cash, const std::map<int, int>& cart) {
        BuildModel({cash, {}, {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}}, {}, {}});
        SetSelectedShop(&First());
        // Number 3 is view 2, which is Third(). With First() selected, goods or costs booked to
        // the wrong shop show up.
        organiser->Carts().SetFoodShopNumber(3);
        // Opening the checkout keeps the cart, unlike the first opening of the browse page, so it
        // can be filled beforehand.
        Cart() = cart;
        OpenAt(kCheckout);
    }
    Shop& First() { return OwnShop({0, 1, 0}); }
    Shop& Third() { return OwnShop({2, 1, 2}); }
    int32_t Cash() const { return GetGame().company->GetCash(); }
};

// Stock n is worth 40 + 15 n hundredths.
TEST_F(FoodCheckoutTest, ACartUpToTheCashIsBoughtForTheWholesalersShopAndAboveItIsRefused) {
    // Stock 0 costs 40 and stock 5 costs 115, so 2 x 40 + 3 x 115 = 425, which is the limit tested
    // from both sides. The large cart comes to 790,000,000,000; cut to a signed 32-bit number that
    // is -273,982,464, which any purse would seem to cover.
    const struct {
        const char* name;
        int32_t cash;
        std::map<int, int> cart;
        bool bought;
    } cases[] = {
        {"exactly the cash", 425, {{0, 2}, {5, 3}}, true},
        {"a cent short", 424, {{0, 2}, {5, 3}}, false},
        // The most a purse holds, and 2,000,000,000 x 190 + 2,000,000,000 x
        // 205, which wraps 32 bits.
        {"beyond 32 bits",
         int32_t(StoredBounds::kCash.most),
         {{10, 2000000000}, {11, 2000000000}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.cash, c.cart);
        // The shops stay from case to case: what this purchase adds.
        const int32_t stockBefore = Third().GetStock(c.cart.begin()->first);
        const int32_t stock0 = Third().GetStock(0), stock5 = Third().GetStock(5);
        const int32_t costsToday = Third().GetCostsToday(), costsMonth = Third().GetCostsMonth();
        ASSERT_TRUE(driver->Fire(Checkout(), "purchaseExit"));
        if (c.bought) {
            EXPECT_EQ(Third().GetStock(0), stock0 + 2);
            EXPECT_EQ(Third().GetStock(5), stock5 + 3);
            // The selected shop gets nothing: the goods belong to the shop being served.
            EXPECT_EQ(First().GetStock(0), 0);
            EXPECT_EQ(Cash(), 0);
            EXPECT_EQ(Third().GetCostsToday(), costsToday + 425);
            EXPECT_EQ(Third().GetCostsMonth(), costsMonth + 425);
            EXPECT_TRUE(Cart().empty());
            EXPECT_EQ(Mode(), GameMode::City);
            ASSERT_FALSE(Heard().empty());
            EXPECT_EQ(Heard().back(), "PurchaseAndExit");
        } else {
            // A refusal must leave stock, cash, costs and cart as they were, and the player still
            // in the organiser.
            EXPECT_EQ(BoxText(Checkout().RefusalBox()), StandInText(FoodCheckoutPage::kNoCashText));
            EXPECT_EQ(Third().GetStock(c.cart.begin()->first), stockBefore);
            EXPECT_EQ(Cash(), c.cash);
            EXPECT_EQ(Third().GetCostsToday(), costsToday);
            EXPECT_EQ(Third().GetCostsMonth(), costsMonth);
            EXPECT_EQ(Cart(), c.cart);
            EXPECT_EQ(Mode(), GameMode::Organiser);
            // No answer is given to the refusal, so it is closed by hand before the next case
            // opens the page.
            Checkout().RefusalBox().Reset();
        }
    }
}

TEST_F(FoodCheckoutTest, AnEmptyCartPaysNothingAndLeavesToTheCity) {
    Open(500, {});
    // A total of 0 is covered by any purse, so the purchase goes through and leaves the organiser
    // without booking a cost.
    ASSERT_TRUE(driver->Fire(Checkout(), "purchaseExit"));
    EXPECT_EQ(Cash(), 500);
    EXPECT_EQ(Third().GetCostsToday(), 0);
    EXPECT_EQ(Mode(), GameMode::City);
}

TEST_F(FoodCheckoutTest, ExitEmptiesTheCartAndBackKeepsIt) {
    // Opened with an empty cart, then sent to the browse page, so that page's one-time emptying is
    // over before the cart is filled.
    Open(500, {});
    // The browse page empties the cart when it first opens.
    ASSERT_TRUE(organiser->GoToPage(kBrowse, kCheckout));
    Cart() = {{1, 4}};
    ASSERT_TRUE(organiser->GoToPage(kCheckout, kBrowse));
    ASSERT_TRUE(driver->Fire(Checkout(), "back"));
    EXPECT_EQ(History().back(), kBrowse);
    EXPECT_EQ(Cart().size(), 1u);
    ASSERT_TRUE(organiser->GoToPage(kCheckout, kBrowse));
    ASSERT_TRUE(driver->Fire(Checkout(), "exit"));
    EXPECT_TRUE(Cart().empty());
    EXPECT_EQ(Mode(), GameMode::City);
}

TEST_F(FoodCheckoutTest, SevenLinesScrollTwiceAndPanesSelectTheLinesShown) {
    std::map<int, int> cart;
    // Even stock numbers 0 to 12 keep a line's index and its stock apart, so mixing the two up
    // would fail.
    for (int id = 0; id < 7; ++id) cart[id * 2] = 1;
    Open(500, cart);
    // Seven lines in five panes leave two to scroll, so the third press has no effect.
    for (int i = 0; i < 3; ++i) driver->Fire(Checkout(), "scrollDown");
    EXPECT_EQ(Checkout().FirstLine(), 2);
    driver->Fire(Checkout(), "pane5");
    EXPECT_EQ(Checkout().SelectedStock(), 12);
    for (int i = 0; i < 3; ++i) driver->Fire(Checkout(), "scrollUp");
    EXPECT_EQ(Checkout().FirstLine(), 0);
    driver->Fire(Checkout(), "pane1");
    EXPECT_EQ(Checkout().SelectedStock(), 0);
    EXPECT_EQ(Beeps(), 6);
}

TEST_F(FoodCheckoutTest, RemovingTheSelectedLineTwiceChangesNothingMore) {
    Open(5000, {{0, 2}, {5, 3}});
    EXPECT_EQ(Checkout().Total(), 425);
    // The second line is stock 5, worth 3 x 115 = 345; removing it leaves 425 - 345 = 80.
    driver->Fire(Checkout(), "pane2");
    driver->Fire(Checkout(), "remove");
    EXPECT_EQ(Cart(), (std::map<int, int>{{0, 2}}));
    EXPECT_EQ(Checkout().Total(), 80);
    // The selection went with the removed line. A second press must not fall through to the line
    // that moved up or remained.
    driver->Fire(Checkout(), "remove");
    EXPECT_EQ(Cart(), (std::map<int, int>{{0, 2}}));
    EXPECT_EQ(Checkout().Total(), 80);
}

TEST_F(FoodCheckoutTest, StandingOrdersActOnTheSelectedShopOnlyWhenTicked) {
    Open(5000, {{0, 2}, {5, 3}});
    driver->Fire(Checkout(), "saveOrder");
    EXPECT_EQ(BoxText(Checkout().QuestionBox()), StandInText(FoodBrowsePage::kSaveText));
    ASSERT_TRUE(driver->AnswerPopup(false));
    // The tick is given after a crossed question to show that the answer, not the press, decides.
    Checkout().Update(0.0f);
    EXPECT_TRUE(First().GetOrders().empty());

    driver->Fire(Checkout(), "saveOrder");
    ASSERT_TRUE(driver->AnswerPopup(true));
    Checkout().Update(0.0f);
    // The order is saved for the selected shop, and the served one stays without.
    EXPECT_EQ(First().GetOrders(), Cart());
    EXPECT_TRUE(Third().GetOrders().empty());

    // A loaded order replaces the cart and its total at once.
    model_kit::SaveOrder(First(), {{1, 10}});
    driver->Fire(Checkout(), "loadOrder");
    ASSERT_TRUE(driver->AnswerPopup(true));
    Checkout().Update(0.0f);
    EXPECT_EQ(Cart(), (std::map<int, int>{{1, 10}}));
    // Ten of stock 1 at 40 + 15 = 55 each.
    EXPECT_EQ(Checkout().Total(), 550);

    driver->Fire(Checkout(), "clearOrder");
    ASSERT_TRUE(driver->AnswerPopup(true));
    Checkout().Update(0.0f);
    EXPECT_TRUE(First().GetOrders().empty());
    EXPECT_EQ(Cart().size(), 1u);
}

}  // namespace
}  // namespace food_test

namespace food_test {
namespace {

// The stock icons drawn: 64-pixel squares in the icon column.
int IconsDrawn(const std::vector<test::EngineCall>& draws, float pageX) {
    // Each draw is judged by its horizontal extent: the left edge within a pixel of 46 from the
    // page's edge, and a width within a pixel of 64.
    int icons = 0;
    for (const test::EngineCall& draw : draws) {
        // Draws without vertices are passed over, since front() below needs at least one.
        if (draw.vertices.empty()) continue;
        float left = draw.vertices.front().x, right = left;
        for (const RwDxIm2DVertex& v : draw.vertices) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
        }
        if (std::abs(left - (pageX + 46)) <= 1.0f && std::abs(right - left - 64) <= 1.0f) ++icons;
    }
    return icons;
}

TEST_F(FoodCheckoutTest, OnlyFiveLinesAreDrawnFromTheFirstShown) {
    std::map<int, int> cart;
    for (int id = 0; id < 7; ++id) cart[id] = 1;
    Open(500, cart);
    // The anchor is cut to a whole pixel before icon positions are compared with it.
    const float pageX = float(int(Checkout().anchorX));
    EXPECT_EQ(IconsDrawn(Rendered(Checkout()), pageX), 5);
    for (int i = 0; i < 4; ++i) driver->Fire(Checkout(), "scrollDown");
    EXPECT_EQ(IconsDrawn(Rendered(Checkout()), pageX), 5);
    Cart().erase(0);
    Cart().erase(1);
    Cart().erase(2);
    EXPECT_EQ(IconsDrawn(Rendered(Checkout()), pageX), 2);
}

}  // namespace
}  // namespace food_test
