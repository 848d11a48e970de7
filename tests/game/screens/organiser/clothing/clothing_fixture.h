#pragma once

// The clothing wholesaler's pages inside the real organiser, the tutorial's
// reports kept, and a language table giving every text of the pages a line
// of its own.

#include <map>
#include <string>
#include <vector>

#include "game/model/page_ids.h"
#include "game/screens/organiser/clothing_browse_page.h"
#include "game/screens/organiser/clothing_checkout_page.h"
#include "game/screens/organiser/clothing_entry_page.h"
#include "tests/support/organiser/organiser_page_fixture.h"

struct AccessoryDef;

namespace clothing_test {

inline constexpr int kBrowse = PdaPageId::ClothingWholesale;
inline constexpr int kEntry = PdaPageId::ClothingEnter;
inline constexpr int kCheckout = PdaPageId::ClothingCheckout;

class ClothingPageTest : public test::OrganiserPageTest {
protected:
    ClothingPageTest() : OrganiserPageTest({.hearTutorial = true}) {}
    void ReadPageTexts() override;

    ClothingEntryPage& Entry() const { return PageOf<ClothingEntryPage>(kEntry); }
    ClothingBrowsePage& Browse() const { return PageOf<ClothingBrowsePage>(kBrowse); }
    ClothingCheckoutPage& Checkout() const { return PageOf<ClothingCheckoutPage>(kCheckout); }
    std::map<int, int>& Cart() const { return organiser->Carts().clothingCart; }
    static AccessoryDef& Item(int id);
    // The ids of the tables' records of that type, ascending.
    static std::vector<int> IdsOfType(int type);
    // What the tutorial heard, in order.
    std::vector<std::string> Heard() const;
};

}  // namespace clothing_test
