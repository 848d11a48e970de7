// The generated shop pages against their classes: every label written is
// bound, and Tab frames each focus button where it was written with the
// focus picture.

#include <gtest/gtest.h>

#include "engine/2d/player.h"
#include "engine/core/image/texture.h"
#include "tests/game/screens/organiser/shop_pages/shop_pages_fixture.h"
#include "tools/mkdata/pda_shop_pages.h"

namespace shop_pages_test {
namespace {

const PdaButtonSpec* WrittenButton(const PdaPageSpec& spec, const std::string& name) {
    for (const PdaButtonSpec& b : spec.buttons)
        if (b.name == name) return &b;
    return nullptr;
}

TEST_F(ShopPagesTest, EveryWrittenLabelIsBoundAndEveryFocusButtonFramedWhereItIs) {
    SetSelectedShop(&OwnShop({0, 1, 0}));
    const std::vector<const char*> selectionFocus = {
        "shop1-btn", "shop2-btn", "shop3-btn", "shop4-btn", "back_btn", "home_btn", "exit_btn"};
    const std::vector<const char*> groups = {"food-prepackaged", "food-processed-btn",
                                             "food-inhouse-btn", "food-speciality-btn"};
    std::vector<const char*> productsFocus = groups, inventoryFocus = groups;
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
        ASSERT_NE(page.GetPlayer(), nullptr);
        const std::vector<std::string> labels = PdaPage_Labels(*spec);
        EXPECT_EQ(labels.size(), c.labels);
        for (const std::string& label : labels) {
            int32_t index = -1;
            ASSERT_NE(Rt2dPlayer_FindTag(page.GetPlayer(), RT2D_TAG_MESSAGE, label.c_str(), &index),
                      nullptr)
                << label;
            EXPECT_EQ(page.labelHandlers.count(index), 1u) << label;
        }
        for (const char* name : c.focus) {
            SCOPED_TRACE(name);
            driver->Tab();
            const PdaButtonSpec* written = WrittenButton(*spec, name);
            ASSERT_NE(written, nullptr);
            EXPECT_FLOAT_EQ(page.focusRect.x, written->x);
            EXPECT_FLOAT_EQ(page.focusRect.y, written->y);
            EXPECT_FLOAT_EQ(page.focusRect.width, written->width);
            EXPECT_FLOAT_EQ(page.focusRect.height, written->height);
            ASSERT_NE(page.focusImage, nullptr);
            EXPECT_STREQ(page.focusImage->name, kPdaFocusTexture);
        }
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
        HideData(OnDisk(spec->path));
        MenuPage& page = *organiser->FindPage(pageId);
        EXPECT_FALSE(page.OnActivate(true));
        EXPECT_EQ(page.GetPlayer(), nullptr);
    }
}

}  // namespace
}  // namespace shop_pages_test
