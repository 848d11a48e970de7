#include "game/screens/rival_info_box.h"
#include "game/model/game.h"

#include "engine/core/camera.h"
#include "framework/app/game_hooks.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_game.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game_services.h"
#include "game/model/shop_site.h"

#include <new>

namespace {

constexpr int32_t kPortraitSize = 200;
constexpr int32_t kButtonSize = 30;
constexpr float kBuyOutBelow = 60.0f;
constexpr int32_t kPricePerLevel = 200000;       // hundredths: 2000 dollars
constexpr int32_t kPricePerReputation = 100000;  // 1000 dollars a point
constexpr int kTextBuyOut = 8192;
constexpr int kTextCompetitor = 8193;
constexpr int kTextSite = 8194;
constexpr int kTextNoCash = 8196;
constexpr int kTextOffer = 8197;
constexpr const char* kCompetitorIcons[4] = {
    "Misc/Textures/tx8_icon_competitor1", "Misc/Textures/tx8_icon_competitor2",
    "Misc/Textures/tx8_icon_competitor3", "Misc/Textures/tx8_icon_competitor4"};

NinePanel* Picture(int32_t x, int32_t y, int32_t w, int32_t h, const char* texture) {
    auto* panel = new (std::nothrow) NinePanel(x, y, w, h);
    if (panel && texture) panel->SetTexture(texture);
    return panel;
}

}  // namespace

RivalInfoBox::~RivalInfoBox() {
    Font_Release(titleFont);
    Font_Release(textFont);
    textPanel.reset();
    portraitPanel.reset();
    DestroyMenuCamera(camera);
}

RivalShop* RivalInfoBox::Rival() const {
    ShopSite* site = SiteAt(siteIndex);
    return site ? site->rival.get() : nullptr;
}

TextButton* RivalInfoBox::AddButton(int32_t bx, int32_t by, const char* look,
                                    void (RivalInfoBox::*handler)(int32_t), int32_t argument) {
    TextButton* button = MessageBoxButton(bx, by, kButtonSize, kButtonSize, look);
    if (!button) return nullptr;
    button->onPress = MakeCallback(this, handler, argument);
    textPanel->AddChild(button);
    return button;
}

bool RivalInfoBox::AddReputation(const RivalShop& rival, const std::string& icon) {
    bar = Picture(0, 15, 256, 64, "Misc/Textures/tx8_bar_repuation");
    competitorIcon = Picture(20, 15, 64, 64, icon.c_str());
    barFill = Picture(78, 40, static_cast<int32_t>(rival.reputation * 0.45f), 10, nullptr);
    if (!bar || !competitorIcon || !barFill) {
        delete bar;
        delete competitorIcon;
        delete barFill;
        bar = competitorIcon = barFill = nullptr;
        return false;
    }
    const auto d = static_cast<uint8_t>(static_cast<int32_t>(rival.reputation * 0.85f));
    const RwColour32 red{255, 0, 0, 255};
    const RwColour32 toGreen{static_cast<uint8_t>(255 - d), d, 0, 255};
    barFill->SetColours(&red, &toGreen);
    textPanel->AddChild(bar);
    textPanel->AddChild(competitorIcon);
    textPanel->AddChild(barFill);
    return true;
}

bool RivalInfoBox::Build(int index) {
    siteIndex = index;
    text.clear();
    ShopSite* site = SiteAt(index);
    RivalShop* rival = site ? site->rival.get() : nullptr;
    if (!rival) return false;
    closed = false;
    if (!camera) camera = CreateMenuCamera();
    iconPath = "Misc/Textures/tx8_icon_" + rival->icon;
    if (!titleFont) titleFont = Font_Load("Misc/Textures/tx8_font_impact15-1");
    if (!textFont) textFont = Font_Load("Misc/Textures/tx8_font_verdana10b1");
    text = Unicode::GetText(kTextCompetitor) + u"\n" + rival->name + u"\n" +
           Unicode::GetText(kTextSite) + u"\n" + site->fullName;
    x = (Ui_ScreenWidth() - textWidth - kPortraitSize) >> 1;
    y = (Ui_ScreenHeight() - textHeight) >> 1;
    portraitPanel.reset(
        MessageBoxPanel(x, y + ((textHeight - kPortraitSize) >> 1), kPortraitSize, kPortraitSize));
    textPanel.reset(MessageBoxPanel(x + kPortraitSize, y, textWidth, textHeight));
    closeButton = crossButton = buyButton = nullptr;
    if (!portraitPanel || !textPanel) return false;
    closeButton =
        AddButton((textWidth >> 1) - 15, textHeight - 35, "tex_menu_tick", &RivalInfoBox::Close, 0);
    const bool weak = rival->reputation < kBuyOutBelow && !site->shop;
    if (!closeButton || !AddReputation(*rival, iconPath)) return false;
    if (weak) {
        buyButton = new (std::nothrow) TextButton(100, 30, 80, 32, nullptr);
        if (!buyButton) return false;
        const std::u16string caption = Unicode::GetText(kTextBuyOut);
        const RwColour32 white{255, 255, 255, 255};
        buyButton->SetText(&caption, titleFont, 1.0f, &white, &white);
        buyButton->onPress = MakeCallback(this, &RivalInfoBox::OfferBuyOut, index);
    }
    built = true;
    if (buyButton) textPanel->AddChild(buyButton);
    return true;
}

void RivalInfoBox::OfferBuyOut(int32_t site) {
    RivalShop* rival = Rival();
    centredText = true;
    // The buy button pressed is among these: the widgets touch nothing after.
    textPanel->DeleteChildren();
    buyButton = closeButton = crossButton = nullptr;
    if (!rival) return;
    // Only the four chains of the sample cities have a competitor icon.
    const bool chain = rival->id >= 0 && rival->id < 4;
    const bool made = AddReputation(*rival, chain ? kCompetitorIcons[rival->id] : iconPath);
    crossButton =
        AddButton((textWidth >> 1) + 5, textHeight - 35, "tex_menu_cross", &RivalInfoBox::Close, 0);
    closeButton = AddButton((textWidth >> 1) - 30, textHeight - 35, "tex_menu_tick",
                            &RivalInfoBox::BuyOut, site);
    // An offer that cannot be shown whole is not made.
    if (!made || !crossButton || !closeButton) {
        Close(0);
        return;
    }
    price = rival->level * kPricePerLevel +
            static_cast<int32_t>(rival->reputation) * kPricePerReputation;
    text = Unicode::GetText(kTextOffer, rival->name, price / 100);
}

void RivalInfoBox::BuyOut(int32_t) {
    closed = true;
    const GameServices& services = GetGameServices();
    if (!GetGame().company || GetGame().company->GetCash() < price) {
        services.helpShowMessage(Unicode::GetText(kTextNoCash));
        return;
    }
    // Any box the purchase shows closes this panel: nothing of it is read after.
    const int32_t cost = price;
    GetGame().company->AddCash(-cost);
    services.helpConfirmPurchase();
    // A refused takeover (four shops, or a shop that could not open) is not paid.
    if (!services.cityPurchaseStore(siteIndex, true) && GetGame().company)
        GetGame().company->AddCash(cost);
}

void RivalInfoBox::Close(int32_t) {
    closed = true;
    centredText = false;
}

bool RivalInfoBox::Update(float dt) {
    const GameHooks& hooks = GetGameHooks();
    if (hooks.advanceHost && hooks.tutorialHost) hooks.advanceHost(hooks.tutorialHost(), dt);
    return true;
}

bool RivalInfoBox::HandleMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                               int released) {
    if (textPanel && mouse)
        textPanel->HandleMouse(dx, dy, wheel, pressed, released, mouse->GetX(), mouse->GetY());
    return true;
}

void RivalInfoBox::Layout(int screenWidth, int screenHeight) {
    x = (screenWidth - textWidth - kPortraitSize) >> 1;
    y = (screenHeight - textHeight) >> 1;
    if (portraitPanel) {
        portraitPanel->x = x;
        portraitPanel->y = y + ((textHeight - kPortraitSize) >> 1);
    }
    if (textPanel) {
        textPanel->x = x + kPortraitSize;
        textPanel->y = y;
    }
}

bool RivalInfoBox::Draw() {
    if (!textPanel || !portraitPanel || !camera) return false;
    if (RwCamera_BeginUpdate(camera)) {
        portraitPanel->Draw(0.0f, 0.0f, 255);
        textPanel->Draw(0.0f, 0.0f, 255);
        const int previous = Font_Select(textFont);
        std::u16string wrapped;
        Text_Wrap(wrapped, text.c_str(), textPanel->width - 20);
        Text_SetScale(1.0f);
        Text_SetColour(255, 255, 255, 255);
        const int align = Text_SetAlign(centredText ? 1 : 0);
        const int32_t width = static_cast<int32_t>(Text_GetWidth(wrapped.c_str()));
        Text_PrintN(static_cast<float>(textPanel->x + textPanel->width / 2 - width / 2),
                    static_cast<float>(textPanel->y + 84), wrapped.c_str(),
                    static_cast<int>(wrapped.size()));
        Text_SetAlign(align);
        if (previous > 0) Font_Select(previous);
        RwCamera_EndUpdate(camera);
    }
    const GameHooks& hooks = GetGameHooks();
    if (hooks.renderHostIntoPanel) hooks.renderHostIntoPanel(portraitPanel.get());
    if (hooks.setHostInPanel) hooks.setHostInPanel(true);
    return true;
}
