#pragma once

// The facilities page inside the real organiser, as the program runs it:
// the organiser and the popup queue among the screens of a screen manager
// that receives the input, its game services and hooks installed, a
// language table giving each text the page uses a line of its own, the
// sounds and the game services' reports recorded, and the selected shop
// (site 0, view 0x2000) showing a real, loaded shop scene.

#include <memory>
#include <string>
#include <vector>

#include "framework/app/screen_manager.h"
#include "game/fakes/fake_screen.h"
#include "game/model/shop_view.h"
#include "game/screens/organiser/facilities_page.h"
#include "game/screens/organiser/pda_screen.h"
#include "tests/support/model/game_model_fixture.h"
#include "tests/support/ui/page_driver.h"
#include "tests/support/ui/recording_sound.h"

namespace facilities_test {

inline constexpr int kMain = 0x8001, kFacilities = 0x800b;
inline constexpr char kBeep[] = "MenuSounds/SelectedBeep";
inline constexpr char kRefused[] = "Bleeps/crazy_blap";

// A shop view over a real scene of the shop.
class LiveShopScreen : public RecordingScreen<ShopScreen> {
public:
    LiveShopScreen(int slot, std::unique_ptr<shop_test::TestShopScene> shown);
    ShopSimulation* GetScene() override { return scene.get(); }
    const ShopSimulation* GetScene() const override { return scene.get(); }

    std::unique_ptr<shop_test::TestShopScene> scene;
};

class FacilitiesTest : public model_kit::GameModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shop of site 0 at that level with its scene loaded and shown by
    // view 0x2000, selected; the company holds the cash.
    Shop& SelectShop(int level, int32_t cash);
    // Opens the organiser (mode 4 over the city) and turns from Main to the page.
    void Open();
    FacilitiesPage& Page() const;
    // The text of the open box, "" when none is.
    static std::u16string BoxText(const PopupBox& box);
    // The item's type; -1 when there is none.
    int CurrentType() const;
    // Steps right until the item of that type is current.
    void ScrollTo(int type);
    std::vector<std::string> TutorialReports() const;

    PdaScreen* organiser = nullptr;  // owned by the screen manager
    Shop* shop = nullptr;
    std::unique_ptr<LiveShopScreen> view;
    test::RecordingSound sound;
    test::PageDriver* driver = nullptr;
};

}  // namespace facilities_test
