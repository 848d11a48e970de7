// Buying a free site from the city: the purchase and its shop, the refusals,
// the view ids, a shop whose scene cannot load, and a rival's site taken
// over.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/ui/menu_globals.h"
#include "game/city/city_billboards.h"
#include "game/city/city_icons_screen.h"
#include "game/city/country_map_screen.h"
#include "game/shop/shop_scene.h"
#include "tests/game/city/sites/sites_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/shop_scene.h"

namespace sites_test {
namespace {

constexpr int kFirstView = 0x2000;

RwVec3 WorldPosition(RpClump* clump) { return RwXform_GetWorldMatrix(clump->xform)->pos; }

// The overlay's icon of the shop with that number (view slot + 1).
bool ShopIconEnabled(int number) {
    for (const auto& icon : FindCityIcons()->GetGroup(CityIconsScreen::kStores)->Icons())
        if (icon->type == number) return icon->enabled;
    return false;
}

using PurchaseTest = SitesTest;

// The answered prompt buys on the next update: the cash, the shop and its
// view with a loaded scene, shown in the shop mode; the clock starts.
TEST_F(PurchaseTest, AnAnsweredPromptBuysTheSiteAndShowsItsShop) {
    const int32_t cost = Site(1).GetCost();
    model_kit::ReachCash(Firm(), cost);
    EXPECT_FALSE(ShopIconEnabled(1));
    GetGame().session->Halt();
    ASSERT_TRUE(BuyOnScreen(1));
    EXPECT_EQ(Firm().GetCash(), 0);
    const Shop& shop = *Site(1).GetShop();
    EXPECT_EQ(shop.GetName(), u"Shop Name");
    EXPECT_EQ(shop.GetStored().value, 250);
    EXPECT_EQ(shop.GetLevel(), 1);
    EXPECT_EQ(shop.GetReputation(), 100.0f);
    EXPECT_FALSE(shop.WasTakenFromRival());
    EXPECT_EQ(shop.GetCostFactor(), 1000000.0f / float(cost));
    EXPECT_EQ(Firm().GetCurrentShop(), &shop);
    ASSERT_NE(shop.GetView(), nullptr);
    EXPECT_EQ(shop.GetView()->GetID(), kFirstView);
    EXPECT_EQ(GetScreenById(kFirstView), shop.GetView());
    const auto* scene = dynamic_cast<const ShopScene*>(shop.GetView()->GetScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->World(), nullptr);
    EXPECT_EQ(Mode(), GameMode::Shop);
    EXPECT_TRUE(shop.GetView()->active && shop.GetView()->visible);
    EXPECT_FALSE(GetGame().session->IsHalted());
    EXPECT_EQ(city->SelectionGroup(), 0);
    EXPECT_TRUE(ShopIconEnabled(1));
    EXPECT_TRUE(Logged("Tutorial Notify SelectDistrict"));
    EXPECT_FALSE(FakeHelpScreen::Get().purchaseConfirmed);
    // The site now shows the player's store, untinted.
    EXPECT_NE(city->Districts().GetOwnStoreModel(1), nullptr);
}

// The line at the foot of the city tells what the hovered site is now:
// bought, its new shop; sold, or gone with a new game, nothing; and nothing
// of a city left for another.
TEST_F(PurchaseTest, TheHoverLineFollowsTheSiteAndLeavesWithItsGameAndCity) {
    SKDistrict& districts = city->Districts();
    const auto pick = [&districts](int site) {
        SKDistrictTestSeam::HoverItem(districts, FreeSite(site));
        districts.PlaceSelectionArrow();
    };
    const auto nothingHovered = [&districts] {
        EXPECT_EQ(districts.HoveredCode(), 0);
        EXPECT_TRUE(districts.HoverText().empty());
    };
    // A new game as the story's replay or restart enters it.
    const auto newGameIn = [](int cityId) {
        CountryMapScreen map;
        GetGame().session->ResetForNewGame(true);
        map.ChooseCity(cityId);
        map.EnterChosenCity();
        ASSERT_NE(Firm().GetCity(), nullptr);
    };
    const std::u16string shopLine = u"Shop 1 L1 33.3% $0.0";
    pick(1);
    EXPECT_EQ(districts.HoverText(), u"For sale: " + Site(1).GetFullName());
    model_kit::ReachCash(Firm(), 2 * Site(1).GetCost());
    ASSERT_TRUE(BuyOnScreen(1));
    EXPECT_EQ(districts.HoveredCode(), OwnStore(0));
    EXPECT_EQ(districts.HoverText(), shopLine);

    app->screens->SetMode(GameMode::City);
    city->SellStore(false);
    city->Prompts().SellBox().OnTick(0);
    city->Update(0.0f);
    ASSERT_EQ(Site(1).GetShop(), nullptr);
    nothingHovered();

    ASSERT_TRUE(BuyOnScreen(1));
    ASSERT_EQ(districts.HoverText(), shopLine);
    newGameIn(0);
    nothingHovered();

    pick(2);
    ASSERT_FALSE(districts.HoverText().empty());
    newGameIn(1);
    nothingHovered();
}

// Each refusal changes nothing else: no shop, the cash as it was.
TEST_F(PurchaseTest, RefusalsLeaveTheCashAndTheSiteAlone) {
    struct Case {
        const char* what;
        int32_t cashShort;  // below the cost
        int ownedShops;     // on sites 2 to 5
        bool confirmed;
        bool siteHasShop;
        bool pendingAfter;
        const char* logged;  // "" none
        bool infoBox;
    };
    const Case cases[] = {
        {"a hundredth short", 1, 0, true, false, false, "Help ShowTopic nomoney  ", false},
        {"a fifth shop", 0, 4, true, false, false, "", true},
        {"answered No", 0, 0, false, false, true, "", false},
        {"a site with a shop", 0, 0, true, true, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.ownedShops; ++i) ShopAt(1, 2 + i);
        if (c.siteHasShop) ShopAt(1, 1);
        Shop* before = Site(1).GetShop();
        const int32_t cash = Site(1).GetCost() - c.cashShort;
        model_kit::ReachCash(Firm(), cash);
        FakeLog_Clear();
        SKDistrictTestSeam::HoverItem(city->Districts(), FreeSite(1));
        city->HoldPurchasePromptOpen(true);
        FakeHelpScreen::Get().purchaseConfirmed = c.confirmed;
        city->Update(0.0f);
        EXPECT_EQ(Site(1).GetShop(), before);
        EXPECT_EQ(Firm().GetCash(), cash);
        EXPECT_EQ(city->Prompts().PurchasePending(), c.pendingAfter);
        EXPECT_EQ(FakeHelpScreen::Get().purchaseConfirmed, c.siteHasShop);
        EXPECT_EQ(GetScreenById(kFirstView), nullptr);
        EXPECT_EQ(Mode(), GameMode::City);
        if (*c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
        EXPECT_EQ(city->Prompts().InfoBox().buttonSet, c.infoBox ? 1 : 0);
        city->Prompts().InfoBox().Reset();
        for (const auto& site : Firm().GetCity()->GetSites()) site->DeleteShop();
    }
    // Without the prompt, or for no site, nothing is asked of the help screen.
    FakeHelpScreen::Get().purchaseConfirmed = true;
    city->HoldPurchasePromptOpen(false);
    EXPECT_FALSE(city->PurchaseStore(1, false));
    city->HoldPurchasePromptOpen(true);
    EXPECT_FALSE(city->PurchaseStore(-1, false));
    EXPECT_TRUE(FakeHelpScreen::Get().purchaseConfirmed);
}

// Views keep their ids; a purchase takes the lowest free one, and a sale
// leaves the shop of the highest view current.
TEST_F(PurchaseTest, APurchaseTakesTheLowestFreeViewAndASaleTheHighestRemaining) {
    model_kit::ReachCash(Firm(), 100000000);
    for (int site : {0, 1, 2, 3}) ASSERT_TRUE(BuyOnScreen(site));
    EXPECT_EQ(Site(3).GetShop()->GetView()->GetID(), kFirstView + 3);
    SKDistrictTestSeam::HoverItem(city->Districts(), OwnStore(1));
    city->SellStore(false);
    city->SellStore(true);
    EXPECT_EQ(Site(1).GetShop(), nullptr);
    EXPECT_EQ(GetScreenById(kFirstView + 1), nullptr);
    EXPECT_EQ(Firm().GetCurrentShop(), Site(3).GetShop());
    EXPECT_EQ(GetSelectedShop(), Site(3).GetShop());
    ASSERT_TRUE(BuyOnScreen(4));
    EXPECT_EQ(Site(4).GetShop()->GetView()->GetID(), kFirstView + 1);
}

// A shop whose scene does not load is not bought: everything is undone, a
// box says so and the city stays; a takeover answers false for its caller
// to give the price back.
TEST_F(PurchaseTest, AShopWhoseSceneCannotLoadIsUndone) {
    const std::string scene = OnDisk(mkdata::ShopDescriptionForLevel(1).file);
    HideFile(scene);
    for (const bool takeover : {false, true}) {
        SCOPED_TRACE(takeover);
        RivalShop& rival = GiveRival(1, 1, 150.0f);
        Firm().OrderDonHit(1, 0);
        model_kit::ReachCash(Firm(), Site(1).GetCost() + 7);
        Firm().SetCurrentShop(nullptr);
        FakeHelpScreen::Get().purchaseConfirmed = true;
        city->HoldPurchasePromptOpen(!takeover);
        EXPECT_FALSE(city->PurchaseStore(1, takeover));
        EXPECT_EQ(Site(1).GetShop(), nullptr);
        EXPECT_EQ(GetScreenById(kFirstView), nullptr);
        EXPECT_EQ(Firm().GetCash(), Site(1).GetCost() + 7);
        EXPECT_EQ(Firm().GetCurrentShop(), nullptr);
        EXPECT_EQ(rival.GetReputation(), 150.0f);
        EXPECT_EQ(Firm().GetDonHitSite(), 1);
        EXPECT_EQ(Mode(), GameMode::City);
        EXPECT_EQ(city->Prompts().InfoBox().buttonSet, 1);
        EXPECT_FALSE(city->Prompts().PurchasePending());
        EXPECT_NEAR(WorldPosition(city->Billboards()->Billboard(1)).x, mkdata::city::AdvertX(1),
                    1e-3f);
        city->Prompts().InfoBox().Reset();
    }
    ShowFile(scene);
}

// A takeover charges nothing here: the shop gets half the rival's lead over
// 100, the rival's level and place; the rival closes on the next update;
// the Don's and the contacts' work on that site is called off.
TEST_F(PurchaseTest, ATakeoverTakesTheRivalsLevelAndPlaceAndClosesIt) {
    struct Case {
        float rivalReputation;
        float shopReputation;
    };
    for (const Case& c : {Case{180.0f, 140.0f}, Case{90.0f, 100.0f}}) {
        SCOPED_TRACE(c.rivalReputation);
        RivalShop& rival = GiveRival(2, 2, c.rivalReputation);
        city->RefreshDistrictStores(false);
        const RwVec3 rivalAt = WorldPosition(city->Districts().GetRivalStoreModel(2));
        model_kit::ReachCash(Firm(), 5);
        Firm().OrderDonHit(2, 0);
        Firm().SetMercenaryJob(0, {2, 4});
        Firm().SetMercenaryJob(1, {1, 2});
        Firm().SetMercenaryJob(2, {2, 7});
        FakeLog_Clear();
        FakeHelpScreen::Get().purchaseConfirmed = true;
        ASSERT_TRUE(city->PurchaseStore(2, true));
        const Shop& shop = *Site(2).GetShop();
        EXPECT_EQ(shop.GetReputation(), c.shopReputation);
        EXPECT_EQ(shop.GetLevel(), 2);
        EXPECT_TRUE(shop.WasTakenFromRival());
        EXPECT_EQ(Firm().GetCash(), 5);
        EXPECT_EQ(rival.GetReputation(), 0.0f);
        EXPECT_FALSE(rival.IsClosedDown());
        EXPECT_EQ(Firm().GetDonHitSite(), -1);
        EXPECT_EQ(Firm().GetMercenaryJob(0).kind, 0);
        EXPECT_EQ(Firm().GetMercenaryJob(0).target, 0);
        EXPECT_EQ(Firm().GetMercenaryJob(1).kind, 2);
        EXPECT_EQ(Firm().GetMercenaryJob(2).kind, 0);
        EXPECT_NEAR(WorldPosition(city->Billboards()->Billboard(2)).x,
                    mkdata::city::TakenOverAdvertX(2), 1e-3f);
        app->screens->SetMode(GameMode::City);
        city->Update(0.0f);
        EXPECT_TRUE(rival.IsClosedDown());
        EXPECT_EQ(city->Prompts().RemovedSite(), 2);
        EXPECT_EQ(city->Districts().GetRivalStoreModel(2), nullptr);
        RpClump* own = city->Districts().GetOwnStoreModel(2);
        ASSERT_NE(own, nullptr);
        EXPECT_NEAR(WorldPosition(own).x, rivalAt.x, 1e-3f);
        EXPECT_NEAR(WorldPosition(own).z, rivalAt.z, 1e-3f);
        DeleteSiteShop(Site(2));
    }
    // With four shops the takeover is refused: its caller gives the price back.
    for (int site : {0, 1, 3, 4}) ShopAt(1, site);
    GiveRival(2, 2, 50.0f);
    FakeHelpScreen::Get().purchaseConfirmed = true;
    EXPECT_FALSE(city->PurchaseStore(2, true));
    EXPECT_EQ(Site(2).GetShop(), nullptr);
    EXPECT_EQ(city->Prompts().InfoBox().buttonSet, 1);
}

}  // namespace
}  // namespace sites_test
