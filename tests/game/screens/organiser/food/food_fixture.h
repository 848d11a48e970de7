#pragma once

// The food wholesaler's pages inside the real organiser, the tutorial's
// reports kept, and a language table giving every text of the pages a line
// of its own.

#include <map>
#include <string>
#include <vector>

#include "game/model/page_ids.h"
#include "game/screens/organiser/food_browse_page.h"
#include "game/screens/organiser/food_checkout_page.h"
#include "game/screens/organiser/food_entry_page.h"
#include "tests/support/organiser/organiser_page_fixture.h"

namespace food_test {

inline constexpr int kMain = test::kOrganiserMain;
inline constexpr int kBrowse = PdaPageId::FoodWholesale;
inline constexpr int kEntry = PdaPageId::FoodEnter;
inline constexpr int kCheckout = PdaPageId::FoodCheckout;
inline constexpr const char* kBeep = test::kSelectedBeep;

class FoodPageTest : public test::OrganiserPageTest {
protected:
    FoodPageTest() : OrganiserPageTest({.hearTutorial = true}) {}
    void ReadPageTexts() override;

    FoodEntryPage& Entry() const;
    FoodBrowsePage& Browse() const;
    FoodCheckoutPage& Checkout() const;
    std::map<int, int>& Cart() const { return organiser->Carts().foodCart; }
    // Every appliance the product needs installed in the shop.
    static void InstallFor(Shop& shop, int productId);
    // A product of the tables that uses the stock; -1 for none.
    static int ProductUsing(int stockId);
    // What the tutorial heard, in order.
    std::vector<std::string> Heard() const;
};

}  // namespace food_test
