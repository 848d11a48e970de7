// The products page: what a group lists, the price steps and their limits,
// the mark-up's edges, the default prices, scrolling and its thumb, a row
// press, the page's buttons and the wholesaler's refusal, and no shop
// selected.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "framework/app/main_framework.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/menu_page.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/text_ids.h"
#include "game/shop/shop_scene.h"
#include "tests/game/screens/organiser/shop_pages/shop_pages_fixture.h"
#include "tests/support/shop/test_shop_scene.h"

namespace shop_pages_test {
namespace {

// A point inside row n (0..5) of the list.
constexpr int kRowPointX = 200;
int RowPointY(int row) { return 240 + 30 * row; }

// Gives the tests a selected shop, a group of products and a way to press the page's buttons by
// label. Tests that check a list write the product table before they open the page, because the
// list is made on entry or when a group button is pressed.
class ProductsTest : public ShopPagesTest {
protected:
    Shop& Selected(int level = 1) {
        Shop& shop = OwnShop({0, level, 0});
        SetSelectedShop(&shop);
        return shop;
    }
    // Ids from 0, every one in group 0 at level 1 with that base price.
    static void SetGroupOfCount(int count, int32_t basePrice = 100) {
        // The ids run from 0 to count - 1 and each must exist in the product table, or SetProducts
        // stops at the first unknown one.
        std::vector<ProductCase> cases;
        for (int id = 0; id < count; ++id) cases.push_back({id, 0, 1, basePrice});
        SetProducts(cases);
    }
    void Fire(const char* label) {
        // The check ends only this helper, so a test goes on after a label that could not be
        // fired; the label in the message tells which press it was.
        ASSERT_TRUE(test::PageDriver::Fire(Products(), label)) << label;
    }
};

TEST_F(ProductsTest, AGroupListsWhatTheShopCanMakeAtItsLevelAscendingAndHighlightsTheFirst) {
    Shop& shop = Selected(2);
    // The cases are out of order on purpose: group 1 must come out as 3, 12, 30. Product 25 is
    // alone in group 0, the group the page opens on.
    SetProducts({{30, 1, 1, 100},
                 {3, 1, 2, 100},
                 {8, 1, 3, 100},  // above the shop's level
                 {12, 1, 1, 100},
                 {20, 1, 1, 100},  // an ingredient out of stock
                 {25, 0, 1, 100}});
    // This must come after SetProducts, which empties the ingredient slots. The shop holds none of
    // item 5, so product 20 cannot be made and is left out although its level fits.
    GetProductDef(20)->ingredients[0] = 5;
    ASSERT_EQ(shop.GetStock(5), 0);
    OpenAt(kProducts);
    EXPECT_EQ(Products().Products(), (std::vector<int32_t>{25}));
    Fire("processed");
    EXPECT_EQ(Products().Products(), (std::vector<int32_t>{3, 12, 30}));
    EXPECT_EQ(Products().HighlightedProduct(), 3);
    EXPECT_FALSE(Products().Description().empty());
    Fire("speciality");
    EXPECT_TRUE(Products().Products().empty());
    // An empty group has no product to highlight, so the id falls back to -1 and the description
    // is cleared with it.
    EXPECT_EQ(Products().HighlightedProduct(), -1);
    EXPECT_TRUE(Products().Description().empty());
}

TEST_F(ProductsTest, PricesStepByTenUntilFiveHundredPercentOrTheLastStep) {
    Shop& shop = Selected();
    SetGroupOfCount(1);
    OpenAt(kProducts);
    const struct {
        int32_t price;
        const char* label;
        // The base price is 100, so 600 is a mark-up of 500 percent and the second press up
        // changes nothing. Going down, 15 becomes 5 and stays there, since another ten would fall
        // below zero; 20 stops at 10, so a price never steps to 0.
        int32_t once, twice;
    } cases[] = {{590, "markupUp1", 600, 600},
                 {15, "markupDwn1", 5, 5},
                 {20, "markupDwn1", 10, 10},
                 {100, "markupUp1", 110, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        shop.SetProductPrice(0, c.price);
        Fire(c.label);
        EXPECT_EQ(shop.GetProductPrice(0), c.once);
        Fire(c.label);
        EXPECT_EQ(shop.GetProductPrice(0), c.twice);
    }
    // A row past the list changes nothing.
    Fire("markupUp2");
    // The buttons count rows from 1 and the only product is in row 1. The price of 120 is what the
    // last case above left behind.
    EXPECT_EQ(shop.GetProductPrice(0), 120);
}

// The mark-up is the gain in percent of the base: (590 - 100) * 100 / 100 is 490, and a sale below
// the base gives a negative value. A base of 0 gives 0, as there is nothing to divide by. With a
// base of 1 the extreme sale prices give percentages beyond 32 bits, and these must stop at the
// type's limits instead of wrapping round.
TEST_F(ProductsTest, MarkUpIsZeroOnAFreeBaseAndSaturates) {
    const struct {
        int32_t base, sale, markUp;
    } cases[] = {{100, 590, 490},
                 {100, 50, -50},
                 {0, 50, 0},
                 {1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
                 {1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()}};
    for (const auto& c : cases) EXPECT_EQ(ProductMarkUp(c.base, c.sale), c.markUp) << c.base;
}

TEST_F(ProductsTest, GroupButtonsActOnEveryListedProductAndResetGivesTheDefaultPrice) {
    Shop& shop = Selected();
    // Products 0 and 1 are in group 0, which the page lists on entry. Product 2 is in group 1 and
    // shows that the buttons leave products outside the list alone.
    SetProducts({{0, 0, 1, 199}, {1, 0, 1, 100}, {2, 1, 1, 100}});
    shop.SetProductPrice(0, 500);
    shop.SetProductPrice(1, 600);
    shop.SetProductPrice(2, 500);
    OpenAt(kProducts);
    Fire("increaseCost");
    EXPECT_EQ(shop.GetProductPrice(0), 510);
    // Each product is held to its own limit: product 0 still rises, at about 151 percent over its
    // base of 199, while product 1 stays. The step down then takes ten off both.
    EXPECT_EQ(shop.GetProductPrice(1), 600);  // at 500 percent already
    Fire("decreaseCost");
    EXPECT_EQ(shop.GetProductPrice(0), 500);
    EXPECT_EQ(shop.GetProductPrice(1), 590);
    Fire("resetDefault");
    // The default comes from the base price and not from the price before: a base of 199 gives 300
    // and a base of 100 gives 160.
    EXPECT_EQ(shop.GetProductPrice(0), 300);
    EXPECT_EQ(shop.GetProductPrice(1), 160);
    EXPECT_EQ(shop.GetProductPrice(2), 500);  // not listed
}

TEST_F(ProductsTest, ANegativeMarkUpIsDrawnRed) {
    Shop& shop = Selected();
    SetGroupOfCount(2);
    // With a base price of 100, row 0 has a mark-up of -50 percent and row 1 one of 50 percent.
    shop.SetProductPrice(0, 50);
    shop.SetProductPrice(1, 150);
    OpenAt(kProducts);
    const std::vector<test::EngineCall> draws = Rendered(Products());
    constexpr uint32_t kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;
    const auto markUp = [&](int row, uint32_t colour) {
        const float y = kPageY + 231.0f + 30.0f * float(row);
        // The rectangle covers only the mark-up column, so glyphs of other columns cannot satisfy
        // the check. Each row is tested for both colours, which also catches a value drawn partly
        // in the wrong one.
        return Glyphs(draws, kPageX + 270, y - 6, kPageX + 331, y + 20, colour);
    };
    EXPECT_GT(markUp(0, kRed), 0);
    EXPECT_EQ(markUp(0, kWhite), 0);
    EXPECT_EQ(markUp(1, kRed), 0);
    EXPECT_GT(markUp(1, kWhite), 0);
}

TEST_F(ProductsTest, OnlyMoreThanSixProductsScrollAndTheThumbFollows) {
    Selected();
    const struct {
        int count;
        size_t lastFirst;
    } cases[] = {{6, 0}, {10, 4}};
    // Six rows are visible, so six products leave nothing to scroll and ten allow a first row of 0
    // to 4. The table is rewritten before each opening, and the page is left at the end of each
    // case so that the next one enters it anew.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SetGroupOfCount(c.count);
        OpenAt(kProducts);
        ProductsPage& page = Products();
        ASSERT_NE(page.Slider(), nullptr);
        const float top = float(kPageY) + 222.0f;
        // Eight presses are more than the four steps ten products allow, so the list has to stop
        // at its end.
        for (int i = 0; i < 8; ++i) Fire("stockDown");
        EXPECT_EQ(page.FirstVisible(), c.lastFirst);
        if (c.count > 6) {
            const float steps = float(c.count - 6);
            const float bottom = page.Slider()->Bottom();
            // The thumb travels 167 pixels from the top, in proportion to the first visible row,
            // and goes no lower than the slider's bottom. With ten products, row 4 of 4 steps
            // gives the full 167 and row 3 gives 125.25.
            EXPECT_FLOAT_EQ(page.Slider()->thumb.y, std::min(top + 167.0f, bottom));
            Fire("stockUp");
            EXPECT_EQ(page.FirstVisible(), c.lastFirst - 1);
            EXPECT_FLOAT_EQ(page.Slider()->thumb.y,
                            std::min(top + float(c.lastFirst - 1) / steps * 167.0f, bottom));
            // A frame later the slider still agrees; a thumb dragged to the
            // bottom shows the last rows.
            page.Update(0.0f);
            EXPECT_EQ(page.FirstVisible(), c.lastFirst - 1);
            // Here control runs the other way: the thumb is moved and the update has to take the
            // first visible row from it.
            page.Slider()->SetThumbY(bottom);
            page.Update(0.0f);
            EXPECT_EQ(page.FirstVisible(), c.lastFirst);
        }
        organiser->GoBack(kProducts);
    }
}

TEST_F(ProductsTest, ARowPressHighlightsItsProductAndRewrapsTheDescription) {
    Selected();
    SetGroupOfCount(3);
    // The text holds no line break of its own, so one found later must come from the wrapping. It
    // belongs to product 2, while the page opens with product 0 highlighted, so only the row press
    // can bring it up.
    GetProductDef(2)->description =
        u"A long description that wraps over more than one line for sure";
    OpenAt(kProducts);
    PointAtPage(kRowPointX, RowPointY(2));
    Click();
    EXPECT_EQ(Products().HighlightedProduct(), 2);
    EXPECT_NE(Products().Description().find(u'\n'), std::u16string::npos);
    // Three products fill rows 0 to 2. A press on row 4 hits no product and must leave the
    // highlight where it was.
    PointAtPage(kRowPointX, RowPointY(4));  // below the list
    Click();
    EXPECT_EQ(Products().HighlightedProduct(), 2);
}

TEST_F(ProductsTest, EveryEntryStartsOnGroupZero) {
    Selected();
    SetProducts({{1, 0, 1, 100}, {2, 3, 1, 100}});
    OpenAt(kProducts);
    // This leaves group 3 chosen, so the second entry shows whether the page goes back to group 0
    // or keeps the last choice.
    Fire("speciality");
    EXPECT_EQ(Products().Products(), (std::vector<int32_t>{2}));
    organiser->GoBack(kProducts);
    ASSERT_TRUE(organiser->GoToPage(kProducts, kMain));
    EXPECT_EQ(Products().Products(), (std::vector<int32_t>{1}));
}

TEST_F(ProductsTest, ReturnPressesTheFocusedButton) {
    Shop& shop = Selected();
    SetProducts({{0, 0, 1, 100}, {1, 1, 1, 100}});
    const struct {
        int tabs;
        std::vector<int32_t> listed;
        int32_t price;
        std::vector<int> history;  // empty: the organiser was left
    } cases[] = {
        {2, {1}, 500, {kMain, kProducts}},
        {5, {0}, 160, {kMain, kProducts}},
        {6, {0}, 500, {kMain, kProducts, kInventory}},
        {7, {0}, 500, {kMain}},
        {8, {0}, 500, {kMain}},
        {9, {0}, 500, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabs);
        // The reset case changes the price, so every case puts it back to 500 before it starts.
        shop.SetProductPrice(0, 500);
        OpenAt(kProducts);
        for (int i = 0; i < c.tabs; ++i) driver->Tab();
        driver->Return();
        EXPECT_EQ(Products().Products(), c.listed);
        EXPECT_EQ(shop.GetProductPrice(0), c.price);
        if (c.history.empty())
            EXPECT_EQ(Mode(), GameMode::City);
        else
            EXPECT_EQ(History(), c.history);
    }
}

TEST_F(ProductsTest, InventoryTurnsThePageBeforeTheTutorialHearsOfIt) {
    Selected();
    OpenAt(kProducts);
    Fire("inventory");
    EXPECT_EQ(History(), (std::vector<int>{kMain, kProducts, kInventory}));
    // A report carries the page on top at the time it was made. Had the tutorial been told before
    // the page turned, the report would hold kProducts.
    EXPECT_EQ(reports, (std::vector<TutorialReport>{{"InventoryPage", kInventory}}));
}

TEST_F(ProductsTest, BackOpenedFromTheShopLeavesTheOrganiserOnce) {
    Selected();
    OpenAt(kProducts);
    Products().SetOpenedFromOutside(true);
    Fire("back");
    EXPECT_EQ(Mode(), GameMode::City);
    // The flag serves for one departure only. It is cleared as the page is left, so the next back
    // press goes to the main page instead of the city.
    EXPECT_FALSE(Products().openedFromOutside);
    OpenAt(kProducts);
    Fire("back");
    EXPECT_EQ(Mode(), GameMode::Organiser);
    EXPECT_EQ(History(), std::vector<int>{kMain});
}

TEST_F(ProductsTest, TheWholesalerIsRefusedWhileDeliveriesAreHalted) {
    Shop& second = OwnShop({1, 1, 2});
    SetSelectedShop(&second);
    OpenAt(kProducts);
    // Deliveries are halted after the page has opened, so the refusal has to be decided when the
    // button is pressed. The page then stays on top and the cart's shop number stays 0.
    GetGame().company->HaltDeliveries();
    Fire("pdaWholesalerExit");
    EXPECT_EQ(BoxText(Products().Box()), StandInText(TextId::kSupplyHalted));
    EXPECT_EQ(History(), (std::vector<int>{kMain, kProducts}));
    EXPECT_EQ(organiser->Carts().foodShopNumber, 0);
    // The message box is put away before the second attempt, so that press starts from a page
    // without a message.
    Products().Box().Reset();

    GetGame().company->ResumeDeliveries();
    Fire("pdaWholesalerExit");
    EXPECT_EQ(Mode(), GameMode::Organiser);
    // The wholesaler takes the place of the products page in the history instead of lying on top
    // of it, so going back from there leads to the main page.
    EXPECT_EQ(History(), (std::vector<int>{kMain, kFoodWholesale}));
    EXPECT_EQ(organiser->Carts().foodShopNumber, 3);
}

TEST_F(ProductsTest, WithNoShopSelectedNothingIsListedDrawnOrChanged) {
    Shop& shop = OwnShop({0, 1, 0});
    SetSelectedShop(nullptr);
    SetGroupOfCount(2);
    shop.SetProductPrice(0, 200);
    OpenAt(kProducts);
    EXPECT_TRUE(Products().Products().empty());
    // These buttons act on the selected shop, so without one they must leave both the price and
    // the history as they were.
    for (const char* label : {"increaseCost", "decreaseCost", "resetDefault", "pdaWholesalerExit"})
        Fire(label);
    EXPECT_EQ(shop.GetProductPrice(0), 200);
    EXPECT_EQ(History(), (std::vector<int>{kMain, kProducts}));
    const std::vector<test::EngineCall> draws = Rendered(Products());
    EXPECT_EQ(Glyphs(draws, kPageX + 70, kPageY + 200, kPageX + 760, kPageY + 440), 0);
}

TEST_F(ProductsTest, ThePreviewCameraStandsBackByTheSphereOrFixedWithACompanion) {
    // With the centre at (1, 2, 3) and a radius of 4, a product alone is seen from one radius up
    // and two radii back: 2 + 4 = 6 and 3 - 8 = -5. With a companion the radius plays no part: the
    // eye is 5 up and 10 back, at 7 and -7.
    const RwSphere sphere{{1.0f, 2.0f, 3.0f}, 4.0f};
    const RwVec3 alone = TurningPreview_Eye(sphere, false);
    const RwVec3 grouped = TurningPreview_Eye(sphere, true);
    EXPECT_EQ((std::array<float, 3>{alone.x, alone.y, alone.z}),
              (std::array<float, 3>{1.0f, 6.0f, -5.0f}));
    EXPECT_EQ((std::array<float, 3>{grouped.x, grouped.y, grouped.z}),
              (std::array<float, 3>{1.0f, 7.0f, -7.0f}));
}

}  // namespace
}  // namespace shop_pages_test

namespace shop_pages_test {
namespace {

float Length(const RwVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// At 1.5 s the product has turned a quarter about the vertical axis, a
// combination's companions circle at their distances on the floor, and the
// page's camera is given back as it was; a product without a model draws
// nothing.
TEST_F(ProductsTest, ThePreviewTurnsTheModelsAndGivesTheCameraBack) {
    std::unique_ptr<shop_test::TestShopScene> scene = LoadedScene(1);
    ASSERT_NE(scene, nullptr);
    OpenAt(kProducts);
    ProductsPage& page = Products();
    ASSERT_NE(page.camera, nullptr);
    // This is a copy, because drawing moves the same camera and a reference would change with it.
    const RwXformMatrix before = page.camera->object.xform->modelling;

    // A combination's companions are two other products' models.
    std::vector<int32_t> singles;
    int32_t combination = -1;
    // Single products have ids below kFirstCombination. Ids without a loaded model are passed
    // over, and the first combination found is kept.
    for (int32_t id = 0; id < 44; ++id) {
        if (!scene->FindProductModel(id)) continue;
        if (id < TurningPreview::kFirstCombination)
            singles.push_back(id);
        else if (combination < 0)
            combination = id;
    }
    ASSERT_GE(singles.size(), 3u);
    ASSERT_GE(combination, 0);
    const int32_t single = singles[0];
    // The companions are set to the second and third single product, so neither is the model whose
    // turn is checked first.
    GetProductDef(combination)->clump2 = GetProductDef(singles[1])->clump;
    GetProductDef(combination)->clump3 = GetProductDef(singles[2])->clump;

    ASSERT_TRUE(page.Preview().Draw(page.camera, nullptr, *scene, single, 1.5f));
    const RwXformMatrix& turned = scene->FindProductModel(single)->xform->modelling;
    EXPECT_NEAR(turned.right.x, 0.0f, 1e-5f);
    // A quarter turn in 1.5 seconds brings the right axis onto z. Its sign depends on the
    // direction of the turn, so only the size is checked; the up axis must not tilt.
    EXPECT_NEAR(std::fabs(turned.right.z), 1.0f, 1e-5f);
    EXPECT_NEAR(turned.up.y, 1.0f, 1e-5f);
    EXPECT_NEAR(Length(turned.pos), 0.0f, 1e-5f);

    ASSERT_TRUE(page.Preview().Draw(page.camera, nullptr, *scene, combination, 1.5f));
    const ProductDef* product = GetProductDef(combination);
    const RwVec3& second =
        scene->FindProductModelByName(product->clump2.c_str())->xform->modelling.pos;
    const RwVec3& third =
        scene->FindProductModelByName(product->clump3.c_str())->xform->modelling.pos;
    // After the quarter turn the second model lies on the z axis, 3.5 from the middle. For the
    // third only the distance is checked, about 3.54.
    EXPECT_NEAR(second.x, 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(second.z), 3.5f, 1e-4f);
    EXPECT_NEAR(second.y, 0.0f, 1e-5f);
    EXPECT_NEAR(Length(third), std::sqrt(12.5f), 1e-4f);

    const RwXformMatrix& after = page.camera->object.xform->modelling;
    // The vectors are compared bit for bit, since the camera has to be put back and not merely
    // turned back, which could leave rounding errors.
    EXPECT_EQ(std::memcmp(&after.right, &before.right, sizeof(RwVec3)), 0);
    EXPECT_EQ(std::memcmp(&after.at, &before.at, sizeof(RwVec3)), 0);
    EXPECT_EQ(std::memcmp(&after.pos, &before.pos, sizeof(RwVec3)), 0);

    // The product ids end at 43, so 44 has no model and Draw reports that by returning false.
    EXPECT_FALSE(page.Preview().Draw(page.camera, nullptr, *scene, 44, 1.5f));
}

// The preview lights up in the world the menu pages share while the page
// shows (a shop's or the city's). Its lights leave that world as the page
// closes: the world may go first (a shop's view at the program's end).
TEST_F(ProductsTest, ThePreviewsLightsLeaveTheSharedWorldAsThePageCloses) {
    Selected();
    const RwBounds3 box{{10, 10, 10}, {-10, -10, -10}};
    RpWorld* shared = RpWorld_Create(&box);
    ASSERT_NE(shared, nullptr);
    const auto lights = [shared] {
        int count = 0;
        // The callback captures nothing, as it is passed as a plain function, so the count travels
        // through the data pointer. It returns the light to keep the walk going.
        RpWorld_ForAllLights(
            shared,
            [](RpLight* light, void* counted) {
                ++*static_cast<int*>(counted);
                return light;
            },
            &count);
        return count;
    };
    // The world is shared before the page opens, because the preview's lights join it while the
    // page shows.
    MenuPage::SetSharedWorld(shared);
    OpenAt(kProducts);
    EXPECT_EQ(lights(), 2);
    organiser->GoBack(kProducts);
    EXPECT_EQ(lights(), 0);
    // The pages must let go of the world before it is destroyed, or they would keep a pointer to
    // freed memory.
    MenuPage::SetSharedWorld(nullptr);
    RpWorld_Destroy(shared);
}

}  // namespace
}  // namespace shop_pages_test
