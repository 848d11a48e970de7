#pragma once

// The food wholesaler's pages inside the real organiser, as the program runs
// them: the organiser and a popup queue among the screens of a screen
// manager that receives the input, opened over the city mode, the
// organiser's services and page-turn hooks installed, the sounds recorded,
// and a language table giving every text of the pages a line of its own.

#include <map>
#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "game/screens/organiser/food_browse_page.h"
#include "game/screens/organiser/food_checkout_page.h"
#include "game/screens/organiser/food_entry_page.h"
#include "game/screens/organiser/pda_screen.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

namespace food_test {

inline constexpr int kMain = 0x8001;
inline constexpr int kBrowse = 0x8012;
inline constexpr int kEntry = 0x8013;
inline constexpr int kCheckout = 0x8014;
inline constexpr char kBeep[] = "MenuSounds/SelectedBeep";

class FoodPageTest : public model_kit::GameModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the organiser over the city and turns to the page.
    void OpenAt(int pageId);
    FoodEntryPage& Entry() const;
    FoodBrowsePage& Browse() const;
    FoodCheckoutPage& Checkout() const;
    std::map<int, int>& Cart() const { return organiser->Carts().foodCart; }
    const std::vector<int>& History() const { return organiser->GetHistory(); }
    int Mode() const { return app->screens->GetMode(); }
    int Beeps() const;
    // Every appliance the product needs installed in the shop.
    static void InstallFor(Shop& shop, int productId);
    // A product of the tables that uses the stock; -1 for none.
    static int ProductUsing(int stockId);
    // The text of the box, empty when none is open.
    static std::u16string BoxText(const PopupBox& box);
    // What the tutorial heard, in order.
    const std::vector<std::string>& Heard() const;
    std::vector<test::EngineCall> Rendered(MenuPage& page);

    PdaScreen* organiser = nullptr;  // owned by the screen manager
    test::RecordingSound sound;
    test::PageDriver* driver = nullptr;
};

}  // namespace food_test
