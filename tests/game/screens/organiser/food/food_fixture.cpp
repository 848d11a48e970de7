/*
 * Gives the food tests typed access to the organiser's three food pages, a readable text for each
 * string they show, and lookups between products, appliances and stock.
 */
#include "tests/game/screens/organiser/food/food_fixture.h"

#include "framework/ui/popup_box.h"
#include "framework/ui/text_panel.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"

namespace food_test {

namespace {

// Each text reads as its number, the formats keeping their arguments.
constexpr const char* kTexts[] = {
    "16 0 Empty t4096",  "16 1 LoadClear t4097", "16 2 Save t4098",      "16 3 About t4099",
    "16 4 Allows t4100", "16 5 Price t4101",     "38 3 Money M%.2f",     "38 4 Number N%d",
    "38 15 Unit P%.2f",  "42 0 One L1 %d %.2f",  "42 1 Many L2 %d %.2f", "42 2 NoCash t10754"};

}  // namespace

void FoodPageTest::ReadPageTexts() { ReadTexts(kTexts); }

// The cast is unchecked, so the organiser must already hold a page of this type under this id; the
// same goes for the two below.
FoodEntryPage& FoodPageTest::Entry() const {
    return *static_cast<FoodEntryPage*>(organiser->FindPage(kEntry));
}

FoodBrowsePage& FoodPageTest::Browse() const {
    return *static_cast<FoodBrowsePage*>(organiser->FindPage(kBrowse));
}

FoodCheckoutPage& FoodPageTest::Checkout() const {
    return *static_cast<FoodCheckoutPage*>(organiser->FindPage(kCheckout));
}

// A negative facility number marks an unused slot and is skipped. An unknown product installs
// nothing.
void FoodPageTest::InstallFor(Shop& shop, int productId) {
    const ProductDef* product = GetProductDef(productId);
    for (int i = 0; product && i < ProductDef::kFacilitySlots; ++i)
        if (const int type = product->GetRequiredFacility(i); type >= 0) shop.InstallSlot(type);
}

// Returns the lowest matching id, passing over ids that have no definition.
int FoodPageTest::ProductUsing(int stockId) {
    for (int id = 0; id < GameTables::kShopProductCount; ++id) {
        const ProductDef* product = GetProductDef(id);
        for (int i = 0; product && i < ProductDef::kIngredientSlots; ++i)
            if (product->GetIngredient(i) == stockId) return id;
    }
    return -1;
}

// Keeps only each report's action and drops the rest.
std::vector<std::string> FoodPageTest::Heard() const {
    std::vector<std::string> heard;
    for (const test::TutorialReport& report : reports) heard.push_back(report.action);
    return heard;
}

}  // namespace food_test
