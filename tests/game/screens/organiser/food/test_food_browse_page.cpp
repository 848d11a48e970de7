/*
 * Drives the wholesaler's browse page through a fixture that builds a company, serves its first
 * shop and then opens the page in the organiser. Choose() makes stock 0 the current item. The
 * tests then press slots, amount buttons and labels, and read the result back from the page, from
 * the cart shared with the organiser, or from the page history. Answers to the order questions
 * take effect in a later Update, so those tests answer first and tick afterwards. The last test
 * steps a bare WholesaleStrip and needs none of this.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "tests/game/screens/organiser/food/food_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/organiser/food_browse_page_test_seam.h"

namespace food_test {
namespace {

// Stock n: group n % 5, level 1 + n % 3. Stock 0 is group 0, level 1.
constexpr int kStock = 0;

class FoodBrowseTest : public FoodPageTest {
protected:
    // Shop 1 selected and served, level 1, its products using stock 0 makeable.
    void Open(bool install = true) {
        // The model comes first because Served() looks up one of the shops built here. OpenAt
        // comes last, so the page opens with the selection, the number and the appliance in place.
        BuildModel({3000000, {}, {{0, 1, 0}, {1, 1, 1}}, {}, {}});
        SetSelectedShop(&Served());
        // The wholesaler's number is the view slot plus one: Served() stands in view 0, hence 1.
        organiser->Carts().SetFoodShopNumber(1);
        if (install) InstallFor(Served(), ProductUsing(kStock));
        OpenAt(kBrowse);
    }
    Shop& Served() { return OwnShop({0, 1, 0}); }
    FoodBrowsePage& Page() { return Browse(); }
    // Group 0 shown and stock 0 made current by a press on its slot.
    void Choose() {
        Page().ShowFoodGroup(0);
        // An ASSERT in a helper leaves the helper alone: if the listing is wrong, the test goes on
        // with no item chosen. The emptiness check must precede front(), which is undefined on an
        // empty list.
        ASSERT_FALSE(Page().Listed().empty());
        ASSERT_EQ(Page().Listed().front(), kStock);
        Page().SelectFoodItem(0, false);
    }
    void Press(int times, bool right = false) {
        // Slot 0 is pressed each time: a left press raises the amount, a right press lowers it.
        for (int i = 0; i < times; ++i) Page().SelectFoodItem(0, right);
    }
    // The key stays as set until the next call, so a test that holds Shift has to release it
    // before it expects single steps again.
    void Shift(bool down) { driver->KeyEvent(KeyCode::LeftShift, down); }
};

TEST_F(FoodBrowseTest, AmountsStepByPressAndButtonWithinTheirBounds) {
    Open();
    Choose();
    EXPECT_EQ(Page().Amount(), 1);
    // From 1, slot presses stop at 999, so 1000 of them are enough to show the bound. The up
    // button reaches one further: 999 becomes 1000, and the second press changes nothing.
    Press(1000);
    EXPECT_EQ(Page().Amount(), 999);
    Page().AmountUp(nullptr);
    Page().AmountUp(nullptr);
    EXPECT_EQ(Page().Amount(), 1000);
    // With Shift held a step is ten: the right press takes 1000 to 990, and the down button later
    // takes 990 to 980.
    Shift(true);
    Press(1, true);
    EXPECT_EQ(Page().Amount(), 990);
    Page().AmountUp(nullptr);  // only below 990
    EXPECT_EQ(Page().Amount(), 990);
    Page().AmountDown(nullptr);
    EXPECT_EQ(Page().Amount(), 980);
    Shift(false);
    FoodBrowsePageTestSeam::RunTheAmountDown(Page());
    // The amount is 0 after this press, and the down button below finds 0 and leaves it there
    // instead of going negative.
    Press(1, true);
    EXPECT_EQ(Page().Amount(), 0);
    Page().AmountDown(nullptr);
    EXPECT_EQ(Page().Amount(), 0);
}

TEST_F(FoodBrowseTest, WithoutACurrentItemTheAmountButtonsDoNothing) {
    Open();
    // The beeps so far are counted first, as opening the page may have sounded some. With no
    // current item the two buttons must add none.
    const int beeps = Beeps();
    Page().AmountUp(nullptr);
    Page().AmountDown(nullptr);
    EXPECT_EQ(Page().Amount(), 0);
    EXPECT_EQ(Beeps(), beeps);
}

TEST_F(FoodBrowseTest, AnItemInTheCartStartsAtItsQuantityAndAddingReplacesIt) {
    Open();
    // Filled after Open, because the page's first activation empties the cart.
    Cart()[kStock] = 7;
    Choose();
    EXPECT_EQ(Page().Amount(), 7);
    // Four steps down take 7 to 3. Adding then stores 3, where summing with the old quantity would
    // give 10.
    for (int i = 0; i < 4; ++i) Page().AmountDown(nullptr);
    ASSERT_TRUE(driver->Fire(Page(), "addToCart"));
    EXPECT_EQ(Cart().at(kStock), 3);
    // A successful add also drops the current item: no stock, amount 0, no name.
    EXPECT_EQ(Page().CurrentItem(), -1);
    EXPECT_EQ(Page().Amount(), 0);
    EXPECT_TRUE(Page().ItemName().empty());
    // Nothing at 0.
    Page().SelectFoodItem(0, false);
    // Adding an amount of 0 neither overwrites the 3 in the cart nor removes the entry.
    FoodBrowsePageTestSeam::RunTheAmountDown(Page());
    driver->Fire(Page(), "addToCart");
    EXPECT_EQ(Cart().at(kStock), 3);
}

TEST_F(FoodBrowseTest, ATutorialTakesOnlyStock36AndNoCheckoutOfAnEmptyCart) {
    FakeGame_Setup().gameType = 2;
    Open();
    // Both labels are allowed, so the two refusals that follow come from the page's own rules:
    // stock 0 is not stock 36, and the cart is empty.
    MenuPage::AllowedButtons() = {"addToCart", "checkout"};
    Choose();
    driver->Fire(Page(), "addToCart");
    EXPECT_TRUE(Cart().empty());
    driver->Fire(Page(), "checkout");
    EXPECT_EQ(History().back(), kBrowse);
    // The seam makes stock 36 current with an amount of 2, with no press on a slot.
    FoodBrowsePageTestSeam::ChooseUnlisted(Page(), 36, 2);
    driver->Fire(Page(), "addToCart");
    EXPECT_EQ(Cart(), (std::map<int, int>{{36, 2}}));
    driver->Fire(Page(), "checkout");
    EXPECT_EQ(History().back(), kCheckout);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"BuyRuradaro"}));
}

TEST_F(FoodBrowseTest, ReturnOnAButtonTheTutorialDoesNotAllowAddsNothing) {
    FakeGame_Setup().gameType = 2;
    GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, 1);
    Open();
    MenuPage::AllowedButtons() = {"checkout"};
    // The pending amount of 2 makes an unwanted add visible in two places: the cart would hold
    // stock 36, and the amount would fall to 0 as it does after a successful add.
    FoodBrowsePageTestSeam::ChooseUnlisted(Page(), 36, 2);
    for (int i = 0; i < 8; ++i) driver->Tab();  // the cart's button
    driver->Return();
    EXPECT_TRUE(Cart().empty());
    EXPECT_EQ(Page().Amount(), 2);
}

TEST_F(FoodBrowseTest, ListingNeedsTheShopItsViewAndAMakeableProduct) {
    const struct {
        const char* name;
        bool install;
        bool selected;
        int shopNumber;
        bool listed;
    } cases[] = {
        {"all there", true, true, 1, true},
        {"no appliance", false, true, 1, false},
        {"no selected shop", true, false, 1, false},
        {"no view of the number", true, true, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened without an appliance, since each case decides for itself whether to install one.
        Open(false);
        // Clears what an earlier case installed; otherwise "no appliance" could still find a
        // makeable product.
        model_kit::EmptyEverySlot(Served());
        if (c.install) InstallFor(Served(), ProductUsing(kStock));
        SetSelectedShop(c.selected ? &Served() : nullptr);
        // Set after Open, which puts the number back to 1. Number 4 means view 3, and the model
        // has shops in views 0 and 1.
        organiser->Carts().SetFoodShopNumber(c.shopNumber);
        // A question left by opening the page is closed, so the text checked below belongs to this
        // ShowFoodGroup.
        Page().Box().Reset();
        Page().ShowFoodGroup(0);
        const bool found = std::find(Page().Listed().begin(), Page().Listed().end(), kStock) !=
                           Page().Listed().end();
        EXPECT_EQ(found, c.listed);
        // The installed product may use other stocks of group 0, so the empty-group question is
        // expected just when the whole list is empty, not whenever stock 0 is absent.
        if (Page().Listed().empty()) {
            EXPECT_EQ(BoxText(Page().Box()), StandInText(FoodBrowsePage::kEmptyGroupText));
            EXPECT_TRUE(Page().QuestionPending());
        }
    }
}

TEST_F(FoodBrowseTest, AnItemAboveTheShopsLevelOrOfAnotherGroupIsNotListed) {
    Open();
    // Appliances go in for products 0 to 43, so that level and group, not a lack of equipment, are
    // what keep items out.
    for (int product = 0; product < 44; ++product) InstallFor(Served(), product);
    for (int group = 0; group < 5; ++group) {
        Page().Box().Reset();
        Page().ShowFoodGroup(group);
        for (int stockId : Page().Listed()) {
            EXPECT_EQ(stockId % 5, group);
            // The shop is level 1, and 1 + n % 3 is 1 when n divides by 3. In group 1, stock 6
            // passes while stock 1, of level 2, must be absent.
            EXPECT_EQ(stockId % 3, 0) << "level above the shop's: " << stockId;
        }
    }
}

TEST_F(FoodBrowseTest, OrdersRunOnTheTickAndSaveAndLoadResetTheItem) {
    Open();
    // The standing order is seeded so that saving the empty cart has something to overwrite.
    model_kit::SaveOrder(Served(), {{3, 9}});
    Cart() = {};
    Choose();
    driver->Fire(Page(), "saveOrder");
    ASSERT_TRUE(driver->AnswerPopup(true));
    // The answer alone changes nothing yet; Update acts on it, and no time has to pass.
    Page().Update(0.0f);
    EXPECT_TRUE(Served().GetOrders().empty());
    EXPECT_EQ(Page().CurrentItem(), -1);

    model_kit::SaveOrder(Served(), {{3, 9}, {4, 1}});
    Cart() = {{1, 1}};
    driver->Fire(Page(), "loadOrder");
    // A crossed load leaves the cart alone. The ticked one further down replaces it whole, so
    // stock 1 is gone rather than merged.
    ASSERT_TRUE(driver->AnswerPopup(false));
    Page().Update(0.0f);
    EXPECT_EQ(Cart(), (std::map<int, int>{{1, 1}}));
    driver->Fire(Page(), "loadOrder");
    ASSERT_TRUE(driver->AnswerPopup(true));
    Page().Update(0.0f);
    EXPECT_EQ(Cart(), (std::map<int, int>{{3, 9}, {4, 1}}));

    driver->Fire(Page(), "clearOrder");
    ASSERT_TRUE(driver->AnswerPopup(true));
    Page().Update(0.0f);
    EXPECT_TRUE(Served().GetOrders().empty());
    // Clearing the standing order leaves the two loaded lines in the cart.
    EXPECT_EQ(Cart().size(), 2u);
}

TEST_F(FoodBrowseTest, UpAndDownCycleTheGroups) {
    Open();
    driver->Key(KeyCode::Up);
    // Up from the first group wraps to the last, 4. Two Downs then go 4, 0, 1.
    EXPECT_EQ(Page().TabIndex(), 4);
    driver->Key(KeyCode::Down);
    driver->Key(KeyCode::Down);
    EXPECT_EQ(Page().TabIndex(), 1);
}

TEST_F(FoodBrowseTest, TheFirstActivationEmptiesTheCartAndLaterOnesKeepIt) {
    // Open() is not used here, as the cart has to be filled before the page opens for the first
    // time.
    BuildModel({3000000, {}, {{0, 1, 0}}, {}, {}});
    Cart() = {{1, 1}};
    OpenAt(kBrowse);
    EXPECT_TRUE(Cart().empty());
    Cart() = {{1, 1}};
    ASSERT_TRUE(organiser->GoToPage(kCheckout, kBrowse));
    ASSERT_TRUE(organiser->GoToPage(kBrowse, kCheckout));
    EXPECT_EQ(Cart().size(), 1u);
}

TEST_F(FoodBrowseTest, TheChosenItemDrawsItsPanelAndAmount) {
    Open();
    const size_t bare = Rendered(Page()).size();
    Choose();
    Page().AmountUp(nullptr);
    EXPECT_GT(Rendered(Page()).size(), bare);
    // Stock 0 costs 40, and choosing it gives 1, which the up button made 2.
    EXPECT_EQ(Page().LineCost(), 2 * 40);
}

TEST_F(FoodBrowseTest, StocksGetTheModelsNamedAsTheirClumps) {
    Open();
    for (int stockId = 0; stockId <= 36; ++stockId)
        EXPECT_EQ(Page().PreviewModel(stockId) != nullptr, stockId < 5) << stockId;
}

TEST_F(FoodBrowseTest, TwoStocksShowTheCurrentShopsProductModelsAndTheOthersTheirOwn) {
    std::unique_ptr<shop_test::TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    Open();
    // If these were null, the table below would compare null with null and prove nothing.
    ASSERT_NE(scene->FindProductModel(8), nullptr);
    ASSERT_NE(scene->FindProductModel(9), nullptr);
    ASSERT_NE(Page().PreviewModel(0), nullptr);
    // A clone of its own would not be shown for stock 8.
    FoodBrowsePageTestSeam::GiveOwnModel(Page(), 8, RpClump_Clone(Page().PreviewModel(0)));
    // Stocks 8 and 36 take the scene's product models 8 and 9, and show nothing without a scene.
    // Stock 0 shows its own model, and stock 5 has none.
    const struct {
        int stockId;
        ShopScene* scene;
        RpClump* shown;
    } cases[] = {
        {8, scene.get(), scene->FindProductModel(8)},
        {36, scene.get(), scene->FindProductModel(9)},
        {8, nullptr, nullptr},
        {36, nullptr, nullptr},
        {0, scene.get(), Page().PreviewModel(0)},
        {5, scene.get(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stockId);
        EXPECT_EQ(Page().ShownModel(c.stockId, c.scene), c.shown);
    }
}

// At 1.5 s of running time the stock has turned a quarter about the
// vertical axis where it stands, and the page's camera is given back.
TEST_F(FoodBrowseTest, ThePreviewTurnsTheCurrentStockAndGivesTheCameraBack) {
    Open();
    RpClump* model = Page().PreviewModel(0);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(Page().camera, nullptr);
    ASSERT_TRUE(Page().Preview().HasLights());
    // Copied by value, because rendering the preview works on this same matrix.
    const RwXformMatrix before = Page().camera->object.xform->modelling;
    Choose();
    app->totalTime = 1.5f;
    Rendered(Page());
    const RwXformMatrix& turned = model->xform->modelling;
    // A quarter turn about y takes the right vector from x to z. The sign depends on the direction
    // of the turn, so the absolute value is compared; up stays on y and the position at the
    // origin.
    EXPECT_NEAR(turned.right.x, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(turned.right.z), 1.0f, 1e-5f);
    EXPECT_NEAR(turned.up.y, 1.0f, 1e-5f);
    EXPECT_NEAR(std::sqrt(turned.pos.x * turned.pos.x + turned.pos.y * turned.pos.y +
                          turned.pos.z * turned.pos.z),
                0.0f, 1e-5f);
    const RwXformMatrix& after = Page().camera->object.xform->modelling;
    // Compared byte for byte, so a camera that was merely moved back with a rounding error would
    // fail.
    EXPECT_EQ(std::memcmp(&after.at, &before.at, sizeof(RwVec3)), 0);
    EXPECT_EQ(std::memcmp(&after.pos, &before.pos, sizeof(RwVec3)), 0);
}

TEST(WholesaleStripTest, AHeldArrowStepsUntilTheEndAndAReleaseStopsIt) {
    // The time one step takes to slide past, so half of it leaves a step unfinished.
    constexpr float kStepTime = WholesaleStrip::kStep / WholesaleStrip::kSpeed;
    WholesaleStrip strip;
    // Right to the end of six items: two steps, the held arrow repeating.
    EXPECT_TRUE(strip.ScrollRight(6));
    // The position counts items scrolled off to the left, as a negative number. Four fit, so six
    // items end at 4 - 6 = -2.
    EXPECT_EQ(strip.position, -1);
    EXPECT_FALSE(strip.Advance(kStepTime * 0.5f, 6));
    // Advance returns true when a finished step starts another. The two halves complete the first
    // step, and the held arrow moves on to -2.
    EXPECT_TRUE(strip.Advance(kStepTime * 0.5f, 6));
    EXPECT_EQ(strip.position, -2);
    EXPECT_FALSE(strip.Advance(kStepTime, 6));
    EXPECT_EQ(strip.position, -2);
    EXPECT_FALSE(strip.Running());
    // Back left: released after the first step.
    EXPECT_TRUE(strip.Release());  // the right flag, the left one clear
    EXPECT_TRUE(strip.PressLeft());
    EXPECT_EQ(strip.position, -1);
    EXPECT_TRUE(strip.Release());
    // The step under way finishes, but with the arrow released no further one starts.
    EXPECT_FALSE(strip.Advance(kStepTime, 6));
    EXPECT_EQ(strip.position, -1);
    EXPECT_FALSE(strip.Release());
    // Four or fewer items never scroll.
    WholesaleStrip still;
    EXPECT_FALSE(still.ScrollRight(4));
    EXPECT_FALSE(still.PressLeft());
    EXPECT_EQ(still.position, 0);
}

}  // namespace
}  // namespace food_test
