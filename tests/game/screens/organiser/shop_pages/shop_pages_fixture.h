#pragma once

// The shop-selection, products and inventory pages inside the real
// organiser, the tutorial's reports kept with the page on top, and a
// language table giving every text of the pages a line of its own. The product and stock tables are
// rewritten by the tests to the cases they need.

#include <string>
#include <vector>

#include "game/model/page_ids.h"
#include "game/screens/organiser/inventory_page.h"
#include "game/screens/organiser/products_page.h"
#include "game/screens/organiser/shop_selection_page.h"
#include "tests/support/organiser/organiser_page_fixture.h"

namespace shop_pages_test {

inline constexpr int kMain = test::kOrganiserMain;
inline constexpr int kProductsSelection = PdaPageId::ProductsShopSelection;
inline constexpr int kProducts = PdaPageId::Products;
inline constexpr int kInventory = PdaPageId::Inventory;
inline constexpr int kFacilitiesSelection = PdaPageId::FacilitiesShopSelection;
inline constexpr int kFacilities = PdaPageId::Facilities;
inline constexpr int kFoodWholesale = PdaPageId::FoodWholesale;
inline constexpr const char* kBeep = test::kSelectedBeep;
using test::kPageX;
using test::kPageY;
using test::TutorialReport;

// A product the shop can make (no appliance, no ingredient) unless its
// level is above the shop's.
struct ProductCase {
    int id;
    int category;
    int level;
    int32_t basePrice;
};

class ShopPagesTest : public test::OrganiserPageTest {
protected:
    ShopPagesTest() : OrganiserPageTest({.hearTutorial = true}) {}
    void ReadPageTexts() override;

    ShopSelectionPage& Selection(int pageId) const { return PageOf<ShopSelectionPage>(pageId); }
    ProductsPage& Products() const { return PageOf<ProductsPage>(kProducts); }
    InventoryPage& Inventory() const { return PageOf<InventoryPage>(kInventory); }
    // Glyph quads of that colour (0: any) with their top-left corner inside
    // the rectangle (window pixels).
    static int Glyphs(const std::vector<test::EngineCall>& draws, float left, float top,
                      float right, float bottom, uint32_t colour = 0);

    // Every product id 0..43 made unlisted (category 9), then the cases.
    static void SetProducts(const std::vector<ProductCase>& cases);
    // Every stock id 0..36 put in group 9, then those ids in the group at the level.
    static void SetStockGroup(const std::vector<int>& ids, int group, int level);
};

}  // namespace shop_pages_test
