#pragma once

// The store sites' world: the city tests' Seattle loaded, the company's
// session running, and the shops' real views made over the recording
// device (the generated shop scenes), so a purchase opens a shop that loads
// and ticks; the city answers the model's calls. The help screen's confirm
// flag is the recording fake's; the texts read are the site cost's and the
// hover line's of a shop and of a free site.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "game/city/city_services.h"
#include "game/fakes/fake_help_screen.h"
#include "game/model/company.h"
#include "game/model/game_session.h"
#include "game/shop/shop_view.h"
#include "tests/game/city/city_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/sk_district_test_seam.h"

namespace sites_test {

class SitesTest : public city_test::CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        GameServices services = GetGameServices();
        City_FillGameServices(services);
        services.makeShopView = ShopView_Make;
        SetGameServices(&services);
        // The screen manager shows the view of the company's current shop.
        hooks.currentShopViewId = [] {
            const Shop* shop = GetGame().company->GetCurrentShop();
            return shop && shop->GetView() ? shop->GetView()->GetID() : 0;
        };
        SetGameHooks(&hooks);
        const std::u16string texts =
            u"38 4 Cost $%d\n43 0 OwnShop Shop %d L%d %.1f%% $%.1f\n43 2 ForSale For sale: %s\n";
        std::vector<uint8_t> bytes;
        for (char16_t unit : texts) bytes.insert(bytes.end(), {uint8_t(unit), uint8_t(unit >> 8)});
        Unicode::ReadTable(bytes.data(), bytes.size());
        CreateGameSession();
        FakeHelpScreen::Get().purchaseConfirmed = false;
        LoadSeattle();
        app->screens->SetMode(GameMode::City);
        FakeLog_Clear();
    }
    void TearDown() override {
        for (const auto& site : Firm().GetCity()->GetSites()) DeleteSiteShop(*site);
        FakeHelpScreen::Get().purchaseConfirmed = false;
        FakeHelpScreen::Get().popup.Reset();
        DestroyGameSession();
        CityTest::TearDown();
    }

    static Company& Firm() { return *GetGame().company; }
    static ShopSite& Site(int i) { return *Firm().GetCity()->GetSites().at(size_t(i)); }
    int Mode() const { return app->screens->GetMode(); }
    // The hover codes of a free site's model, a shop view's model, a rival
    // and a special place.
    static HoverCode FreeSite(int site) { return HoverCode((site + 5) << 4); }
    static HoverCode OwnStore(int viewSlot) { return HoverCode((viewSlot + 1) << 4); }
    static HoverCode RivalAt(int site) { return HoverCode((site + 1) << 8); }
    static HoverCode Special(int k) { return HoverCode(k << 12); }

    // The site's prompt opened on the screen and answered; the next update
    // buys. False when nothing was bought.
    bool BuyOnScreen(int site, bool yes = true) {
        SKDistrictTestSeam::HoverItem(city->Districts(), FreeSite(site));
        city->HoldPurchasePromptOpen(true);
        FakeHelpScreen::Get().purchaseConfirmed = yes;
        city->Update(0.0f);
        return Site(site).GetShop() != nullptr;
    }
    RivalShop& GiveRival(int site, int level, float reputation) {
        Site(site).PlaceRival(
            std::make_unique<RivalShop>(1, u"Burger Baron", "baron", level, reputation, 0, site));
        model_kit::ReachRivalReputation(*Site(site).GetRival(),
                                        reputation);  // whatever the difficulty did
        return *Site(site).GetRival();
    }
    // Moves a data file aside and back.
    void HideFile(const std::string& relative) {
        std::filesystem::rename(DataPath(relative), DataPath(relative + ".hidden"));
    }
    void ShowFile(const std::string& relative) {
        std::filesystem::rename(DataPath(relative + ".hidden"), DataPath(relative));
    }
};

}  // namespace sites_test
