/*
 * Activation builds a private 3D world with one light, dresses a preview in the selected girl's
 * outfit and only then copies the company's wardrobe into wardrobe_. Trying an item changes just
 * the preview and that copy; ConfirmOutfit writes the outfit to her record and the copy back to
 * the company, and leaving without it discards what was tried. The list is built from the
 * company's wardrobe while the printed counts come from the copy, so the two can differ until a
 * confirm. Update turns the preview and keeps the picture and text box with a dragged page. Render
 * draws the menu, then the preview through the same camera, then the grid and text.
 */
#include "game/screens/organiser/staff_clothing_page.h"

#include <iterator>
#include <string>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/light.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/app_cursor.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/framed_light.h"
#include "framework/scene/scene_textures.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/hit_area.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/raster_camera.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/city/city_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop_view.h"
#include "game/model/table_records.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/organiser_text_ids.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr const char* kOutfitAnimation = "Menus/PDA/StaffClothing/StaffClothing.anm";
// Indexed by category number, so the order must follow kHair to kShoes.
constexpr const char* kAtlases[] = {
    nullptr, "Girls/Textures/tex_accs_clothing", "Girls/Textures/tex_accs_swimsuits",
    "Girls/Textures/tex_accs_accessories", "Girls/Textures/tex_accs_shoes"};
constexpr const char* kRotateSound = "Bleeps/microchip_double";

constexpr TextKey kTakeOffText{17664};
// With ids 27 to 170 the description keys run from 18176 to 18319.
constexpr int kLastDescribed = 170;

// Relative to the page origin.
constexpr float kInfoX = 390, kInfoY = 380, kInfoWidth = 200, kInfoHeight = 100;
constexpr float kOutfitSliderX = 682, kOutfitSliderY = 373, kOutfitSliderWidth = 40,
                kSliderHeight = 100;
constexpr float kDescriptionStep = 0.1f;
// Room for every bonus line and a long description.
constexpr int kInfoLines = 32;
// Used only when the target is created; RenderPreview sets clip planes fitted to the figure before
// each draw.
constexpr float kFarClip = 100.0f;
constexpr RwColourF kLightColour{0.8f, 0.8f, 0.8f, 1.0f};
constexpr RwVec3 kLightOffset{0.0f, 0.0f, -8.0f};

constexpr FocusButton kOutfitFocusButtons[] = {
    {"clothing-btn", 3, false, "clothes"},
    {"swimsuits-btn", 3, false, "swimSuits"},
    {"shoes-btn", 3, false, "shoes"},
    {"jewelry-btn", 3, false, "accesories"},
    {"confirmOufit-btn", 3, false, "confirmOutfit"},
    {"back_btn", 3, false, "back"},
    {"home_btn", 3, false, "main"},
    {"exit_btn", 3, false, "exit"},
};

// The selected member when she is a franchise girl with a record; anyone
// else (general staff, a tutorial's stray id) counts as nobody.
GirlDef* SelectedGirl() {
    const int id = GetSelectedStaffIndex();
    if (id < 0 || id >= kFirstStaffId) return nullptr;
    return GetGirlDef(id);
}

const AccessoryDef* Accessory(int32_t id) {
    // The lookup takes a 16-bit id, so a larger one would wrap: 65566 becomes 30. Comparing the
    // record's id with the full request turns such a hit into null.
    const AccessoryDef* accessory = GetAccessoryDef(int16_t(id));
    return accessory && accessory->id == id ? accessory : nullptr;
}

// The description line in the item's own place.
TextKey OwnDescription(int32_t id) {
    // Id 54, for example, gives 18176 + (54 - 27) = 18203.
    return StaffClothingPage::kFirstDescription + (id - StaffClothingPage::kFirstDescribed);
}

// Ids 53 and 54 have each other's texts, 67 shares 66's and 107 shares
// 35's; the default shoes have none.
TextKey DescriptionText(int32_t id) {
    // An empty key means no description, and ShowInfo then leaves the line out.
    if (id < StaffClothingPage::kFirstDescribed || id > kLastDescribed || id == kDefaultShoesId)
        return TextKey{};
    switch (id) {
        case 53:
            return OwnDescription(54);
        case 54:
            return OwnDescription(53);
        case 67:
            return OwnDescription(66);
        case 107:
            return OwnDescription(35);
        default:
            return OwnDescription(id);
    }
}

// Her working model in the shop her record is allocated to, if she works.
Zinnet* WorkingModel(const GirlDef& girl) {
    // Null at each step that fails: no shop allocated, no such screen, a scene of another kind, or
    // no worker with her id. Callers must test the result.
    if (!IsShopViewId(girl.viewId)) return nullptr;
    auto* view = dynamic_cast<ShopScreen*>(GetScreenById(girl.viewId));
    auto* scene = view ? dynamic_cast<ShopScene*>(view->GetScene()) : nullptr;
    return scene ? static_cast<Zinnet*>(scene->FindWorker(girl.id)) : nullptr;
}

}  // namespace

StaffClothingPage::StaffClothingPage() {
    SetFocusButtons(kOutfitFocusButtons, static_cast<int>(std::size(kOutfitFocusButtons)));
}

// May follow a Cleanup that has already released everything, so ReleaseOwn has to cope with being
// run twice.
StaffClothingPage::~StaffClothingPage() { ReleaseOwn(); }

int StaffClothingPage::GetID() { return PdaPageId::StaffClothing; }

bool StaffClothingPage::Cleanup() {
    ReleaseOwn();
    return MenuPage::Cleanup();
}

// The preview goes before the world it stands in.
void StaffClothingPage::ReleaseOwn() {
    // If the page goes away in the middle of a turn, this gives the cursor back and ends the
    // pointer wrap.
    StopTurning();
    // The light was made in world_, so it goes while that world still exists.
    DestroyFramedLight(light_);
    ClearList();
    preview_.reset();
    target_.Release();
    // Lets the next activation create the target again.
    targetMade_ = false;
    if (world_) RpWorld_Destroy(world_);
    world_ = nullptr;
    info_.reset();
}

bool StaffClothingPage::OnActivate(bool activating) {
    if (!activating) {
        // When the base refuses to deactivate, the preview and list stay as they are and the page
        // remains usable.
        if (!PdaPage::OnActivate(false)) return false;
        StopTurning();
        Leave();
        ClearList();
        info_.reset();
        return true;
    }
    // No player yet means the animation has not been loaded. The world and light are made in the
    // same step and kept over later activations; a failed load returns before either exists.
    if (!player) {
        if (!LoadAnimation(kOutfitAnimation, false)) return false;
        world_ = CreatePreviewWorld();
        if (world_ && (light_ = MakeFramedLight(world_, RP_LIGHT_DIRECTIONAL)))
            RpLight_SetColour(light_, &kLightColour);
    }
    if (!PdaPage::OnActivate(true)) return false;
    // Stays empty when no girl is selected; ConfirmOutfit reads an empty outfit as nothing to
    // write to a record.
    confirmed_.clear();
    MakePreview();
    ClearList();
    BuildList(true);
    // Made once and kept until ReleaseOwn. The view size given here is only a starting value, 1
    // without a preview, as RenderPreview sets the window for each draw.
    if (!targetMade_)
        targetMade_ = target_.CreateWithClip(
            {int32_t(anchorX) + kTargetX, int32_t(anchorY) + kTargetY, kTargetWidth, kTargetHeight},
            preview_ ? preview_->ViewSize() : 1.0f, kFarClip);
    if (light_ && camera && camera->object.xform) {
        RwXform* frame = light_->object.xform;
        frame->modelling = camera->object.xform->modelling;
        RwXform_Translate(frame, &kLightOffset, RW_COMBINE_POST);
    }
    // A copy by value: trying items moves counts here and leaves the company's own map untouched
    // until ConfirmOutfit.
    if (const Company* company = TheCompany()) wardrobe_ = company->GetWardrobe();
    return true;
}

// The copy is rewritten from the company's once she is dressed, so her own
// outfit taken from it here is not counted twice.
void StaffClothingPage::MakePreview() {
    preview_.reset();
    GirlDef* girl = SelectedGirl();
    if (!girl) return;
    preview_ = std::make_unique<OutfitPreview>();
    preview_->Create(*girl, world_, wardrobe_);
    // The outfit she arrives with counts as confirmed until the player confirms another.
    confirmed_ = preview_->Outfit();
}

// Her working model shows her record again, whatever was tried here.
void StaffClothingPage::Leave() {
    if (!preview_) return;
    // After a confirm the record already holds the new outfit, so this one call serves both cases:
    // it puts the new clothes on the working model or restores the old ones.
    if (const GirlDef* girl = GetGirlDef(preview_->GirlId()))
        if (Zinnet* working = WorkingModel(*girl)) working->DressFromRecord();
    PdaPlaySelectedBeep();
    preview_.reset();
}

void StaffClothingPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("hair", &StaffClothingPage::ShowHair);
    BindLabel("clothes", &StaffClothingPage::ShowClothes);
    BindLabel("swimSuits", &StaffClothingPage::ShowSwimsuits);
    BindLabel("accesories", &StaffClothingPage::ShowAccessories);
    BindLabel("shoes", &StaffClothingPage::ShowShoes);
    BindLabel("itemsLeft", &StaffClothingPage::PreviousItems);
    BindLabel("itemsRight", &StaffClothingPage::NextItems);
    // Labels count from 1 and cells from 0: clothing1 is the take-off cell and clothing2 to
    // clothing8 are item cells 1 to 7.
    BindLabel("clothing1", &StaffClothingPage::Cell<0>);
    BindLabel("clothing2", &StaffClothingPage::Cell<1>);
    BindLabel("clothing3", &StaffClothingPage::Cell<2>);
    BindLabel("clothing4", &StaffClothingPage::Cell<3>);
    BindLabel("clothing5", &StaffClothingPage::Cell<4>);
    BindLabel("clothing6", &StaffClothingPage::Cell<5>);
    BindLabel("clothing7", &StaffClothingPage::Cell<6>);
    BindLabel("clothing8", &StaffClothingPage::Cell<7>);
    BindLabel("confirmOutfit", &StaffClothingPage::ConfirmOutfit);
    BindLabel("descriptionDown", &StaffClothingPage::DescriptionDown);
    BindLabel("descriptionUp", &StaffClothingPage::DescriptionUp);
    BindLabel("rotateGirl", &StaffClothingPage::RotateGirl);
    BindLabel("back", &StaffClothingPage::Back);
    BindLabel("main", &StaffClothingPage::Main);
    BindLabel("exit", &StaffClothingPage::Exit);
    BindLabel("pdaWholesalerExit", &StaffClothingPage::Wholesaler);
    // These labels share one handler, which only reacts to the pointer passing over.
    for (const char* tip :
         {"rollover", "THair Selection", "TClothing Selection", "TSwimsuit Selection",
          "TShoes Selection", "TAccesories Selection", "TRotate Girl", "TPrevious Page",
          "TReturn to Main Page", "TExit the PDA", "rConfirmOutfit"})
        BindLabel(tip, &StaffClothingPage::RollOverSound);
}

void StaffClothingPage::Pick(int category) {
    // The beep belongs to the click, so ShowCategory can be called from code without a sound.
    PdaPlaySelectedBeep();
    ShowCategory(category);
}

void StaffClothingPage::ShowCategory(int category) {
    // Must be set before BuildList, which filters by it and picks the atlas from it.
    category_ = category;
    ClearList();
    BuildList(true);
    ShowInfo(nullptr);
}

void StaffClothingPage::PreviousItems(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    if (currentPage_ > 0) --currentPage_;
}

void StaffClothingPage::NextItems(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    // With the list cleared the page is -1 and there are no pages, so 0 < 0 fails and the page
    // stays -1.
    if (currentPage_ + 1 < int(pages_.size())) ++currentPage_;
}

void StaffClothingPage::ClearList() {
    ReleaseTexture(atlas_);
    pages_.clear();
    // Page -1 makes Try ignore item cells and RenderGrid draw no items.
    currentPage_ = -1;
}

// Rebuilds the pages for the current category. With firstPage false the player stays on the same
// page, or moves to the last one if the list has become shorter.
void StaffClothingPage::BuildList(bool firstPage) {
    ReleaseTexture(atlas_);
    // There is at least one page, even with nothing to list, so page 0 is valid after each build.
    pages_.assign(1, ItemPage{});
    int listed = 0;
    if (const Company* company = TheCompany())
        for (const auto& [id, count] : company->GetWardrobe()) {
            const AccessoryDef* item = Accessory(id);
            if (!item || item->type != category_ || count == 0) continue;
            if (listed == kCells * kMostPages) break;
            // The eighth item has listed = 7: 7 % 7 is 0, so a page is added and the item goes
            // into its cell 1. Cell 0 of a page stays null, and listing stops after 42 items.
            if (listed > 0 && listed % kCells == 0) pages_.emplace_back();
            pages_.back()[size_t(listed % kCells + 1)] = item;
            ++listed;
        }
    if (category_ > 0 && category_ < int(std::size(kAtlases)))
        atlas_ = RwTex_Read(kAtlases[category_], nullptr);
    if (firstPage)
        currentPage_ = 0;
    else if (currentPage_ >= int(pages_.size()))
        currentPage_ = int(pages_.size()) - 1;
}

void StaffClothingPage::Try(int cell) {
    PdaPlaySelectedBeep();
    if (cell == 0) return TakeOff();
    // Only the page is checked here; the cell must already be within 0 to 7.
    if (currentPage_ < 0 || currentPage_ >= int(pages_.size())) return;
    const AccessoryDef* item = pages_[size_t(currentPage_)][size_t(cell)];
    if (!item) return;
    DressPreview(*item);
    ShowInfo(item);
    // Keeps the page. The company's map has not changed, so an item whose last piece is being
    // tried on stays in the list.
    BuildList(false);
}

void StaffClothingPage::DressPreview(const AccessoryDef& item) {
    if (!preview_) return;
    // The model leaves the world while its parts are exchanged and joins it again once they are
    // complete.
    preview_->SetInWorld(nullptr, false);
    preview_->Wear(item, wardrobe_);
    preview_->SetInWorld(world_, true);
}

void StaffClothingPage::Wear(int32_t accessoryId) {
    // An id without a matching record leaves her outfit as it is.
    if (const AccessoryDef* item = Accessory(accessoryId)) DressPreview(*item);
}

// Unlike trying an item, taking one off is confirmed at once, so it reaches her record and the
// company's wardrobe without a further click.
void StaffClothingPage::TakeOff() {
    ShowInfo(nullptr);
    switch (category_) {
        // Both categories fall back to the same default clothes, so taking off a swimsuit dresses
        // her in those.
        case kClothes:
        case kSwimsuits:
            Wear(kDefaultClothesId);
            ConfirmOutfit();
            break;
        // Accessories have no default item to put on instead, so the whole category is removed,
        // and her working model in the shop loses its bone items straight away.
        case kAccessories:
            if (preview_) {
                preview_->SetInWorld(nullptr, false);
                preview_->TakeOffCategory(OutfitPreview::kAccessoriesCategory, wardrobe_);
                preview_->SetInWorld(world_, true);
                if (const GirlDef* girl = GetGirlDef(preview_->GirlId()))
                    if (Zinnet* working = WorkingModel(*girl)) working->RemoveBoneItems();
            }
            ConfirmOutfit();
            break;
        case kShoes:
            Wear(kDefaultShoesId);
            ConfirmOutfit();
            break;
        // Hair has nothing to take off; only the list is rebuilt.
        default:
            break;
    }
    BuildList(false);
}

// The company's wardrobe becomes the page's copy, which the preview kept:
// what was tried and given back is counted there already.
void StaffClothingPage::ConfirmOutfit(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    Company* company = TheCompany();
    GirlDef* girl = preview_ ? GetGirlDef(preview_->GirlId()) : nullptr;
    // Without a preview, a record or a first outfit no girl is written to, and the tutorial hears
    // nothing.
    if (girl && !confirmed_.empty()) {
        confirmed_ = preview_->Outfit();
        girl->SetOutfit(confirmed_);
        // Has to follow SetOutfit, so that the bonuses are worked out from the new outfit.
        girl->RecomputeOutfitBonuses();
        GetGameServices().tutorialNotify("ConfirmOutfit");
    }
    if (company) company->SetWardrobe(wardrobe_);
    // The company's counts have just changed, so an item whose last piece she now wears drops out
    // of the list, and what she gave back appears.
    BuildList(false);
}

void StaffClothingPage::ShowInfo(const AccessoryDef* item) {
    // The old panel goes first, so a null item simply closes the box.
    info_.reset();
    if (!item) return;
    info_ = std::make_unique<TextPanel>(false, true, camera);
    const float area[4] = {anchorX + kInfoX, anchorY + kInfoY, kInfoWidth, kInfoHeight};
    const float track[4] = {anchorX + kOutfitSliderX, anchorY + kOutfitSliderY, kOutfitSliderWidth,
                            kSliderHeight};
    info_->SetupTextBox(area, track, GetMenuFont(), kInfoLines, nullptr);
    const struct {
        TextKey text;
        int32_t bonus;
    } lines[] = {{OrganiserText::kCharisma, item->charisma},
                 {OrganiserText::kDelivery, item->delivery},
                 {OrganiserText::kExposure, item->exposure},
                 {OrganiserText::kConfrontation, item->confrontation},
                 {OrganiserText::kStamina, item->stamina}};
    // Zero bonuses get no line. The others are divided by ten as integers, so 25 is passed to the
    // text as 2.
    for (const auto& line : lines)
        if (line.bonus != 0) info_->SetText(Unicode::GetText(line.text, uint32_t(line.bonus / 10)));
    if (const TextKey description = DescriptionText(item->id); description != TextKey{})
        info_->SetText(Unicode::GetText(description));
}

void StaffClothingPage::StepDescription(float direction) {
    if (info_ && info_->slider) info_->slider->StepPage(direction * kDescriptionStep);
}

void StaffClothingPage::RotateGirl(Rt2dMessage*) {
    // Only the sound; the turning itself is done by TurnWithMouse from the mouse state.
    if (gSoundInterface) gSoundInterface->PlayOnce(kRotateSound);
}

void StaffClothingPage::Back(Rt2dMessage*) {
    // Opened from outside, the page has no organiser page to go back to, so the organiser closes.
    // The flag is cleared first so that the next visit starts without it.
    if (!openedFromOutside) {
        PdaGoBack(PdaPageId::StaffClothing);
        return;
    }
    openedFromOutside = false;
    PdaExit();
}

void StaffClothingPage::Main(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    PdaGoToPage(PdaPageId::Main, true);
}

void StaffClothingPage::Exit(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    PdaExit();
}

void StaffClothingPage::Wholesaler(Rt2dMessage*) {
    MainFramework* app = GetApplication();
    PdaScreen* organiser = GetOrganiser();
    // Checked before the first mode change, so that a missing object leaves the player where he or
    // she is.
    if (!app || !app->screens || !organiser) return;
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    organiser->GoToPage(PdaPageId::ClothingWholesale, PdaPageId::Main);
}

bool StaffClothingPage::Update(float dt) {
    // Set before the base update so that it sees the lock. A turn that begins in TurnWithMouse
    // below locks dragging from the next update on.
    dragLocked = turning_;
    const bool result = PdaPage::Update(dt);
    if (preview_) preview_->Update(dt);
    TurnWithMouse();
    // The target and text box hold absolute positions, so they have to be placed again while the
    // anchor moves.
    if (IsPdaDragging()) PlaceTarget();
    if (info_) {
        info_->Update(false);
        if (IsPdaDragging()) PlaceInfo();
    }
    return result;
}

// Only a press inside the strip starts a turn; the cursor stays hidden and
// the pointer wraps until the button comes up.
void StaffClothingPage::TurnWithMouse() {
    MouseDevice* mouse = Ui_GetMouse();
    if (!mouse) return;
    // Checked before anything else, so releasing the button ends the turn wherever the pointer is.
    if (!mouse->IsLeftDown()) return StopTurning();
    // With the page at 0, 0 the strip begins at x 133, y 477, seven pixels below the picture,
    // which ends at 177 + 293 = 470.
    const RwRect strip{int32_t(anchorX) + kTurnX, int32_t(anchorY) + kTurnY, kTurnWidth,
                       kTurnHeight};
    if (!turning_ && mouse->WasLeftPressed() &&
        PointInRect(mouse->GetX(), mouse->GetY(), strip, nullptr)) {
        turning_ = true;
        AppCursor_SetVisible(false);
        mouse->SetWrap(1);
    }
    // Once started, the turn follows the mouse movement even outside the strip.
    if (turning_ && preview_)
        if (const int dx = mouse->GetDeltaX()) {
            preview_->Turn(float(dx));
            // Update has already moved the preview on by dt this frame; a step of zero shows the
            // turn without advancing time again.
            preview_->Update(0.0f);
        }
}

void StaffClothingPage::StopTurning() {
    // TurnWithMouse calls this on every update with the button up, so without the test it would
    // keep forcing the cursor visible and the wrap off.
    if (!turning_) return;
    turning_ = false;
    AppCursor_SetVisible(true);
    if (MouseDevice* mouse = Ui_GetMouse()) mouse->SetWrap(0);
}

void StaffClothingPage::PlaceTarget() {
    target_.SetPosition(int32_t(anchorX) + kTargetX, int32_t(anchorY) + kTargetY);
}

void StaffClothingPage::PlaceInfo() {
    info_->SetPosition(anchorX + kInfoX, anchorY + kInfoY);
    info_->SetSliderTrack(
        {anchorX + kOutfitSliderX, anchorY + kOutfitSliderY, kOutfitSliderWidth, kSliderHeight});
}

bool StaffClothingPage::OnResize(int width, int height) {
    // A hidden page needs no placing: RenderPreview positions the target again before it draws.
    if (!active) return true;
    const bool result = PdaPage::OnResize(width, height);
    PlaceTarget();
    return result;
}

bool StaffClothingPage::Render() {
    MenuPage::Render();
    // Drawn between the menu and the grid, outside the pass below, because it begins and ends the
    // same camera on its own target.
    RenderPreview();
    CameraPass(camera, [&] {
        Text_SetColour(255, 255, 255, 255);
        const int previousFont = Font_Select(GetMenuFont());
        RenderGrid();
        if (info_) info_->Draw();
        Font_Select(previousFont);
    });
    if (info_) info_->RenderText();
    return true;
}

// A parallel view of her whole figure, the light behind the camera.
void StaffClothingPage::RenderPreview() {
    RwXform* eyeFrame = camera ? camera->object.xform : nullptr;
    if (!preview_ || !world_ || !eyeFrame || !targetMade_) return;
    const float size = preview_->ViewSize();
    const RwVec3 centre = preview_->ViewCentre();
    // The page's camera is only lent to the preview world; it is removed again at the end, after
    // its frame has been restored.
    RpWorld_AddCamera(world_, camera);
    // The width follows the target's proportions so that she is not stretched: at size 2 the
    // window is 202 * 2 / 293, about 1.38, by 2.
    target_.SetViewWindow(float(kTargetWidth) * size / float(kTargetHeight), size,
                          RW_PROJECTION_PARALLEL);
    // The eye stands one size in front of her centre. At size 2 the planes lie at 0.2 and 6 with
    // her centre at 2, which leaves room on both sides.
    target_.SetClipPlanes(0.1f * size, 3.0f * size);
    // The look-at below overwrites this matrix, and the menu's own drawing needs it back.
    const RwXformMatrix kept = eyeFrame->modelling;
    const RwVec3 eye{centre.x, centre.y, centre.z - size};
    XformLookAt(eyeFrame, &eye, &centre, nullptr);
    PlaceTarget();
    if (light_) {
        light_->object.xform->modelling = eyeFrame->modelling;
        // The eye looks towards greater z, so moving the light by -8 along z puts it behind.
        RwXform_Translate(light_->object.xform, &kLightOffset, RW_COMBINE_POST);
    }
    // If the target cannot begin, only the drawing is skipped; the camera is still restored below.
    if (target_.Begin(camera)) {
        preview_->Render();
        target_.End(camera);
    }
    eyeFrame->modelling = kept;
    // The matrix was assigned directly, so the frame has to be told that it changed.
    RwXform_MarkDirty(eyeFrame);
    RpWorld_RemoveCamera(world_, camera);
}

void StaffClothingPage::RenderGrid() {
    // Integer division comes first: 333 / 4 gives cells 83 wide and 153 / 2 gives cells 76 high.
    const float cw = float(kGridWidth / 4), ch = float(kGridHeight / 2);
    const float gridX = anchorX + kGridX, gridY = anchorY + kGridY;
    if (currentPage_ >= 0 && currentPage_ < int(pages_.size()))
        for (int k = 1; k <= kCells; ++k) {
            const AccessoryDef* item = pages_[size_t(currentPage_)][size_t(k)];
            if (!item) continue;
            // Four columns by two rows, with the top left place kept for take-off. Cells 1 to 3
            // fill the rest of the top row and 4 to 7 the bottom one; cell 5 is column 1, row 1.
            const int column = k <= 3 ? k : k - 4, row = k <= 3 ? 0 : 1;
            const float x = (float(column) + 0.05f) * cw + gridX;
            const float y = (float(row) + 0.05f) * ch + gridY;
            if (atlas_)
                DrawTexturedRect(x, y, 0.91f * cw, 0.9f * ch, atlas_, 255, nullptr, item->u0,
                                 item->v0, item->u1, item->v1, nullptr);
            // Read from the page's copy, so the number changes as soon as an item is tried on. An
            // id missing from the copy shows 0.
            const auto count = wardrobe_.find(item->id);
            const std::u16string text =
                Unicode::GetText(TextId::kInteger, count != wardrobe_.end() ? count->second : 0);
            // Subtracting the text's size keeps the count's lower right corner in place however
            // many digits it has.
            Text_PrintN(x + 0.93f * cw - Text_GetWidth(text.c_str()),
                        y + 0.93f * ch - Text_GetHeight(text.c_str(), nullptr), text.c_str(),
                        int(text.size()));
        }
    // Outside the item loop, so the take-off label is drawn even when the category has no items.
    const std::u16string takeOff = Unicode::GetText(kTakeOffText);
    const int previousAlign = Text_SetAlign(1);
    // Placed back from the right and bottom edges of cell 0 by one and a half times the text's own
    // size, so a longer translation starts further left.
    Text_PrintN(cw + gridX - 1.5f * Text_GetWidth(takeOff.c_str()),
                ch + gridY - 1.5f * Text_GetHeight(takeOff.c_str(), nullptr), takeOff.c_str(),
                int(takeOff.size()));
    Text_SetAlign(previousAlign);
}
