/*
 * Sells billboard campaigns through a dialog and keeps the site billboards in step with the days
 * left. Init clones the model for the city's sites and builds the dialog, whose buttons call back
 * into this class. A purchase takes two steps: OnChoice stores the campaign and site and shows the
 * confirmation, then Update polls for the answer and bills the company. Draw needs no word of the
 * purchase, as it compares the site's days with the world its clone is in.
 */
#include "game/city/city_billboards.h"

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_key.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_game.h"
#include "game/city/city_landmark.h"
#include "game/city/district.h"
#include "game/model/game_services.h"

namespace {

constexpr char kBillboardFile[] = "Cities/Models/obj_city_advert01.rws";
constexpr int32_t kBillboardWidth = 500;
constexpr int32_t kBillboardHeight = 220;
constexpr int32_t kPortraitSide = 200;
constexpr int32_t kBillboardButtonHeight = 20;
constexpr TextKey kBillboardTextConfirm{4352};
constexpr TextKey kBillboardTextRunning{4353};
constexpr TextKey kBillboardTextTitle{4354};
constexpr TextKey kBillboardTextBody{4355};
constexpr int32_t kBillboardBodyTop = 30;
// Buttons 1..5: caption, top, width beyond the caption on each side.
struct ButtonLook {
    TextKey text;
    int32_t y;
    int32_t padding;
};
// Index 0 is button 1, and the landmark and close buttons are found by their place here, so a
// reordered row must keep those numbers in step.
constexpr ButtonLook kButtonLooks[CityBillboards::kButtons] = {{TextKey{4356}, 100, 30},
                                                               {TextKey{4357}, 120, 10},
                                                               {TextKey{4358}, 140, 10},
                                                               {TextKey{4360}, 160, 10},
                                                               {TextKey{4359}, 190, 10}};
// Campaigns 1..3.
constexpr AdvertCampaign kBillboardCampaigns[3] = {{3, 50000}, {7, 100000}, {14, 175000}};
// Also the highest number ResetButtonColour repaints, because the close button above it has
// handlers of its own.
constexpr int kLandmarkButton = 4;

}  // namespace

CityBillboards::CityBillboards(SKDistrict* hovered, CityLandmark* landmark)
    : advert_(0.0f, kBillboardBodyTop), districts_(hovered), landmark_(landmark) {}

CityBillboards::~CityBillboards() { Release(); }

bool CityBillboards::Init(RWSfile* cityFile) {
    // Without the city file there are no locators to stand billboards at, so the model is not
    // loaded and Init returns false.
    RWSfile* file = cityFile ? RWSfile::Load(kBillboardFile, 0) : nullptr;
    if (file) {
        if (!file->clumps.empty()) PlaceBillboards(cityFile, file->clumps.front());
        // The clones are made before the file is let go; after this the pointer is merely compared
        // with null.
        file->Release();
    }
    advert_.Load(kBillboardTextTitle);
    BuildDialog();
    return file != nullptr;
}

// A clone for each site the city has, up to six, at its advert locator.
void CityBillboards::PlaceBillboards(RWSfile* cityFile, RpClump* source) {
    const CityDef* city = TheCity();
    const size_t sites = city ? city->GetSites().size() : 0;
    // Clones share the index of their site, which lets Draw pair slot i with SiteAt(i). A city of
    // eight sites gets billboards for the first six.
    for (size_t i = 0; i < sites && i < kSites; ++i) {
        const ShopSite& site = *city->GetSites()[i];
        RpClump* clone = RpClump_Clone(source);
        billboardModels_[i] = clone;
        RwXform* advertLocator = cityFile->FindLocator(site.GetAdvertLocator().c_str());
        RwXform* takeover = cityFile->FindLocator(site.GetBsadvertLocator().c_str());
        // A site without an advert locator still keeps its clone, which then stays at the
        // transform it was cloned with.
        if (clone && advertLocator)
            SetXformWorldMatrix(clone->xform, RwXform_GetWorldMatrix(advertLocator), 0);
        // A site without a takeover locator falls back to its normal place; the placement stays
        // empty when neither locator exists.
        if (!takeover) takeover = advertLocator;
        // The matrix is copied, so a later takeover does not need the city file's locator.
        if (takeover) takeoverPlacements_[i] = *RwXform_GetWorldMatrix(takeover);
    }
}

void CityBillboards::BuildDialog() {
    // Centres the panel: on a screen 1024 wide, 512 - 250 puts its left edge at 262.
    const int32_t x = Ui_ScreenWidth() / 2 - kBillboardWidth / 2;
    const int32_t y = Ui_ScreenHeight() / 2 - kBillboardHeight / 2;
    dialog_.reset(MessageBoxPanel(x, y, kBillboardWidth, kBillboardHeight));
    portrait_.reset(MessageBoxPanel(0, 0, kPortraitSide, kPortraitSide));
    // Without the panel the buttons stay null, and Button, Update, Draw and OnMouse allow for
    // that.
    if (!dialog_) return;
    dialog_->enabled = 0;
    dialog_->visible = 0;
    for (int i = 0; i < kButtons; ++i) {
        const ButtonLook& look = kButtonLooks[i];
        TextButton* button = advert_.AddButton(*dialog_, look.text, look.y, kBillboardButtonHeight,
                                               {look.padding, look.padding});
        if (!button) continue;
        const int number = i + 1;
        // The close button is kept out of highlighted_, which tracks the other buttons, so it
        // needs separate roll-over handlers.
        if (number == kCloseButton) {
            button->onPress = MakeCallback(this, &CityBillboards::OnCancel);
            button->onRollOver = MakeCallback(this, &CityBillboards::HighlightClose);
            button->onRollOut = MakeCallback(this, &CityBillboards::RestoreClose);
        } else {
            // The number bound here is the 1-based one that OnChoice and the colour handlers
            // expect, not the loop index.
            button->onPress = MakeCallback(this, &CityBillboards::OnChoice, number);
            button->onRollOver = MakeCallback(this, &CityBillboards::HighlightButton, number);
            button->onRollOut = MakeCallback(this, &CityBillboards::ResetButtonColour, number);
        }
        // Starts hidden; Update shows it once the player has two open shops.
        if (number == kLandmarkButton) button->enabled = button->visible = 0;
        buttons_[size_t(i)] = button;
    }
    advert_.WrapBody(kBillboardTextBody);
}

void CityBillboards::OpenDialog() {
    dialogOpen_ = true;
    // Drops a question left from an earlier opening, so its answer cannot buy anything now.
    confirmPending_ = false;
    if (dialog_) {
        dialog_->Update();
        dialog_->enabled = 1;
        dialog_->visible = 1;
    }
    GetGameServices().tutorialSetAdvertDialog(true);
}

void CityBillboards::CloseDialog() {
    GetGameServices().tutorialSetAdvertDialog(false);
    // With nothing highlighted this passes -1, which the range check in ResetButtonColour ignores.
    ResetButtonColour(highlighted_);
    if (dialog_) dialog_->visible = 0;
    dialogOpen_ = false;
}

void CityBillboards::HighlightButton(int32_t button) {
    // The old button must be reset first: ResetButtonColour sets highlighted_ to -1 and would wipe
    // the new number if called afterwards.
    ResetButtonColour(highlighted_);
    highlighted_ = button;
    PaintCaption(buttons_[size_t(button - 1)], kAdvertYellow);
}

void CityBillboards::ResetButtonColour(int32_t button) {
    // Cleared whatever the argument, even when the number is out of range and nothing is
    // repainted.
    highlighted_ = -1;
    if (button >= 1 && button <= kLandmarkButton)
        PaintCaption(buttons_[size_t(button - 1)], kAdvertRed);
}

void CityBillboards::HighlightClose(int32_t) {
    PaintCaption(buttons_[kCloseButton - 1], kAdvertYellow);
}

void CityBillboards::RestoreClose(int32_t) { PaintCaption(buttons_[kCloseButton - 1], kAdvertRed); }

void CityBillboards::OnCancel(int32_t) {
    // CloseDialog repaints just the highlighted_ button, and the close button is not recorded
    // there, so its colour is restored here.
    RestoreClose(0);
    CloseDialog();
}

// The site is the one hovered now: the purchase bills it whatever is
// hovered when the confirmation is answered.
void CityBillboards::OnChoice(int32_t button) {
    if (button == kLandmarkButton) {
        // Closed before the other dialog opens, so the tutorial has been told this one is gone by
        // then.
        CloseDialog();
        if (landmark_) landmark_->OpenDialog();
        return;
    }
    const int site = districts_ ? districts_->GetHoveredStoreSite() : -1;
    const ShopSite* s = SiteAt(site);
    // A site whose campaign still has days left is refused a second one. With no site found the
    // confirmation still appears, and Update then checks the site again before buying.
    if (s && s->GetBillboardDays() != 0) {
        CloseDialog();
        ShowAdvertBox(infoBox_, kBillboardTextRunning, 1);
        return;
    }
    choice_ = button;
    choiceSite_ = site;
    // Hidden rather than closed: dialogOpen_ stays true, and a crossed confirmation makes the
    // panel visible again.
    if (dialog_) dialog_->visible = 0;
    ShowAdvertBox(confirmBox_, kBillboardTextConfirm, 2);
    confirmPending_ = true;
}

void CityBillboards::Update(float, SKDistrict* hovered) {
    const CityDef* city = TheCity();
    const bool landmarkShown = city && city->CountOpenPlayerShops() >= 2;
    // Set on every update, since the number of open shops can change while the city is loaded.
    if (TextButton* button = buttons_[kLandmarkButton - 1])
        button->enabled = button->visible = landmarkShown ? 1 : 0;
    districts_ = hovered;
    if (!dialog_) return;
    if (dialog_->visible) dialog_->Update();
    // The confirmation is polled only while a question is pending, and the flag is cleared before
    // the purchase so one tick buys once.
    if (confirmPending_ && confirmBox_.TakeTicked()) {
        confirmPending_ = false;
        ShopSite* site = SiteAt(choiceSite_);
        Company* company = TheCompany();
        if (site && company && choice_ >= 1 && choice_ <= 3) {
            // Choice 2 reads index 1: 7 days for 100000.
            const AdvertCampaign& campaign = kBillboardCampaigns[choice_ - 1];
            company->BuyBillboardCampaign(*site, campaign.days, campaign.cost);
            ShowCampaignPaid(campaign.cost);
        }
        choice_ = 0;
        choiceSite_ = -1;
        dialog_->SetAlpha(255);
        CloseDialog();
    } else if (confirmPending_ && confirmBox_.TakeCrossed()) {
        // Refusing returns to the dialog with nothing billed; the next OnChoice overwrites the
        // stored choice and site.
        dialog_->visible = 1;
        confirmPending_ = false;
    }
    // The info box asks nothing, so its result is ignored.
    infoBox_.TakeTicked();
}

void CityBillboards::Draw(RwCamera* camera) {
    if (dialog_ && dialog_->visible) advert_.Draw(*dialog_, portrait_.get());
    // Without a camera no billboard can be added, but one whose days ran out is still removed.
    RpWorld* world = camera ? RwCamera_GetWorld(camera) : nullptr;
    for (size_t i = 0; i < kSites; ++i) {
        RpClump* clone = billboardModels_[i];
        const ShopSite* site = SiteAt(static_cast<int>(i));
        if (!clone || !site) continue;
        // The clone's own world serves as the state: with 3 days left it is added once, later
        // draws find it there and skip it, and at 0 days it is removed from the world that holds
        // it, which need not be this camera's.
        RpWorld* in = RpClump_GetWorld(clone);
        if (site->GetBillboardDays() > 0 && !in && world) RpWorld_AddClump(world, clone);
        if (site->GetBillboardDays() == 0 && in) RpWorld_RemoveClump(in, clone);
    }
}

void CityBillboards::DrawHost() { DrawAdvertHost(dialog_.get(), portrait_.get()); }

bool CityBillboards::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                             int released) {
    return dialog_ && mouse &&
           dialog_->HandleMouse(dx, dy, wheel, pressed, released, mouse->GetX(), mouse->GetY());
}

void CityBillboards::PlaceTakenOverBillboard(int site) {
    if (site < 0 || site >= kSites) return;
    RpClump* clone = billboardModels_[size_t(site)];
    const std::optional<RwXformMatrix>& placement = takeoverPlacements_[size_t(site)];
    // Without a stored placement the billboard stays where it stands.
    if (clone && clone->xform && placement) SetXformWorldMatrix(clone->xform, &*placement, 0);
}

void CityBillboards::Release() {
    // A dialog open when the city goes would leave the tutorial's host
    // animating for nobody.
    if (dialogOpen_) GetGameServices().tutorialSetAdvertDialog(false);
    // Together with the nulled clone slots below, this lets Release run again without a second
    // message or destroy.
    dialogOpen_ = false;
    advert_.Release();
    dialog_.reset();
    portrait_.reset();
    // The buttons were children of the dialog just destroyed, so these pointers must not outlive
    // it.
    buttons_ = {};
    for (RpClump*& clone : billboardModels_) {
        if (!clone) continue;
        // A clone on show is taken out of its world first, so the world keeps no pointer to a
        // destroyed clump.
        if (RpWorld* in = RpClump_GetWorld(clone)) RpWorld_RemoveClump(in, clone);
        RpClump_Destroy(clone);
        clone = nullptr;
    }
}

TextButton* CityBillboards::Button(int number) const {
    // Numbers 1 to 5 map to slots 0 to 4; 0 and 6 give null.
    return number >= 1 && number <= kButtons ? buttons_[size_t(number - 1)] : nullptr;
}

RpClump* CityBillboards::Billboard(int site) const {
    return site >= 0 && site < kSites ? billboardModels_[size_t(site)] : nullptr;
}

bool CityBillboards::HasTakeoverPlacement(int site) const {
    return site >= 0 && site < kSites && takeoverPlacements_[size_t(site)].has_value();
}
