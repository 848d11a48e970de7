/*
 * Checks how the checkout page pays for the cart, how its buttons leave it, and how its list of
 * lines scrolls, selects and removes. Open builds a company with the given cash, two known prices
 * and an empty wardrobe, and fills the cart before the page is shown. The tests then fire labelled
 * buttons and read the company, the cart and the game mode, which a refused purchase must leave as
 * they were.
 */
#include <gtest/gtest.h>

#include <climits>

#include "framework/app/key_codes.h"
#include "framework/ui/popup_box.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/stored_bounds.h"
#include "game/model/table_records.h"
#include "tests/game/screens/organiser/clothing/clothing_fixture.h"

namespace clothing_test {
namespace {

class ClothingCheckoutTest : public ClothingPageTest {
protected:
    // Items 80 and 81 cost 1.50 and 2.25.
    void Open(int32_t cash, const std::map<int, int>& cart) {
        BuildModel({cash, {}, {{0, 1, 0}}, {}, {}});
        Item(80).value = 150;
        Item(81).value = 225;
        company().SetWardrobe({});
        Cart() = cart;
        OpenAt(kCheckout);
    }
    static Company& company() { return *GetGame().company; }
    static int32_t Spent() { return company().GetClothingSpending(); }
};

TEST_F(ClothingCheckoutTest, ACartUpToTheCashFillsTheWardrobeAndAboveItIsRefused) {
    // 2 x 150 + 3 x 225 is 975, so the first two cases stand on either side of the limit: cash
    // equal to the total buys, one less is refused.
    const struct {
        const char* name;
        int32_t cash;
        std::map<int, int> cart;
        bool bought;
    } cases[] = {
        {"exactly the cash", 975, {{80, 2}, {81, 3}}, true},
        {"a cent short", 974, {{80, 2}, {81, 3}}, false},
        // The most a purse holds, and 2,000,000,000 x 150 + 2,000,000,000 x
        // 225, which wraps 32 bits.
        {"beyond 32 bits",
         int32_t(StoredBounds::kCash.most),
         {{80, 2000000000}, {81, 2000000000}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.cash, c.cart);
        // Read before paying, so that the check below is on the gain and not on the counter's
        // starting value.
        const int32_t spent = Spent();
        ASSERT_TRUE(driver->Fire(Checkout(), "purchaseExit"));
        if (c.bought) {
            EXPECT_EQ(company().GetWardrobe(), (std::map<int32_t, int32_t>{{80, 2}, {81, 3}}));
            EXPECT_EQ(company().GetCash(), 0);
            EXPECT_EQ(Spent(), spent + 975);
            EXPECT_TRUE(Cart().empty());
            EXPECT_EQ(Mode(), GameMode::City);
            ASSERT_FALSE(Heard().empty());
            EXPECT_EQ(Heard().back(), "PurchaseExit");
        } else {
            EXPECT_EQ(BoxText(Checkout().RefusalBox()),
                      StandInText(ClothingCheckoutPage::kNoCashText));
            EXPECT_TRUE(company().GetWardrobe().empty());
            EXPECT_EQ(company().GetCash(), c.cash);
            EXPECT_EQ(Spent(), spent);
            EXPECT_EQ(Cart(), c.cart);
            EXPECT_EQ(Mode(), GameMode::Organiser);
            // Clears the refusal so that a following case does not begin with the box still up.
            Checkout().RefusalBox().Reset();
        }
    }
}

TEST_F(ClothingCheckoutTest, TheWardrobeAndTheSpendingCounterGainWhatTheyHeld) {
    // Two items at 1.50 add 300. From 1000 the counter goes to 1300, while from INT32_MAX - 100 it
    // stops at INT32_MAX instead of wrapping.
    const struct {
        int32_t spentBefore, spentAfter;
    } cases[] = {{1000, 1300}, {INT32_MAX - 100, INT32_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spentBefore);
        Open(5000, {{80, 2}});
        // Set after Open, which empties the wardrobe. Item 80 is owned once and bought twice,
        // giving 3; item 90 is not in the cart and must keep its 4.
        company().SetWardrobe({{80, 1}, {90, 4}});
        // The counter can only be added to here, so the difference to its present value brings it
        // to the wanted start.
        company().AddClothingSpending(c.spentBefore - Spent());
        driver->Fire(Checkout(), "purchaseExit");
        EXPECT_EQ(company().GetWardrobe(), (std::map<int32_t, int32_t>{{80, 3}, {90, 4}}));
        EXPECT_EQ(Spent(), c.spentAfter);
    }
}

TEST_F(ClothingCheckoutTest, AnEmptyCartPaysNothingAndLeavesToTheCity) {
    Open(500, {});
    // A total of 0 is not refused: the button works as for a paid purchase and leaves the
    // organiser.
    ASSERT_TRUE(driver->Fire(Checkout(), "purchaseExit"));
    EXPECT_EQ(company().GetCash(), 500);
    EXPECT_TRUE(company().GetWardrobe().empty());
    EXPECT_EQ(Spent(), 0);
    EXPECT_EQ(Mode(), GameMode::City);
}

TEST_F(ClothingCheckoutTest, ExitEmptiesTheCartAndBackKeepsIt) {
    Open(500, {});
    ASSERT_TRUE(organiser->GoToPage(kBrowse, kCheckout));
    // The browse page's first activation empties the cart, so the items are put in after that
    // visit has begun.
    Cart() = {{80, 4}};
    ASSERT_TRUE(organiser->GoToPage(kCheckout, kBrowse));
    EXPECT_EQ(Checkout().Total(), 600);
    ASSERT_TRUE(driver->Fire(Checkout(), "back"));
    EXPECT_EQ(History().back(), kBrowse);
    EXPECT_EQ(Cart().size(), 1u);
    ASSERT_TRUE(organiser->GoToPage(kCheckout, kBrowse));
    ASSERT_TRUE(driver->Fire(Checkout(), "exit"));
    EXPECT_TRUE(Cart().empty());
    EXPECT_EQ(Mode(), GameMode::City);
}

TEST_F(ClothingCheckoutTest,
       SevenLinesScrollTwiceAndRemovingTheSelectedLineTwiceChangesNothingMore) {
    std::map<int, int> cart;
    for (int id = 80; id < 87; ++id) cart[id] = 1;
    Open(5000, cart);
    // Seven lines over five panes leave 7 - 5 = 2 positions to scroll, so the third press must
    // change nothing.
    for (int i = 0; i < 3; ++i) driver->Fire(Checkout(), "scrollDown");
    EXPECT_EQ(Checkout().FirstLine(), 2);
    // The fifth pane shows line index 2 + 4 = 6, the last of the seven, which is item 86.
    driver->Fire(Checkout(), "pane5");
    EXPECT_EQ(Checkout().SelectedItem(), 86);
    const int64_t before = Checkout().Total();
    driver->Fire(Checkout(), "removeItem");
    EXPECT_EQ(Cart().count(86), 0u);
    EXPECT_EQ(Checkout().Total(), before - Item(86).value);
    // Item 86 stays selected although its line is gone. A second removal finds nothing in the cart
    // and must not lower the total again.
    driver->Fire(Checkout(), "removeItem");
    EXPECT_EQ(Cart().size(), 6u);
    EXPECT_EQ(Checkout().Total(), before - Item(86).value);
    // Six lines from the third: a fifth pane shows nothing to select.
    driver->Fire(Checkout(), "pane5");
    EXPECT_EQ(Checkout().SelectedItem(), 86);
    // Two presses reach the top, and the third must not go below 0.
    for (int i = 0; i < 3; ++i) driver->Fire(Checkout(), "scrollUp");
    EXPECT_EQ(Checkout().FirstLine(), 0);
}

TEST_F(ClothingCheckoutTest, OnlyFiveLinesAreDrawnAndKeysDoNothing) {
    std::map<int, int> cart;
    for (int id = 80; id < 87; ++id) cart[id] = 1;
    Open(5000, cart);
    int icons = 0;
    for (const test::EngineCall& draw : Rendered(Checkout())) {
        if (draw.vertices.empty()) continue;
        // A line's icon is recognised by its left edge, 46 pixels into the page, and its width of
        // 64, each within one pixel.
        float left = draw.vertices.front().x, right = left;
        for (const RwDxIm2DVertex& v : draw.vertices) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
        }
        if (std::abs(left - float(test::kPageX + 46)) <= 1.0f &&
            std::abs(right - left - 64) <= 1.0f)
            ++icons;
    }
    EXPECT_EQ(icons, 5);
    // With seven lines there is room to scroll, so a Down key that had an effect would show in
    // FirstLine.
    driver->Key(KeyCode::Down);
    EXPECT_EQ(Checkout().FirstLine(), 0);
    EXPECT_EQ(Cart().size(), 7u);
}

TEST_F(ClothingCheckoutTest, TheEntryPageLeadsToTheBrowsePageWithTheShopMarkOfShopOne) {
    BuildModel({});
    OpenAt(kEntry);
    const int beeps = Beeps();
    ASSERT_TRUE(driver->Fire(Entry(), "enterClothingShop"));
    EXPECT_EQ(History().back(), kBrowse);
    EXPECT_EQ(organiser->Carts().clothingShopNumber, 1);
    EXPECT_EQ(Beeps(), beeps + 1);
}

}  // namespace
}  // namespace clothing_test
