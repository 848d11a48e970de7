#pragma once

// The shop-selection, products and inventory pages inside the real
// organiser, as the program runs them: the organiser and a popup queue
// among the screens of a screen manager that receives the input, opened
// over the city mode, the organiser's game services and page-turn hooks
// installed, the sounds recorded, and a language table giving every text
// of the pages a line of its own. The product and stock tables are
// rewritten by the tests to the cases they need.

#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "game/screens/organiser/inventory_page.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/products_page.h"
#include "game/screens/organiser/shop_selection_page.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

namespace shop_pages_test {

inline constexpr int kMain = 0x8001;
inline constexpr int kProductsSelection = 0x8007;
inline constexpr int kProducts = 0x8008;
inline constexpr int kInventory = 0x8009;
inline constexpr int kFacilitiesSelection = 0x800a;
inline constexpr int kFacilities = 0x800b;
inline constexpr int kFoodWholesale = 0x8012;
inline constexpr char kBeep[] = "MenuSounds/SelectedBeep";
// The page's origin in the 1024 x 768 window.
inline constexpr int kPageX = 112;
inline constexpr int kPageY = 84;

// What the tutorial heard, with the page on top when it heard it.
struct TutorialReport {
    std::string action;
    int topPage;
    bool operator==(const TutorialReport&) const = default;
};

// A product the shop can make (no appliance, no ingredient) unless its
// level is above the shop's.
struct ProductCase {
    int id;
    int category;
    int level;
    int32_t basePrice;
};

class ShopPagesTest : public model_kit::GameModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the organiser over the city and turns from Main to the page.
    void OpenAt(int pageId);
    template <class Page>
    Page& PageOf(int pageId) const {
        return *static_cast<Page*>(organiser->FindPage(pageId));
    }
    ShopSelectionPage& Selection(int pageId) const { return PageOf<ShopSelectionPage>(pageId); }
    ProductsPage& Products() const { return PageOf<ProductsPage>(kProducts); }
    InventoryPage& Inventory() const { return PageOf<InventoryPage>(kInventory); }
    const std::vector<int>& History() const { return organiser->GetHistory(); }
    int Mode() const { return app->screens->GetMode(); }
    void PointAtPage(int x, int y) { driver->PointAt(kPageX + x, kPageY + y); }
    void Click() {
        driver->LeftDown();
        driver->LeftUp();
    }
    // The box's first line, empty when it is not open.
    static std::u16string BoxText(const PopupBox& box);
    int Beeps() const;
    // The page's draws (the animation's among them).
    std::vector<test::EngineCall> Rendered(MenuPage& page);
    // Glyph quads of that colour (0: any) with their top-left corner inside
    // the rectangle (window pixels).
    static int Glyphs(const std::vector<test::EngineCall>& draws, float left, float top,
                      float right, float bottom, uint32_t colour = 0);

    // Every product id 0..43 made unlisted (category 9), then the cases.
    static void SetProducts(const std::vector<ProductCase>& cases);
    // Every stock id 0..36 put in group 9, then those ids in the group at the level.
    static void SetStockGroup(const std::vector<int>& ids, int group, int level);

    static std::vector<TutorialReport> reports;
    PdaScreen* organiser = nullptr;  // owned by the screen manager
    test::RecordingSound sound;
    test::PageDriver* driver = nullptr;
};

}  // namespace shop_pages_test
