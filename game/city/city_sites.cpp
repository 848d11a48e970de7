// The city view's store sites: acting on the hovered item, opening a shop,
// buying a free site or a rival's, selling a shop, taking closed rivals'
// stores out of the city, and the context menu's ways to the wholesalers,
// the billboards and the Don's room.

#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_billboards.h"
#include "game/city/city_game.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_menu_target.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/page_ids.h"
#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "game/model/text_ids.h"

namespace {

// This also sizes the view id range: shop screens use ids 0x2000 to 0x2003, one for each shop the
// player may own.
constexpr int kMostShops = 4;
constexpr int kFirstShopView = 0x2000;
// A store nibble at or above this is a free site's model (site + 5).
constexpr int kSiteStore = 5;
constexpr TextKey kTextFourShops{512};
constexpr TextKey kTextSell{514};
constexpr TextKey kTextShopNotOpened{515};
constexpr char kPurchaseTopic[] = "purchasestore";
constexpr char kCostPlaceholder[] = ";storecost;";
constexpr char kNoMoneyTopic[] = "nomoney";
constexpr char kNoShopTopic[] = "noshop";
constexpr char kPurchaseSound[] = "Druvo/PlayerStorePurchase";
// The organiser's pages the wholesalers open at, and the page they leave.
constexpr int kFoodWholesalerPage = PdaPageId::FoodEnter;
constexpr int kClothingEntryPage = PdaPageId::ClothingEnter;
constexpr int kClothingWholesalerPage = PdaPageId::ClothingWholesale;
enum SpecialPlace { kFoodWholesaler = 1, kClothingWholesaler, kDonsBuilding };
enum CityMenu { kFoodMenu = 13, kClothingMenu, kDonMenu };

// The hover code packs several answers into 16 bits, four bits each, and zero in a field means
// nothing of that kind is hovered. For example, 0x0320 gives store 2, rival 3 and special 0.
int Nibble(HoverCode code, int shift) { return uint16_t(code) >> shift & 0xF; }
int StoreNibble(HoverCode code) { return Nibble(code, 4); }
int RivalNibble(HoverCode code) { return Nibble(code, 8); }
int SpecialNibble(HoverCode code) { return Nibble(code, 12); }

// Null until the application exists, so callers have to test the result.
ScreenManager* Screens() {
    MainFramework* app = GetApplication();
    return app ? app->screens : nullptr;
}

void SetMode(int mode) {
    if (ScreenManager* screens = Screens()) screens->SetMode(mode);
}

void ShowLoading(float progress, int picture) {
    if (MainFramework* app = GetApplication()) app->ShowLoadingScreen(progress, picture);
}

// The hook is optional; when it is not set, the tutorial counts as not running.
bool TutorialRunning() {
    const GameHooks& hooks = GetGameHooks();
    return hooks.tutorialRunning && hooks.tutorialRunning();
}

void ReinitIcons() {
    if (CityIconsScreen* icons = FindCityIcons()) icons->Init();
}

// The gate for the adverts, both wholesalers and the Don's room. It has a side effect: a true
// result has already put up the help topic, so the caller just returns. A missing city counts as
// owning no shop.
bool OwnsNoShop() {
    const CityDef* city = TheCity();
    if (city && city->CountPlayerShops() > 0) return false;
    GetGameServices().helpShowTopic(kNoShopTopic, u"", "");
    return true;
}

}  // namespace

// Works through the hover code in a fixed order: special building, store, rival. An opened special
// menu ends the call with false; a special value that OpenSpecialMenu does not know falls through
// to the other two. The result is true only when a rival is hovered, even if a store site was
// acted on.
bool SKCity::ActivateHoveredItem() {
    const HoverCode code = districts_.HoveredCode();
    if (const int special = SpecialNibble(code); special && !TutorialRunning()) {
        if (OpenSpecialMenu(special)) return false;
    }
    if (StoreNibble(code)) {
        OpenSite(districts_.GetHoveredStoreSite());
        prompts_.HoldPurchasePromptOpen(true);
    }
    const int rival = RivalNibble(code);
    if (!rival) return false;
    // The rival field counts from one because zero means none, so rival 3 asks for help page 2.
    // Holding Ctrl skips the help but the result stays true.
    if (!Ui_CtrlHeld()) GetGameServices().helpShowPageHelp(rival - 1);
    return true;
}

// Fills only the target field that belongs to the chosen building, then opens the context menu at
// the mouse. False means the value names no known building and no menu was opened.
bool SKCity::OpenSpecialMenu(int special) {
    CityMenuTarget target;
    target.cityView = this;
    int kind = 0;
    const GameServices& services = GetGameServices();
    switch (special) {
        case kFoodWholesaler:
            target.foodPage = services.organiserFindPage(kFoodWholesalerPage);
            kind = kFoodMenu;
            break;
        case kClothingWholesaler:
            target.clothingPage = services.organiserFindPage(kClothingEntryPage);
            kind = kClothingMenu;
            break;
        case kDonsBuilding:
            target.donsRoom = mafiaRoom_.get();
            kind = kDonMenu;
            break;
        default:
            return false;
    }
    // Without an application, input manager or mouse the menu opens at 0, 0 instead of failing.
    MainFramework* app = GetApplication();
    MouseDevice* mouse = app && app->input ? app->input->GetMouse() : nullptr;
    services.contextMenuOpenCity(target, kind, mouse ? mouse->GetX() : 0,
                                 mouse ? mouse->GetY() : 0);
    return true;
}

// A site with a shop leads into that shop; a free one only raises the purchase prompt. The buying
// itself happens later, when UpdatePendingPurchase finds the prompt pending and calls
// PurchaseStore.
void SKCity::OpenSite(int site) {
    ShopSite* s = SiteAt(site);
    if (!s) return;
    if (s->GetShop()) {
        SetAmbientLifeVisible(false);
        if (Company* company = TheCompany()) company->SetCurrentShop(s->GetShop());
        SetMode(GameMode::Shop);
        return;
    }
    // The prompt shows a hundredth of the stored cost, so 250000 reads as 2500. The cost comes
    // from the hovered site, not from the parameter, so the two must be the same site for the text
    // to be right.
    const std::u16string cost =
        Unicode::GetText(TextId::kInteger, districts_.GetHoveredSiteCost() / 100);
    GetGameServices().helpShowTopic(kPurchaseTopic, cost, kCostPlaceholder);
}

// The refusals end the prompt and the keyboard selection.
void SKCity::EndPurchasePrompt() {
    prompts_.HoldPurchasePromptOpen(false);
    selectionGroup_ = 0;
}

// Serves both the answered prompt and the takeover of a rival's site. A takeover needs no pending
// prompt and skips the cash test, but it still needs the confirmation and obeys the shop limit.
// True means the shop was opened and the game has switched to it.
bool SKCity::PurchaseStore(int site, bool takeover) {
    if ((!prompts_.PurchasePending() && !takeover) || site == -1) return false;
    ShopSite* s = SiteAt(site);
    Company* company = TheCompany();
    if (!s || !company || s->GetShop()) return false;
    const GameServices& services = GetGameServices();
    // An unconfirmed purchase returns quietly and leaves the prompt as it is, so the next frame
    // can ask again. The refusals below end the prompt instead.
    if (!services.helpTakePurchaseConfirmed()) return false;
    if (company->GetCity()->CountPlayerShops() >= kMostShops) {
        prompts_.ShowInfo(kTextFourShops, 1);
        EndPurchasePrompt();
        return false;
    }
    // Cash equal to the cost is enough. Both amounts are compared in their stored unit, not in the
    // hundredths shown by the prompt.
    if (!takeover && company->GetCash() < s->GetCost()) {
        services.helpShowTopic(kNoMoneyTopic, u"", "");
        EndPurchasePrompt();
        return false;
    }
    SetAmbientLifeVisible(false);
    Ui_PlaySound(kPurchaseSound);
    const int viewIndex = FreeShopViewIndex();
    // When the company cannot open the shop, the steps taken so far are undone: the loading screen
    // is brought to its end, and the ambience returns only if the city is visible.
    if (!(takeover ? company->TakeOverSite(*s, viewIndex) : company->BuySite(*s, viewIndex))) {
        ShowLoading(1.0f, 0);
        SetAmbientLifeVisible(visible);
        EndPurchasePrompt();
        prompts_.ShowInfo(kTextShopNotOpened, 1);
        return false;
    }
    // Only a takeover of a site that has a rival calls for a taken-over billboard; a plain
    // purchase leaves the billboards alone.
    if (takeover && s->GetRival() && billboards_) billboards_->PlaceTakenOverBillboard(site);
    selectionGroup_ = 0;
    SetMode(GameMode::Shop);
    districts_.RefreshStores();
    ReinitIcons();
    ShowLoading(1.0f, 0);
    services.tutorialNotify("SelectDistrict");
    return true;
}

// Finds the lowest slot whose screen does not exist yet. With screens 0x2000 and 0x2001 present it
// returns 2; with all four present it returns -1.
int SKCity::FreeShopViewIndex() {
    for (int index = 0; index < kMostShops; ++index)
        if (!GetScreenById(kFirstShopView + index)) return index;
    return -1;
}

// Selling takes two calls. The unconfirmed one asks the question and hands over the hovered site,
// or -1 when no store is hovered; the confirmed one, made by UpdateSale, sells the site remembered
// then, wherever the mouse is by now.
void SKCity::SellStore(bool confirmed) {
    if (!confirmed) {
        prompts_.AskSale(
            StoreNibble(districts_.HoveredCode()) ? districts_.GetHoveredStoreSite() : -1,
            kTextSell);
        return;
    }
    ShopSite* s = SiteAt(prompts_.TakeSaleSite());
    Company* company = TheCompany();
    if (!s || !s->GetShop() || !company) return;
    const int32_t refund = company->SellShop(*s);
    GetGameServices().timeMenuAddMoneyPopup(refund, nullptr);
    districts_.RefreshStores();
    ReinitIcons();
    // Picks a remaining shop as the selected and current one. Each shop found replaces the one
    // before, so with shops in views 0 and 2 the one in view 2 stays chosen.
    for (int id = kFirstShopView; id < kFirstShopView + kMostShops; ++id) {
        Shop* shop = company->GetCity()->FindShopByView(id - kFirstShopView);
        if (!shop) continue;
        SetSelectedShop(shop);
        company->SetCurrentShop(shop);
    }
}

// The site is noted even when it has no rival model, in which case nothing else happens. With
// keepPlacement the player's own model on that site, if there is one, takes over the place of the
// removed store.
void SKCity::RemoveCompetitorStore(int site, bool keepPlacement) {
    prompts_.NoteRemovedSite(site);
    RpClump* model = districts_.GetRivalStoreModel(site);
    if (!model) return;
    // The place has to be noted before the stores are refreshed, because it is read from the rival
    // model that is being removed.
    prompts_.NoteRemovedStorePlace(*RwXform_GetWorldMatrix(model->xform));
    districts_.ClearSelection(0);
    if (CityIconsScreen* icons = FindCityIcons()) {
        icons->CloseOpenGroup();
        icons->Init();
    }
    districts_.RefreshStores();
    if (!keepPlacement) return;
    if (RpClump* own = districts_.GetOwnStoreModel(site))
        SetXformWorldMatrix(own->xform, &prompts_.RemovedStorePlace(), RW_COMBINE_REPLACE);
}

// Brings the models into line with the shops the player took from rivals: on each such site the
// rival's model leaves the world, the own model moves to its place and the rival is closed down.
void SKCity::ReconcileCompetitorStores() {
    CityDef* city = TheCity();
    if (!city) return;
    for (int i = 0; i < int(city->GetSites().size()); ++i) {
        ShopSite& site = *city->GetSites()[size_t(i)];
        if (!site.GetShop() || !site.GetShop()->WasTakenFromRival()) continue;
        RwXformMatrix rivalPlace{};
        RpClump* rivalModel = districts_.GetRivalStoreModel(i);
        if (rivalModel) {
            // The matrix is copied by value before the clump leaves the world. It is applied below
            // only if a rival model was found, so the empty matrix never reaches the own model.
            rivalPlace = *RwXform_GetWorldMatrix(rivalModel->xform);
            if (RpWorld* in = RpClump_GetWorld(rivalModel)) RpWorld_RemoveClump(in, rivalModel);
        }
        districts_.ClearSelection(0);
        ReinitIcons();
        RpClump* own = districts_.GetOwnStoreModel(i);
        if (own && rivalModel) SetXformWorldMatrix(own->xform, &rivalPlace, RW_COMBINE_REPLACE);
        if (site.GetRival()) site.GetRival()->CloseDown();
    }
}

void SKCity::RefreshDistrictStores(bool reinitIcons) {
    districts_.RebuildStoreModels();
    if (reinitIcons) ReinitIcons();
}

void SKCity::OpenAdvertDialog() {
    if (OwnsNoShop()) return;
    if (billboards_) billboards_->OpenDialog();
}

// Halted deliveries refuse the visit with a message before the organiser opens. The clothing
// wholesaler below has no such test.
void SKCity::OpenFoodWholesaler() {
    if (OwnsNoShop()) return;
    const Company* company = TheCompany();
    if (company && company->AreDeliveriesHalted()) {
        prompts_.ShowInfo(TextId::kSupplyHalted, 2);
        return;
    }
    SetMode(GameMode::Organiser);
    GetGameServices().organiserGoToPage(kFoodWholesalerPage, true);
}

void SKCity::OpenClothingWholesaler() {
    if (OwnsNoShop()) return;
    SetMode(GameMode::Organiser);
    GetGameServices().organiserGoToPage(kClothingWholesalerPage, true);
}

// The city's controls are switched off first so that they do not compete with the room, which
// CreateOwnedScreens left loaded but hidden.
void SKCity::OpenMafiaRoom() {
    if (OwnsNoShop() || !mafiaRoom_) return;
    SetCityControlsActive(false);
    mafiaRoom_->active = true;
    mafiaRoom_->OnActivate(true);
    mafiaRoom_->visible = true;
}

// A cross takes the remembered site and drops it, so that it does not stay behind as the site to
// sell.
void SKCity::UpdateSale() {
    if (prompts_.SellBox().TakeTicked()) SellStore(true);
    if (prompts_.SellBox().TakeCrossed()) prompts_.TakeSaleSite();
}

// A prompt answered on the screen buys the hovered free site.
void SKCity::UpdatePendingPurchase() {
    // Nibbles from 5 up stand for free sites, so 7 means site 2; lower values are not for sale
    // here. As Update calls this repeatedly, the pending test is what keeps a mere hover from
    // buying.
    const int store = StoreNibble(districts_.HoveredCode());
    if (store < kSiteStore || !prompts_.PurchasePending()) return;
    if (SiteAt(store - kSiteStore)) PurchaseStore(store - kSiteStore, false);
}

// A rival brought to nothing closes; its store leaves the city.
void SKCity::CloseDeadRivals() {
    CityDef* city = TheCity();
    if (!city) return;
    for (int i = 0; i < int(city->GetSites().size()); ++i) {
        RivalShop* rival = city->GetSites()[size_t(i)]->GetRival();
        // The closed-down test keeps a dead rival from being removed again on each frame. The
        // comparison is exact: a reputation just above zero keeps the rival open.
        if (!rival || rival->GetReputation() != 0.0f || rival->IsClosedDown()) continue;
        rival->CloseDown();
        RemoveCompetitorStore(i, true);
    }
}
