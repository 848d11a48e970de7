#include "game/city/city_billboards.h"

#include <new>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/game_hooks.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_game.h"
#include "game/city/city_landmark.h"
#include "game/city/district.h"
#include "game/model/game_services.h"

namespace {

constexpr char kBillboardFile[] = "Cities/Models/obj_city_advert01.rws";
constexpr char kButtonFont[] = "Misc/Textures/tx8_font_verdana10b1";
constexpr char kTitleFont[] = "Misc/Textures/tx8_font_verdana12b1";
constexpr char kBoughtSound[] = "Bleeps/earn_money_delay2notes";
constexpr int32_t kWidth = 500;
constexpr int32_t kHeight = 220;
constexpr int32_t kPortraitSide = 200;
constexpr int32_t kButtonHeight = 20;
constexpr int kTextConfirm = 4352;
constexpr int kTextRunning = 4353;
constexpr int kTextTitle = 4354;
constexpr int kTextBody = 4355;
constexpr int kBodyWidth = 450;
// Buttons 1..5: caption, top, width beyond the caption.
struct ButtonLook {
    int text;
    int32_t y;
    int32_t extraWidth;
};
constexpr ButtonLook kButtonLooks[CityBillboards::kButtons] = {
    {4356, 100, 60}, {4357, 120, 20}, {4358, 140, 20}, {4360, 160, 20}, {4359, 190, 20}};
// Campaigns 1..3: days and cost in hundredths.
struct Campaign {
    int32_t days;
    int32_t cost;
};
constexpr Campaign kCampaigns[3] = {{3, 50000}, {7, 100000}, {14, 175000}};
constexpr int kLandmarkButton = 4;
constexpr RwColour32 kRed{255, 0, 0, 255};
constexpr RwColour32 kYellow{255, 255, 0, 255};

void PaintCaption(TextButton* button, const RwColour32& colour) {
    if (button) button->SetText(nullptr, 0, 1.0f, &colour, &colour);
}

void ShowBox(PopupBox& box, int text, int buttonSet) {
    box.Show(Unicode::GetText(text).c_str(), buttonSet, true, nullptr, nullptr);
}

}  // namespace

CityBillboards::CityBillboards(SKDistrict* hovered, CityLandmark* landmark)
    : districts(hovered), landmark_(landmark) {}

CityBillboards::~CityBillboards() { Release(); }

bool CityBillboards::Init(RWSfile* cityFile) {
    RWSfile* file = cityFile ? RWSfile::Load(kBillboardFile, 0) : nullptr;
    if (file) {
        if (!file->clumps.empty()) PlaceBillboards(cityFile, file->clumps.front());
        file->Release();
    }
    buttonFont = Font_Load(kButtonFont);
    titleFont = Font_Load(kTitleFont);
    BuildDialog();
    return file != nullptr;
}

// A clone for each site the city has, up to six, at its advert locator.
void CityBillboards::PlaceBillboards(RWSfile* cityFile, RpClump* source) {
    const CityDef* city = TheCity();
    const size_t sites = city ? city->sites.size() : 0;
    for (size_t i = 0; i < sites && i < kSites; ++i) {
        const ShopSite& site = *city->sites[i];
        RpClump* clone = RpClump_Clone(source);
        billboardModels[i] = clone;
        RwXform* advert = cityFile->FindLocator(site.advertLocator.c_str());
        RwXform* takeover = cityFile->FindLocator(site.bsadvertLocator.c_str());
        if (clone && advert) SetXformWorldMatrix(clone->xform, RwXform_GetWorldMatrix(advert), 0);
        if (!takeover) takeover = advert;
        if (takeover) takeoverPlacements[i] = *RwXform_GetWorldMatrix(takeover);
    }
}

void CityBillboards::BuildDialog() {
    const int32_t x = Ui_ScreenWidth() / 2 - kWidth / 2;
    const int32_t y = Ui_ScreenHeight() / 2 - kHeight / 2;
    dialog.reset(MessageBoxPanel(x, y, kWidth, kHeight));
    portrait.reset(MessageBoxPanel(0, 0, kPortraitSide, kPortraitSide));
    titleText = Unicode::GetText(kTextTitle);
    if (!dialog) return;
    dialog->enabled = 0;
    dialog->visible = 0;
    Font_Select(buttonFont);
    Text_SetScale(1.0f);
    for (int i = 0; i < kButtons; ++i) {
        const ButtonLook& look = kButtonLooks[i];
        const std::u16string caption = Unicode::GetText(look.text);
        const int32_t w = static_cast<int32_t>(Text_GetWidth(caption.c_str())) + look.extraWidth;
        auto* button =
            new (std::nothrow) TextButton(kWidth / 2 - w / 2, look.y, w, kButtonHeight, nullptr);
        if (!button) continue;
        button->SetText(&caption, buttonFont, 1.0f, &kRed, &kRed);
        const int number = i + 1;
        if (number == kCloseButton) {
            button->onPress = MakeCallback(this, &CityBillboards::OnCancel);
            button->onRollOver = MakeCallback(this, &CityBillboards::HighlightClose);
            button->onRollOut = MakeCallback(this, &CityBillboards::RestoreClose);
        } else {
            button->onPress = MakeCallback(this, &CityBillboards::OnChoice, number);
            button->onRollOver = MakeCallback(this, &CityBillboards::HighlightButton, number);
            button->onRollOut = MakeCallback(this, &CityBillboards::ResetButtonColour, number);
        }
        if (number == kLandmarkButton) button->enabled = button->visible = 0;
        buttons[size_t(i)] = button;
        dialog->AddChild(button);
    }
    std::u16string body = Unicode::GetText(kTextBody);
    Font_Select(GetMenuFont());
    Text_Wrap(bodyText, body.c_str(), kBodyWidth);
}

void CityBillboards::OpenDialog() {
    dialogOpen = true;
    confirmPending = false;
    if (dialog) {
        dialog->Update();
        dialog->enabled = 1;
        dialog->visible = 1;
    }
    GetGameServices().tutorialSetAdvertDialog(true);
}

void CityBillboards::CloseDialog() {
    GetGameServices().tutorialSetAdvertDialog(false);
    ResetButtonColour(highlighted);
    if (dialog) dialog->visible = 0;
    dialogOpen = false;
}

void CityBillboards::HighlightButton(int32_t button) {
    ResetButtonColour(highlighted);
    highlighted = button;
    PaintCaption(buttons[size_t(button - 1)], kYellow);
}

void CityBillboards::ResetButtonColour(int32_t button) {
    highlighted = -1;
    if (button >= 1 && button <= kLandmarkButton) PaintCaption(buttons[size_t(button - 1)], kRed);
}

void CityBillboards::HighlightClose(int32_t) { PaintCaption(buttons[kCloseButton - 1], kYellow); }

void CityBillboards::RestoreClose(int32_t) { PaintCaption(buttons[kCloseButton - 1], kRed); }

void CityBillboards::OnCancel(int32_t) {
    RestoreClose(0);
    CloseDialog();
}

// The site is the one hovered now: the purchase bills it whatever is
// hovered when the confirmation is answered.
void CityBillboards::OnChoice(int32_t button) {
    if (button == kLandmarkButton) {
        CloseDialog();
        if (landmark_) landmark_->OpenDialog();
        return;
    }
    const int site = districts ? districts->GetHoveredStoreSite() : -1;
    const ShopSite* s = SiteAt(site);
    if (s && s->billboardDays != 0) {
        CloseDialog();
        ShowBox(infoBox, kTextRunning, 1);
        return;
    }
    choice = button;
    choiceSite = site;
    if (dialog) dialog->visible = 0;
    ShowBox(confirmBox, kTextConfirm, 2);
    confirmPending = true;
}

void CityBillboards::Update(float, SKDistrict* hovered) {
    const CityDef* city = TheCity();
    const bool landmarkShown = city && city->CountOpenPlayerShops() >= 2;
    if (TextButton* button = buttons[kLandmarkButton - 1])
        button->enabled = button->visible = landmarkShown ? 1 : 0;
    districts = hovered;
    if (!dialog) return;
    if (dialog->visible) dialog->Update();
    if (confirmPending && confirmBox.TakeTicked()) {
        confirmPending = false;
        ShopSite* site = SiteAt(choiceSite);
        Company* company = TheCompany();
        if (site && company && choice >= 1 && choice <= 3) {
            const Campaign& campaign = kCampaigns[choice - 1];
            site->billboardDays = campaign.days;
            company->AddCash(-campaign.cost);
            GetGameServices().timeMenuAddMoneyPopup(-campaign.cost, nullptr);
            Ui_PlaySound(kBoughtSound);
        }
        choice = 0;
        choiceSite = -1;
        dialog->SetAlpha(255);
        CloseDialog();
    } else if (confirmPending && confirmBox.TakeCrossed()) {
        dialog->visible = 1;
        confirmPending = false;
    }
    infoBox.TakeTicked();
}

void CityBillboards::Draw(RwCamera* camera) {
    if (dialog && dialog->visible) {
        const int32_t w = Ui_ScreenWidth();
        const int32_t h = Ui_ScreenHeight();
        dialog->x = w / 2 - kWidth / 2 + (portrait ? portrait->width / 2 : 0);
        dialog->y = h / 2 - kHeight / 2;
        dialog->Draw(0.0f, 0.0f, 255);
        if (portrait) {
            portrait->x = dialog->x - portrait->width;
            portrait->y = dialog->y + dialog->height / 2 - portrait->height / 2;
            portrait->Draw(0.0f, 0.0f, 255);
        }
        const float centre = static_cast<float>(dialog->x + dialog->width / 2);
        Text_SetScale(1.0f);
        Font_Select(titleFont);
        Text_SetColour(255, 255, 0, 255);
        Text_PrintN(centre - Text_GetWidth(titleText.c_str()) * 0.5f,
                    static_cast<float>(dialog->y + 10), titleText.c_str(),
                    static_cast<int>(titleText.size()));
        Font_Select(GetMenuFont());
        Text_SetColour(255, 255, 255, 255);
        const int align = Text_SetAlign(1);
        Text_PrintN(centre - Text_GetWidth(bodyText.c_str()) * 0.5f,
                    static_cast<float>(dialog->y + 30), bodyText.c_str(),
                    static_cast<int>(bodyText.size()));
        Text_SetAlign(align);
    }
    RpWorld* world = camera ? RwCamera_GetWorld(camera) : nullptr;
    for (size_t i = 0; i < kSites; ++i) {
        RpClump* clone = billboardModels[i];
        const ShopSite* site = SiteAt(static_cast<int>(i));
        if (!clone || !site) continue;
        RpWorld* in = RpClump_GetWorld(clone);
        if (site->billboardDays > 0 && !in && world) RpWorld_AddClump(world, clone);
        if (site->billboardDays == 0 && in) RpWorld_RemoveClump(in, clone);
    }
}

void CityBillboards::DrawHost() {
    const GameHooks& hooks = GetGameHooks();
    if (dialog && dialog->visible && portrait && hooks.renderHostIntoPanel)
        hooks.renderHostIntoPanel(portrait.get());
}

bool CityBillboards::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                             int released) {
    return dialog && mouse &&
           dialog->HandleMouse(dx, dy, wheel, pressed, released, mouse->GetX(), mouse->GetY());
}

void CityBillboards::PlaceTakenOverBillboard(int site) {
    if (site < 0 || site >= kSites) return;
    RpClump* clone = billboardModels[size_t(site)];
    const std::optional<RwXformMatrix>& placement = takeoverPlacements[size_t(site)];
    if (clone && clone->xform && placement) SetXformWorldMatrix(clone->xform, &*placement, 0);
}

void CityBillboards::Release() {
    Font_Release(buttonFont);
    Font_Release(titleFont);
    dialog.reset();
    portrait.reset();
    buttons = {};
    for (RpClump*& clone : billboardModels) {
        if (!clone) continue;
        if (RpWorld* in = RpClump_GetWorld(clone)) RpWorld_RemoveClump(in, clone);
        RpClump_Destroy(clone);
        clone = nullptr;
    }
}
