#pragma once

// The facilities page inside the real organiser, a language table giving
// each text the page uses a line of its own, the game services' reports
// recorded, and the selected shop (site 0, view 0x2000) showing a real,
// loaded shop scene.

#include <memory>
#include <string>
#include <vector>

#include "game/fakes/fake_screen.h"
#include "game/model/page_ids.h"
#include "game/model/shop_view.h"
#include "game/screens/organiser/facilities_page.h"
#include "tests/support/organiser/organiser_page_fixture.h"

namespace facilities_test {

inline constexpr int kMain = test::kOrganiserMain, kFacilities = PdaPageId::Facilities;
inline constexpr const char* kBeep = test::kSelectedBeep;
inline constexpr char kRefused[] = "Bleeps/crazy_blap";

// A shop view over a real scene of the shop.
class LiveShopScreen : public RecordingScreen<ShopScreen> {
public:
    LiveShopScreen(int slot, std::unique_ptr<shop_test::TestShopScene> shown);
    ShopSimulation* GetScene() override { return scene.get(); }
    const ShopSimulation* GetScene() const override { return scene.get(); }

    std::unique_ptr<shop_test::TestShopScene> scene;
};

class FacilitiesTest : public test::OrganiserPageTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void ReadPageTexts() override;

    // The shop of site 0 at that level with its scene loaded and shown by
    // view 0x2000, selected; the company holds the cash.
    Shop& SelectShop(int level, int32_t cash);
    // Opens the organiser (mode 4 over the city) and turns from Main to the page.
    void Open();
    FacilitiesPage& Page() const;
    // The item's type; -1 when there is none.
    int CurrentType() const;
    // Steps right until the item of that type is current.
    void ScrollTo(int type);
    std::vector<std::string> TutorialReports() const;

    Shop* shop = nullptr;
    std::unique_ptr<LiveShopScreen> view;
};

}  // namespace facilities_test
