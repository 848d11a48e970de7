// Selling a shop, rivals' stores leaving the city, the hovered item acted
// on and the context menu's ways from the city.

#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "game/city/city_icons_screen.h"
#include "game/city/mafia_room.h"
#include "game/model/girl_def.h"
#include "game/model/save_game.h"
#include "game/model/shop.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/shop_scene.h"
#include "tests/game/city/sites/sites_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop_site_test_seam.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/city_layout.h"

namespace sites_test {
namespace {

RwVec3 PlaceOf(RpClump* clump) { return RwXform_GetWorldMatrix(clump->xform)->pos; }

using SaleTest = SitesTest;

// The box asks first; the site asked about is sold at the tick whatever is
// hovered then: the refund by the fitted slots, the staff off, the shop
// and its view gone.
TEST_F(SaleTest, ATickedSaleSellsTheSiteAskedAboutWithItsRefund) {
    struct Case {
        int fittedSlots;
        int32_t refund;
    };
    const int32_t cost = 333333;
    for (const Case& c : {Case{2, 133333}, Case{3, 166666}}) {
        SCOPED_TRACE(c.fittedSlots);
        ShopSiteTestSeam::PricedAt(Site(1), cost);
        model_kit::ReachCash(Firm(), cost);
        ASSERT_TRUE(BuyOnScreen(1));
        Shop& shop = *Site(1).GetShop();
        for (int slot = 0; slot < kShopSlots; ++slot) shop.RemoveSlot(slot);
        for (int slot = 0; slot < c.fittedSlots; ++slot) shop.InstallSlot(5 + slot);
        auto* scene = dynamic_cast<ShopScene*>(shop.GetView()->GetScene());
        GirlDef& girl = *GetGirlDef(0);
        girl.rwsFileName = "GeneralStaff/Models/staff_00.rws";
        girl.duty = 0;
        girl.SetShop(&shop);
        ASSERT_TRUE(scene->AddFranchiseStaff(0));
        app->screens->SetMode(GameMode::City);
        SKDistrictTestSeam::HoverItem(city->Districts(), OwnStore(0));
        city->SellStore(false);
        EXPECT_TRUE(city->Prompts().SellBox().active);
        EXPECT_EQ(city->Prompts().SellBox().buttonSet, 2);
        EXPECT_NE(Site(1).GetShop(), nullptr);
        SKDistrictTestSeam::HoverItem(city->Districts(), FreeSite(4));
        FakeLog_Clear();
        city->Prompts().SellBox().OnTick(0);
        city->Update(0.0f);
        EXPECT_EQ(Site(1).GetShop(), nullptr);
        EXPECT_EQ(GetScreenById(0x2000), nullptr);
        EXPECT_EQ(Firm().GetCurrentShop(), nullptr);
        EXPECT_EQ(Firm().GetCash(), c.refund);
        EXPECT_TRUE(Logged("TimeMenu AddMoneyPopup " + std::to_string(c.refund) + " nowhere"));
        EXPECT_TRUE(Logged("Organiser AssignDuty 0 -1 8192"));
        EXPECT_EQ(girl.shop, nullptr);
        EXPECT_EQ(girl.duty, -1);
        EXPECT_EQ(city->Prompts().SaleSite(), -1);
        // A second tick finds nothing to sell.
        city->SellStore(true);
        EXPECT_EQ(Firm().GetCash(), c.refund);
    }
}

// A rival driven out by the session leaves the for-sale model at its own
// place; after a load a taken-over site loses its rival's store and the
// player's stands where the rival stood.
TEST_F(SaleTest, RivalsStoresLeaveTheCity) {
    Site(4).GetRival()->CloseDown();
    icons->SelectIcon(CityIconsScreen::kRivals, 0);
    ASSERT_EQ(icons->OpenGroupId(), CityIconsScreen::kRivals);
    ASSERT_NE(city->Districts().GetRivalStoreModel(4), nullptr);
    FakeLog_Clear();
    GetGameServices().cityRemoveCompetitorStore(4);
    EXPECT_EQ(city->Prompts().RemovedSite(), 4);
    EXPECT_EQ(city->Districts().GetRivalStoreModel(4), nullptr);
    RpClump* forSale = city->Districts().GetOwnStoreModel(4);
    ASSERT_NE(forSale, nullptr);
    EXPECT_NEAR(PlaceOf(forSale).x, mkdata::city::GoodStoreX(4), 1e-3f);
    EXPECT_EQ(icons->OpenGroupId(), 0);

    ShopAt(1, 3).MarkTakenFromRival();
    city->RefreshDistrictStores(false);
    RpClump* rivalModel = city->Districts().GetRivalStoreModel(3);
    ASSERT_NE(rivalModel, nullptr);
    const RwVec3 rivalAt = PlaceOf(rivalModel);
    GetGameServices().cityReconcileCompetitorStores();
    EXPECT_EQ(RpClump_GetWorld(rivalModel), nullptr);
    EXPECT_TRUE(Site(3).GetRival()->IsClosedDown());
    RpClump* own = city->Districts().GetOwnStoreModel(3);
    ASSERT_NE(own, nullptr);
    EXPECT_NEAR(PlaceOf(own).x, rivalAt.x, 1e-3f);
    EXPECT_NEAR(PlaceOf(own).z, rivalAt.z, 1e-3f);
    // Sites not taken over keep their rivals.
    EXPECT_FALSE(Site(0).GetRival()->IsClosedDown());
}

// A rival the city closes, driven to nothing or taken over, is saved
// closed: the load places no store on its site again, so none is taken
// away again and the for-sale model keeps its own place.
TEST_F(SaleTest, RivalsTheCityClosesStayClosedAfterASaveAndALoad) {
    constexpr int kDriven = 4;
    constexpr int kTaken = 2;
    RivalShop& driven = *Site(kDriven).GetRival();
    driven.AddReputation(-driven.GetReputation());
    GiveRival(kTaken, 2, 50.0f);
    city->RefreshDistrictStores(false);
    FakeHelpScreen::Get().purchaseConfirmed = true;
    ASSERT_TRUE(city->PurchaseStore(kTaken, true));
    app->screens->SetMode(GameMode::City);
    city->Update(0.0f);
    ASSERT_TRUE(Site(kTaken).GetRival()->IsClosedDown());
    ASSERT_TRUE(Site(kDriven).GetRival()->IsClosedDown());
    ASSERT_EQ(SaveGame(0), SaveResult::Ok);
    SaveImage saved;
    ASSERT_EQ(ReadSaveGame(0, saved), SaveResult::Ok);
    ASSERT_EQ(LoadGame(0), SaveResult::Ok);
    for (int site : {kDriven, kTaken}) {
        SCOPED_TRACE(site);
        ASSERT_NE(saved.sites.at(site).rival, nullptr);
        EXPECT_TRUE(saved.sites.at(site).rival->IsClosedDown());
        ASSERT_NE(Site(site).GetRival(), nullptr);
        EXPECT_TRUE(Site(site).GetRival()->IsClosedDown());
        EXPECT_EQ(city->Districts().GetRivalStoreModel(site), nullptr);
    }
    RpClump* forSale = city->Districts().GetOwnStoreModel(kDriven);
    ASSERT_NE(forSale, nullptr);
    EXPECT_NEAR(PlaceOf(forSale).x, mkdata::city::GoodStoreX(kDriven), 1e-3f);
    // A rival left open keeps its store.
    EXPECT_FALSE(Site(0).GetRival()->IsClosedDown());
    EXPECT_NE(city->Districts().GetRivalStoreModel(0), nullptr);
}

// Enter or a click on the hovered item: a special place opens its menu, a
// shop is shown, a free site asks its price, a rival's panel is asked for.
TEST_F(SaleTest, TheHoveredItemIsActedOn) {
    PdaPage* page = reinterpret_cast<PdaPage*>(&GameServices_Setup());
    GameServices_Setup().organiserPage = page;
    struct Case {
        const char* what;
        HoverCode code;
        bool answer;
        std::vector<std::string> logged;
        int mode;
        bool pending;
    };
    ShopAt(1, 0);
    const Case cases[] = {
        {"food",
         Special(1),
         false,
         {"Organiser FindPage 32787", "ContextMenu OpenCity 13 0 0 0"},
         GameMode::City,
         false},
        {"clothes",
         Special(2),
         false,
         {"Organiser FindPage 32790", "ContextMenu OpenCity 14 0 0 0"},
         GameMode::City,
         false},
        {"the Don", Special(3), false, {"ContextMenu OpenCity 15 0 0 0"}, GameMode::City, false},
        {"a free site",
         FreeSite(2),
         false,
         {"Help ShowTopic purchasestore ;storecost; $9600"},
         GameMode::City,
         true},
        {"a rival", RivalAt(3), true, {"Help ShowPageHelp 3"}, GameMode::City, false},
        {"nothing", 0, false, {}, GameMode::City, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->screens->SetMode(GameMode::City);
        city->HoldPurchasePromptOpen(false);
        SKDistrictTestSeam::HoverItem(city->Districts(), c.code);
        FakeLog_Clear();
        EXPECT_EQ(city->ActivateHoveredItem(), c.answer);
        std::vector<std::string> seen;
        for (const std::string& line : FakeLog_Lines())
            if (line.rfind("Organiser", 0) == 0 || line.rfind("ContextMenu", 0) == 0 ||
                line.rfind("Help", 0) == 0)
                seen.push_back(line);
        EXPECT_EQ(seen, c.logged);
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(city->Prompts().PurchasePending(), c.pending);
    }
    const CityMenuTarget& target = GameServices_Setup().cityMenuTarget;
    EXPECT_EQ(target.cityView, city.get());
    EXPECT_EQ(target.donsRoom, city->Room());
    GameServices_Setup().organiserPage = nullptr;
}

// The context menu's actions need a shop; the food wholesaler waits while
// the deliveries are halted.
TEST_F(SaleTest, TheContextMenusWaysFromTheCity) {
    using Action = void (SKCity::*)();
    const Action actions[] = {&SKCity::OpenAdvertDialog, &SKCity::OpenFoodWholesaler,
                              &SKCity::OpenClothingWholesaler, &SKCity::OpenMafiaRoom};
    for (Action action : actions) {
        FakeLog_Clear();
        (city.get()->*action)();
        EXPECT_EQ(FakeLog_Lines(), std::vector<std::string>{"Help ShowTopic noshop  "});
    }
    ShopAt(1, 0);
    struct Case {
        const char* what;
        Action action;
        bool halted;
        const char* logged;
        int mode;
        bool infoBox;
    };
    const Case cases[] = {
        {"adverts", &SKCity::OpenAdvertDialog, false, "Tutorial AdvertDialog 1", GameMode::City,
         false},
        {"food, halted", &SKCity::OpenFoodWholesaler, true, "", GameMode::City, true},
        {"food", &SKCity::OpenFoodWholesaler, false, "OrganiserGoToPage 32787 deactivate",
         GameMode::Organiser, false},
        {"clothes", &SKCity::OpenClothingWholesaler, false, "OrganiserGoToPage 32789 deactivate",
         GameMode::Organiser, false},
        {"the Don", &SKCity::OpenMafiaRoom, false, "", GameMode::City, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->screens->SetMode(GameMode::City);
        if (c.halted)
            Firm().HaltDeliveries();
        else
            Firm().ResumeDeliveries();
        FakeLog_Clear();
        (city.get()->*c.action)();
        if (*c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(city->Prompts().InfoBox().buttonSet, c.infoBox ? 2 : 0);
        city->Prompts().InfoBox().Reset();
    }
    EXPECT_TRUE(city->Room()->active && city->Room()->visible);
}

}  // namespace
}  // namespace sites_test
