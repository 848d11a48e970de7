// The generated shop pages against their classes: every label written is
// bound, and Tab frames each focus button where it was written with the
// focus picture.

#include <gtest/gtest.h>

#include "framework/ui/menu_globals.h"
#include "tests/game/screens/organiser/shop_pages/shop_pages_fixture.h"
#include "tests/support/organiser/pda_page_check.h"
#include "tools/mkdata/pda_shop_pages.h"

namespace shop_pages_test {
namespace {

// Goes through the four pages, compares the number of labels each description writes with the
// number expected, checks that the page binds them, and then steps through the focus buttons. The
// names in each focus list stand in Tab order, so a button added to a page has to be added here at
// its place in that order.
TEST_F(ShopPagesTest, EveryWrittenLabelIsBoundAndEveryFocusButtonFramedWhereItIs) {
    SetSelectedShop(&OwnShop({0, 1, 0}));
    const std::vector<const char*> selectionFocus = {
        "shop1-btn", "shop2-btn", "shop3-btn", "shop4-btn", "back_btn", "home_btn", "exit_btn"};
    const std::vector<const char*> groups = {"food-prepackaged", "food-processed-btn",
                                             "food-inhouse-btn", "food-speciality-btn"};
    std::vector<const char*> productsFocus = groups, inventoryFocus = groups;
    // Only the products page has these two, between the group buttons and the last three, so they
    // are added before the loop that completes both lists.
    for (const char* name : {"foodpanel_resetdefault", "inventory-btn"})
        productsFocus.push_back(name);
    for (const char* name : {"back_btn", "home_btn", "exit_btn"}) {
        productsFocus.push_back(name);
        inventoryFocus.push_back(name);
    }
    const struct {
        int pageId;
        size_t labels;
        std::vector<const char*> focus;
    } cases[] = {
        {kProductsSelection, 14, selectionFocus},
        {kFacilitiesSelection, 11, selectionFocus},
        {kProducts, 37, productsFocus},
        {kInventory, 10, inventoryFocus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        const PdaPageSpec* spec = Mkdata_ShopPage(c.pageId);
        ASSERT_NE(spec, nullptr);
        OpenAt(c.pageId);
        MenuPage& page = *organiser->FindPage(c.pageId);
        const std::vector<std::string> labels = PdaPage_Labels(*spec);
        EXPECT_EQ(labels.size(), c.labels);
        // A fatal failure inside a helper ends only the helper; this wrapper makes it end the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(test::CheckLabelsBound(page, labels));
        for (const char* name : c.focus) {
            driver->Tab();
            ASSERT_NO_FATAL_FAILURE(test::CheckFramedAsWritten(page, *spec, name));
        }
        // Leaving the page lets the next case open its own from the main page.
        organiser->GoBack(c.pageId);
    }
}

}  // namespace
}  // namespace shop_pages_test

namespace shop_pages_test {
namespace {

TEST_F(ShopPagesTest, WithoutItsAnimationNoShopPageOpens) {
    SetSelectedShop(&OwnShop({0, 1, 0}));
    for (int pageId : {kProductsSelection, kFacilitiesSelection, kProducts, kInventory}) {
        SCOPED_TRACE(pageId);
        const PdaPageSpec* spec = Mkdata_ShopPage(pageId);
        ASSERT_NE(spec, nullptr);
        // The file is hidden before the page is activated. OnActivate is called directly, so its
        // own result can be checked: it must return false and leave no player behind.
        HideData(OnDisk(spec->path));
        MenuPage& page = *organiser->FindPage(pageId);
        EXPECT_FALSE(page.OnActivate(true));
        EXPECT_EQ(page.GetPlayer(), nullptr);
    }
}

}  // namespace
}  // namespace shop_pages_test
