/*
 * Runs the organiser page where appliances are browsed and bought and the selected shop is raised
 * a level. Label handlers and the arrow keys end in the same few actions, which move the
 * catalogue's current item and then call TakeSphere, because RenderPreview aims the camera by the
 * stored sphere. Buying is settled at once; an upgrade takes two steps, RequestUpgrade fixing the
 * price and opening the question, and Update calling PerformUpgrade once it is ticked. Drawing and
 * the preview's place depend on anchorX and anchorY, which OnResize refreshes. Prices and cash are
 * held in hundredths and divided by 100 just for the text.
 */
#include "game/screens/organiser/facilities_page.h"

#include <iterator>

#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/game_hooks.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/framed_light.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/city/city_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "game/screens/organiser/page_text.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/selected_shop.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kFacilitiesAnimation = "Menus/PDA/Facilities/Facilities.anm";
constexpr const char* kOwnedMarkName = "Menus/PDA/Facilities/purchase-btn";
constexpr const char* kUpgradeMarkName = "Menus/PDA/Facilities/shopUpgradeRequired-btn";
constexpr const char* kKitchenTabName = "Menus/PDA/Facilities/Facilities_012";
constexpr const char* kShopFloorTabName = "Menus/PDA/Facilities/Facilities_021";
constexpr const char* kFacilitiesRollOverSound = "MenuSounds/RollOver1";
constexpr const char* kRefusedSound = "Bleeps/crazy_blap";

// At this level UpgradePrice answers 0 and both upgrade steps stop, so the price table needs one
// entry fewer than this number.
constexpr int kTopLevel = 5;
// Only this appliance can be bought while the tutorial runs.
constexpr int kTutorialFacility = 2;
// Compared with the company's scenario number, and only in a tutorial game; it makes activation
// select the shop of view 0.
constexpr int kTutorialForcingFirstShop = 3;
constexpr int kLoadingPicture = 1;
// One full turn takes six seconds.
constexpr float kDegreesPerSecond = 60.0f;
constexpr float kFacilitiesDescriptionWidth = 200.0f;

// Text positions are relative to the page origin. The description wraps at 200 pixels, so it runs
// from 525 to about 725.
constexpr float kFacilitiesNameX = 525.0f, kFacilitiesNameY = 145.0f, kFacilitiesPriceY = 195.0f,
                kFacilitiesDescriptionY = 220.0f;
struct MarkPlace {
    float x, y, size;
};
// Both marks lie over the preview, which covers x 92 to 477 and y 193 to 414: this one spans 180
// to 380 and 210 to 410. They are drawn after the model, so they appear on top of it.
constexpr MarkPlace kOwnedPlace = {180.0f, 210.0f, 200.0f};
constexpr MarkPlace kUpgradePlace = {160.0f, 190.0f, 256.0f};
constexpr float kTabY = 143.0f, kTabWidth = 93.0f, kTabHeight = 39.0f;
constexpr float kShopFloorTabX = 285.0f, kKitchenTabX = 383.0f;

// Tab's order; the item buttons mark their focus with their third figure,
// the navigation buttons with their second less its first two triangles.
constexpr FocusButton kFacilitiesFocusButtons[] = {
    {"upgradeshop-btn", 3, false, "upgradeShop"},
    {"buyitem-btn", 3, false, "buyItem"},
    {"back_btn", 2, true, "back"},
    {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};

void PlayEffect(const char* sound) {
    if (gSoundInterface) gSoundInterface->PlayOnce(sound);
}

// Null for a null shop, a shop without a view, or a view whose scene is not a ShopScene, so
// callers test just the result.
ShopScene* SceneOf(const Shop* shop) {
    return shop && shop->GetView() ? dynamic_cast<ShopScene*>(shop->GetView()->GetScene())
                                   : nullptr;
}

// The money shown and asked in whole dollars.
int32_t WholeDollars(int32_t hundredths) { return hundredths / 100; }

void DrawPicture(RwTex* texture, float x, float y, float width, float height) {
    DrawTexturedRect(x, y, width, height, texture, 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

}  // namespace

FacilitiesPage::FacilitiesPage() {
    // The base is given the static table itself, with its length taken from the array, so a new
    // button needs no second edit.
    SetFocusButtons(kFacilitiesFocusButtons, static_cast<int>(std::size(kFacilitiesFocusButtons)));
    preview_.clearColour = {0, 0, 0, 0};
}

// The call is qualified because a destructor no longer dispatches to derived overrides. The steps
// in Cleanup have to bear running on a page that was already cleaned up or never activated.
FacilitiesPage::~FacilitiesPage() { FacilitiesPage::Cleanup(); }

int FacilitiesPage::GetID() { return PdaPageId::Facilities; }

int32_t FacilitiesPage::UpgradePrice(int32_t level) {
    // Indexed by the present level less one: level 1 gives kPrices[0], 200000 hundredths or 2000
    // dollars, and level 4 gives kPrices[3], 7000 dollars. The bounds test keeps levels below 1
    // and from 5 up out of the array.
    static constexpr int32_t kPrices[] = {200000, 500000, 600000, 700000};
    return level >= 1 && level < kTopLevel ? kPrices[level - 1] : 0;
}

bool FacilitiesPage::Init() {
    if (!MenuPage::Init()) return false;
    // Made at the unshifted rectangle, since the page origin is applied later: OnActivate creates
    // the target again at PreviewRect. The view window set here is replaced at each preview draw.
    preview_.CreateWithClip(kPreviewRect, 0.1f, 100.0f);
    preview_.SetViewWindow(1.0f, 1.0f, 1);
    return true;
}

void FacilitiesPage::ReleaseTextures() {
    for (TextureOwner* texture : {&ownedMark_, &upgradeMark_, &kitchenTab_, &shopFloorTab_})
        texture->reset();
}

// Shines from (-5, 10, -10) towards the origin.
void FacilitiesPage::MakeLight() {
    // On failure light_ stays null, so the next activation tries again and the page works without
    // its light meanwhile.
    light_ = MakeFramedLight(ownWorld, RP_LIGHT_DIRECTIONAL);
    if (!light_) return;
    const RwColourF colour{0.8f, 0.8f, 0.8f, 1.0f};
    RpLight_SetColour(light_, &colour);
    const RwVec3 eye{-5.0f, 10.0f, -10.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    XformLookAt(light_->object.xform, &eye, &target, &up);
}

bool FacilitiesPage::Cleanup() {
    // The light was made in ownWorld, so it goes before the base class cleans up.
    DestroyFramedLight(light_);
    ReleaseTextures();
    catalogue_.Clear();
    return MenuPage::Cleanup();
}

// The origin is cut to whole pixels before it is added: an anchorX of 12.7 puts the left edge at
// 92 + 12 = 104.
RenderTargetRect FacilitiesPage::PreviewRect() const {
    return {kPreviewRect.x + int32_t(anchorX), kPreviewRect.y + int32_t(anchorY),
            kPreviewRect.width, kPreviewRect.height};
}

void FacilitiesPage::PlacePreview() {
    const RenderTargetRect rect = PreviewRect();
    preview_.SetPosition(rect.x, rect.y);
}

bool FacilitiesPage::OnResize(int width, int height) {
    // An inactive page keeps its old anchors; OnActivate calls this again, so a resize missed
    // while hidden is caught up then.
    if (!active) return true;
    if (!PdaPage::OnResize(width, height)) return false;
    anchorX = GetUiOriginX();
    anchorY = GetUiOriginY();
    PlacePreview();
    return true;
}

bool FacilitiesPage::OnActivate(bool activating) {
    // A null player means the animation is not loaded yet. Later activations skip this block and
    // keep the pictures they have.
    if (activating && !player) {
        if (!LoadAnimation(kFacilitiesAnimation, false)) return false;
        ReleaseTextures();
        ownedMark_.reset(RwTex_Read(kOwnedMarkName, nullptr));
        upgradeMark_.reset(RwTex_Read(kUpgradeMarkName, nullptr));
        kitchenTab_.reset(RwTex_Read(kKitchenTabName, nullptr));
        shopFloorTab_.reset(RwTex_Read(kShopFloorTabName, nullptr));
    }
    if (!PdaPage::OnActivate(activating)) return false;
    if (!activating) return true;
    if (!light_ && ownWorld) MakeLight();
    // The order matters: OnResize stores the page origin, and PreviewRect on the next line reads
    // it.
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    preview_.Create(PreviewRect());
    const Company* company = TheCompany();
    // The shop has to be selected before BuildCatalogue, which offers nothing without a selected
    // shop.
    if (company && company->GetCity() && company->GetSettings().gameType == GameType::Tutorial &&
        company->GetSettings().scenarioNumber == kTutorialForcingFirstShop)
        if (const Shop* first = company->GetCity()->FindShopByView(0)) SetSelectedShop(first);
    BuildCatalogue(FacilitiesCatalogue::kShopFloor);
    return true;
}

void FacilitiesPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("shopSelect", &FacilitiesPage::ShopFloorTab);
    BindLabel("kitchenSelect", &FacilitiesPage::KitchenTab);
    BindLabel("scrollRight", &FacilitiesPage::ScrollRight);
    BindLabel("scrollLeft", &FacilitiesPage::ScrollLeft);
    BindLabel("buyItem", &FacilitiesPage::Buy);
    BindLabel("upgradeShop", &FacilitiesPage::Upgrade);
    BindLabel("back", &FacilitiesPage::Back);
    BindLabel("main", &FacilitiesPage::Main);
    BindLabel("exit", &FacilitiesPage::Exit);
    // The tip labels set the hover flags that DrawTabs reads. The closing labels are numbered the
    // other way round from the tips: deactivateToolTip1 ends the kitchen hover and
    // deactivateToolTip2 the shop floor hover.
    BindLabel("TThese Facilities only Go in The Shop", &FacilitiesPage::ShopFloorTip);
    BindLabel("TThese Are Kitchen Facilities Only", &FacilitiesPage::KitchenTip);
    BindLabel("deactivateToolTip1", &FacilitiesPage::KitchenTipOff);
    BindLabel("deactivateToolTip2", &FacilitiesPage::ShopFloorTipOff);
    for (const char* tip : {"rollover", "TScroll Facilities Right", "TScroll Facilities Left",
                            "TLevel Up Shop", "TExit The PDA", "TMain PDA Menu", "TPrevious Page"})
        BindLabel(tip, &FacilitiesPage::RollOverSound);
}

void FacilitiesPage::ShopFloorTab(Rt2dMessage*) { BuildCatalogue(FacilitiesCatalogue::kShopFloor); }
void FacilitiesPage::KitchenTab(Rt2dMessage*) { BuildCatalogue(FacilitiesCatalogue::kKitchen); }
void FacilitiesPage::ScrollRight(Rt2dMessage*) { NextItem(); }
void FacilitiesPage::ScrollLeft(Rt2dMessage*) { PreviousItem(); }
void FacilitiesPage::Buy(Rt2dMessage*) { BuyItem(); }
void FacilitiesPage::Upgrade(Rt2dMessage*) { RequestUpgrade(); }

void FacilitiesPage::Back(Rt2dMessage*) {
    // Leaving by a button destroys the preview models at once; the next activation builds the
    // catalogue anew. The Main and Exit handlers do the same before they leave.
    catalogue_.Clear();
    PdaGoBack(PdaPageId::Facilities);
}

void FacilitiesPage::Main(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    catalogue_.Clear();
    PdaGoToPage(PdaPageId::Main, true);
}

// PdaExit plays the beep itself.
void FacilitiesPage::Exit(Rt2dMessage*) {
    catalogue_.Clear();
    PdaExit();
}

void FacilitiesPage::ShopFloorTip(Rt2dMessage*) {
    PlayEffect(kFacilitiesRollOverSound);
    shopFloorTabHover_ = true;
}

void FacilitiesPage::KitchenTip(Rt2dMessage*) {
    PlayEffect(kFacilitiesRollOverSound);
    kitchenTabHover_ = true;
}

void FacilitiesPage::KitchenTipOff(Rt2dMessage*) { kitchenTabHover_ = false; }
void FacilitiesPage::ShopFloorTipOff(Rt2dMessage*) { shopFloorTabHover_ = false; }

// Measured once per item rather than per frame, so the preview's distance and height stay steady
// while the model turns. Without a model the old sphere remains, which does no harm as Render then
// draws no preview.
void FacilitiesPage::TakeSphere() {
    const FacilitiesCatalogue::Entry* item = catalogue_.Current();
    if (item && item->model) GetClumpWorldSphere(item->model, &sphere_);
}

// Without a selected shop there is nothing to offer.
void FacilitiesPage::BuildCatalogue(int newTab) {
    // The tab changes even when there is nothing to list, so DrawTabs still shows the one that was
    // chosen.
    tab_ = newTab;
    const Company* company = TheCompany();
    if (!GetSelectedShop() || !company || !company->GetCity()) {
        catalogue_.Clear();
        return;
    }
    catalogue_.Build(newTab, company->GetCity()->GetId());
    TakeSphere();
}

void FacilitiesPage::NextItem() {
    // Next stays on the last item yet answers true there, so the beep still sounds at the end;
    // Previous answers false on the first item and stays silent.
    if (!catalogue_.Next()) return;
    TakeSphere();
    PdaPlaySelectedBeep();
}

void FacilitiesPage::PreviousItem() {
    if (!catalogue_.Previous()) return;
    TakeSphere();
    PdaPlaySelectedBeep();
}

void FacilitiesPage::ShowMessage(TextKey textId, int32_t price) {
    // A negative price, the default, means the text takes no number. A price of 0 still counts as
    // one and is passed on.
    const std::u16string text =
        price < 0 ? Unicode::GetText(textId) : Unicode::GetText(textId, WholeDollars(price));
    messageBox_.Show(text.c_str(), 1, true, this, nullptr);
}

// The entry's own record: plants of several cities share a type, and the
// table's first record of a type may be another city's.
void FacilitiesPage::BuyItem() {
    const FacilitiesCatalogue::Entry* item = catalogue_.Current();
    Shop* shop = SelectedShopToChange();
    Company* company = TheCompany();
    if (!item || !shop || !company) return;
    // The tests below run from tutorial to level to cash to scene, and the first that fails ends
    // the purchase, so one message at most appears. The tutorial refusal is silent.
    const FacilityDef& record = *item->record;
    if (IsTutorialRunning() && record.type != kTutorialFacility) return;
    if (shop->GetLevel() < record.levelreq) {
        ShowMessage(kLevelTooLowText);
        return;
    }
    // The cash must exceed the price: with exactly the price in hand the purchase is refused.
    if (company->GetCash() <= record.price) {
        PlayEffect(kRefusedSound);
        ShowMessage(kPriceNotCoveredText);
        return;
    }
    PdaPlaySelectedBeep();
    ShopScene* shopScene = SceneOf(shop);
    // The scene has to accept the appliance before the company books it, so a refused installation
    // leaves no purchase behind.
    if (!shopScene || !shopScene->InstallAppliance(&record)) {
        ShowMessage(kInstallRefusedText);
        return;
    }
    company->BuyAppliance(*shop, record);
    GetGameServices().tutorialNotify("BuyMicrowave");
}

void FacilitiesPage::RequestUpgrade() {
    PdaPlaySelectedBeep();
    const Shop* shop = GetSelectedShop();
    const Company* company = TheCompany();
    if (!shop || !company) return;
    if (shop->GetLevel() >= kTopLevel) {
        ShowMessage(kTopLevelText);
        return;
    }
    // Kept in a member because PerformUpgrade runs in a later frame and must charge the sum the
    // question named. Here cash equal to the price is enough.
    if (const int32_t price = UpgradePrice(shop->GetLevel()); price > 0) upgradePrice_ = price;
    if (upgradePrice_ > company->GetCash()) {
        ShowMessage(kNoCashText, upgradePrice_);
        return;
    }
    const std::u16string text = Unicode::GetText(kUpgradeQuestionText, WholeDollars(upgradePrice_));
    questionBox_.Show(text.c_str(), 2, true, nullptr, nullptr);
}

// Time ran while the question was open: the cash is checked again. The
// counters and the camera are the upgraded shop's.
void FacilitiesPage::PerformUpgrade() {
    Shop* shop = SelectedShopToChange();
    Company* company = TheCompany();
    if (!shop || !company || shop->GetLevel() >= kTopLevel) return;
    if (upgradePrice_ > company->GetCash()) {
        ShowMessage(kNoCashText, upgradePrice_);
        return;
    }
    // The closed state and the kitchen view are read before the upgrade, so that both can be put
    // back afterwards.
    const bool closed = shop->IsClosed();
    shop->ClearCounters();
    ShopScene* shopScene = SceneOf(shop);
    const bool kitchenView = shopScene && shopScene->Cameras().KitchenShown();
    MainFramework* app = GetApplication();
    // The shared world is cleared on both sides of the upgrade, so one set in the course of it
    // does not stay in use.
    SetSharedWorld(nullptr);
    if (app) app->ShowLoadingScreen(0.0f, kLoadingPicture);
    company->UpgradeShop(*shop, upgradePrice_);
    if (app) app->ShowLoadingScreen(1.0f, 0);
    SetSharedWorld(nullptr);
    shop->SetClosed(closed);
    // This flips the view rather than setting it, so it relies on the upgrade leaving the shop
    // floor in view.
    if (kitchenView && shopScene) shopScene->ToggleKitchenCamera();
}

bool FacilitiesPage::Update(float dt) {
    if (!PdaPage::Update(dt)) return false;
    // The box is reset before the upgrade runs, so one tick cannot start a second upgrade in a
    // later frame.
    if (questionBox_.TakeTicked()) {
        questionBox_.Reset();
        PerformUpgrade();
    }
    if (moved) PlacePreview();
    return true;
}

bool FacilitiesPage::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    if (down && key == KeyCode::Left) {
        PreviousItem();
        return true;
    }
    if (down && key == KeyCode::Right) {
        NextItem();
        return true;
    }
    return PdaPage::OnKey(keyboard, key, down);
}

void FacilitiesPage::RenderPreview(RpClump* model) {
    const MainFramework* app = GetApplication();
    const float seconds = app ? app->totalTime : 0.0f;
    const RwVec3 vertical{0.0f, 1.0f, 0.0f};
    // The angle comes from the total running time and replaces the old rotation, so no error
    // builds up and the speed does not depend on the frame rate. At 1.5 seconds the model stands
    // at 90 degrees.
    RwXform_Rotate(model->xform, &vertical, seconds * kDegreesPerSecond, RW_COMBINE_REPLACE);
    const RwVec3& at = RwXform_GetWorldMatrix(model->xform)->pos;
    // The aim takes x and z from the model's own origin, about which it turns, and just the height
    // from the sphere. Aiming at the sphere's centre would let an off-centre model swing about a
    // point beside the middle.
    const RwVec3 centre{at.x, sphere_.centre.y, at.z};
    const float r = sphere_.radius;
    RwXform* cameraFrame = camera->object.xform;
    if (!cameraFrame || !ownWorld) return;
    // The page draws its text and tabs through this same camera, so its matrix is saved here and
    // put back at the end.
    const RwXformMatrix saved = cameraFrame->modelling;
    // Distances scale with the radius, so small and large models fill the picture alike. For a
    // radius of 2 the eye is 1.6 above and 4 in front of the centre, and the clip planes lie at
    // 0.2 and 12.
    const RwVec3 eye{centre.x, centre.y + 0.8f * r, centre.z - 2.0f * r};
    XformLookAt(cameraFrame, &eye, &centre, nullptr);
    preview_.SetClipPlanes(0.1f * r, 6.0f * r);
    // The window has the rectangle's proportions, 0.5 * 385 / 221 or about 0.87 by 0.5, which
    // keeps the model from being stretched.
    preview_.SetViewWindow(0.5f * float(kPreviewRect.width) / float(kPreviewRect.height), 0.5f, 1);
    RpWorld_AddCamera(ownWorld, camera);
    if (preview_.Begin(camera)) {
        RpClump_Render(model);
        preview_.End(camera);
    }
    RpWorld_RemoveCamera(ownWorld, camera);
    RwXform_Transform(cameraFrame, &saved, RW_COMBINE_REPLACE);
}

void FacilitiesPage::DrawItem(const FacilityDef& record) const {
    // Used below without a null test: Render passes an item on only while a shop is selected.
    const Shop* shop = GetSelectedShop();
    const int previousFont = Font_Select(GetMenuFont());
    Text_SetColour(255, 255, 255, 255);
    Text_SetScale(1.0f);
    PrintPageText(anchorX + kFacilitiesNameX, anchorY + kFacilitiesNameY, record.name);
    PrintPageText(anchorX + kFacilitiesNameX, anchorY + kFacilitiesPriceY,
                  Unicode::GetText(kPriceText, WholeDollars(record.price)));
    const auto mark = [&](RwTex* texture, const MarkPlace& place) {
        DrawPicture(texture, anchorX + place.x, anchorY + place.y, place.size, place.size);
    };
    if (shop->GetSlotState(record.type) > 0) mark(ownedMark_.get(), kOwnedPlace);
    if (shop->GetLevel() < record.levelreq) mark(upgradeMark_.get(), kUpgradePlace);
    // A plant also needs a place in the shop's scene: its locator name with "01" added must be
    // found there. If it is not, or there is no scene, the plant gets the upgrade mark whatever
    // its level.
    if (Facility_IsPlant(record)) {
        ShopScene* shopScene = SceneOf(shop);
        if (!shopScene || !shopScene->FindLocator((record.locator + "01").c_str()))
            mark(upgradeMark_.get(), kUpgradePlace);
    }
    std::u16string wrapped;
    Text_Wrap(wrapped, record.about.c_str(), int(kFacilitiesDescriptionWidth));
    const int previousAlign = Text_SetAlign(0);
    PrintPageText(anchorX + kFacilitiesNameX, anchorY + kFacilitiesDescriptionY, wrapped);
    Text_SetAlign(previousAlign);
    Font_Select(previousFont);
}

void FacilitiesPage::DrawTabs() const {
    const auto draw = [&](RwTex* texture, float x) {
        DrawPicture(texture, anchorX + x, anchorY + kTabY, kTabWidth, kTabHeight);
    };
    // A hovered tab is lit beside the chosen one, so two pictures can be drawn. The hover is
    // skipped on the chosen tab, which is drawn below in any case.
    if (shopFloorTabHover_ && tab_ != FacilitiesCatalogue::kShopFloor)
        draw(shopFloorTab_.get(), kShopFloorTabX);
    if (kitchenTabHover_ && tab_ != FacilitiesCatalogue::kKitchen)
        draw(kitchenTab_.get(), kKitchenTabX);
    if (tab_ == FacilitiesCatalogue::kShopFloor)
        draw(shopFloorTab_.get(), kShopFloorTabX);
    else
        draw(kitchenTab_.get(), kKitchenTabX);
}

bool FacilitiesPage::Render() {
    if (!MenuPage::Render()) return false;
    const FacilitiesCatalogue::Entry* item = GetSelectedShop() ? catalogue_.Current() : nullptr;
    // The preview comes before the camera pass because it borrows the same camera for its own
    // target and hands it back restored.
    if (item && item->model && camera) RenderPreview(item->model);
    CameraPass(camera, [&] {
        if (item) DrawItem(*item->record);
        DrawTabs();
    });
    return true;
}
