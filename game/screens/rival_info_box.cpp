/*
 * Builds and runs a two-panel box about a rival's shop: a portrait square on the left and, on the
 * right, a text panel that holds the buttons and pictures. Build looks up the site's rival, lays
 * out both panels and adds a tick, the reputation bar and, for a weak rival, a buy-out button.
 * That button turns the same box into a priced offer, whose tick runs the purchase and whose cross
 * closes it. Closing only raises closed_: the box never deletes itself. Draw paints panels and
 * text through the box's own camera, then has the host put into the portrait.
 */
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
// A reputation of exactly 60 is already too strong: Build tests with a strict less-than.
constexpr float kBuyOutBelow = 60.0f;
constexpr int32_t kPricePerLevel = 200000;       // hundredths: 2000 dollars
constexpr int32_t kPricePerReputation = 100000;  // 1000 dollars a point
constexpr TextKey kTextBuyOut{8192};
constexpr TextKey kTextCompetitor{8193};
constexpr TextKey kTextSite{8194};
constexpr TextKey kTextNoCash{8196};
constexpr TextKey kTextOffer{8197};
// Indexed by the rival's id, 0 to 3; OfferBuyOut checks that range first and otherwise uses the
// path Build made.
constexpr const char* kCompetitorIcons[4] = {
    "Misc/Textures/tx8_icon_competitor1", "Misc/Textures/tx8_icon_competitor2",
    "Misc/Textures/tx8_icon_competitor3", "Misc/Textures/tx8_icon_competitor4"};

// A null texture leaves the panel plain, as the bar's fill needs. The caller owns the result until
// it becomes a panel's child.
NinePanel* Picture(int32_t x, int32_t y, int32_t w, int32_t h, const char* texture) {
    auto* panel = new (std::nothrow) NinePanel(x, y, w, h);
    if (panel && texture) panel->SetTexture(texture);
    return panel;
}

}  // namespace

RivalInfoBox::~RivalInfoBox() {
    Font_Release(titleFont_);
    Font_Release(textFont_);
    textPanel_.reset();
    portraitPanel_.reset();
}

// Looks the site up afresh on each call instead of keeping a pointer, so a rival gone since Build
// gives null.
RivalShop* RivalInfoBox::Rival() const {
    ShopSite* site = SiteAt(siteIndex_);
    return site ? site->GetRival() : nullptr;
}

// Needs textPanel_ to exist, which then owns the button. On failure nothing is added, and the
// caller must check for null.
TextButton* RivalInfoBox::AddButton(int32_t bx, int32_t by, const char* look,
                                    void (RivalInfoBox::*handler)(int32_t), int32_t argument) {
    TextButton* button = MessageBoxButton(bx, by, kButtonSize, kButtonSize, look);
    if (!button) return nullptr;
    button->onPress = MakeCallback(this, handler, argument);
    textPanel_->AddChild(button);
    return button;
}

bool RivalInfoBox::AddReputation(const RivalShop& rival, const std::string& icon) {
    bar_ = Picture(0, 15, 256, 64, "Misc/Textures/tx8_bar_repuation");
    competitorIcon_ = Picture(20, 15, 64, 64, icon.c_str());
    // The fill is 0.45 pixels long per reputation point, cut to whole pixels: 50 gives 22.
    barFill_ = Picture(78, 40, static_cast<int32_t>(rival.GetReputation() * 0.45f), 10, nullptr);
    // None of the three is a child yet, so a partial failure has to free them here; deleting a
    // null one does nothing.
    if (!bar_ || !competitorIcon_ || !barFill_) {
        delete bar_;
        delete competitorIcon_;
        delete barFill_;
        bar_ = competitorIcon_ = barFill_ = nullptr;
        return false;
    }
    // The fill's second colour moves from red towards green as the reputation grows: at 50, d is
    // 42 and the colour is (213, 42, 0).
    const auto d = static_cast<uint8_t>(static_cast<int32_t>(rival.GetReputation() * 0.85f));
    const RwColour32 red{255, 0, 0, 255};
    const RwColour32 toGreen{static_cast<uint8_t>(255 - d), d, 0, 255};
    barFill_->SetColours(&red, &toGreen);
    textPanel_->AddChild(bar_);
    textPanel_->AddChild(competitorIcon_);
    textPanel_->AddChild(barFill_);
    return true;
}

bool RivalInfoBox::Build(int index) {
    siteIndex_ = index;
    text_.clear();
    ShopSite* site = SiteAt(index);
    RivalShop* rival = site ? site->GetRival() : nullptr;
    if (!rival) return false;
    closed_ = false;
    // Camera and fonts are kept once loaded, so a second Build reuses them.
    if (!camera_) camera_.reset(CreateMenuCamera());
    iconPath_ = "Misc/Textures/tx8_icon_" + rival->GetIcon();
    if (!titleFont_) titleFont_ = Font_Load("Misc/Textures/tx8_font_impact15-1");
    if (!textFont_) textFont_ = Font_Load("Misc/Textures/tx8_font_verdana10b1");
    text_ = Unicode::GetText(kTextCompetitor) + u"\n" + rival->GetName() + u"\n" +
            Unicode::GetText(kTextSite) + u"\n" + site->GetFullName();
    // Portrait and text panel are centred as one block 456 wide: in an 800 by 600 window x_ and y_
    // are both 172, and the portrait, 56 shorter than the text panel, starts 28 lower.
    x_ = (Ui_ScreenWidth() - textWidth_ - kPortraitSize) >> 1;
    y_ = (Ui_ScreenHeight() - textHeight_) >> 1;
    portraitPanel_.reset(MessageBoxPanel(x_, y_ + ((textHeight_ - kPortraitSize) >> 1),
                                         kPortraitSize, kPortraitSize));
    textPanel_.reset(MessageBoxPanel(x_ + kPortraitSize, y_, textWidth_, textHeight_));
    // Replacing the text panel deleted the buttons of an earlier build, so their pointers must not
    // outlive it.
    closeButton_ = crossButton_ = buyButton_ = nullptr;
    if (!portraitPanel_ || !textPanel_) return false;
    closeButton_ = AddButton((textWidth_ >> 1) - 15, textHeight_ - 35, "tex_menu_tick",
                             &RivalInfoBox::Close, 0);
    const bool weak = rival->GetReputation() < kBuyOutBelow && !site->GetShop();
    if (!closeButton_ || !AddReputation(*rival, iconPath_)) return false;
    if (weak) {
        buyButton_ = new (std::nothrow) TextButton(100, 30, 80, 32, nullptr);
        if (!buyButton_) return false;
        const std::u16string caption = Unicode::GetText(kTextBuyOut);
        const RwColour32 white{255, 255, 255, 255};
        buyButton_->SetText(&caption, titleFont_, 1.0f, &white, &white);
        buyButton_->onPress = MakeCallback(this, &RivalInfoBox::OfferBuyOut, index);
    }
    built_ = true;
    if (buyButton_) textPanel_->AddChild(buyButton_);
    return true;
}

// Swaps the text panel's contents for the offer: the panel stays, its children are deleted and
// made again, and the tick now leads to BuyOut instead of Close.
void RivalInfoBox::OfferBuyOut(int32_t site) {
    RivalShop* rival = Rival();
    centredText_ = true;
    // The buy button pressed is among these: the widgets touch nothing after.
    textPanel_->DeleteChildren();
    buyButton_ = closeButton_ = crossButton_ = nullptr;
    if (!rival) return;
    // Only the four chains of the sample cities have a competitor icon.
    const bool chain = rival->GetId() >= 0 && rival->GetId() < 4;
    const bool made = AddReputation(*rival, chain ? kCompetitorIcons[rival->GetId()] : iconPath_);
    crossButton_ = AddButton((textWidth_ >> 1) + 5, textHeight_ - 35, "tex_menu_cross",
                             &RivalInfoBox::Close, 0);
    closeButton_ = AddButton((textWidth_ >> 1) - 30, textHeight_ - 35, "tex_menu_tick",
                             &RivalInfoBox::BuyOut, site);
    // An offer that cannot be shown whole is not made.
    if (!made || !crossButton_ || !closeButton_) {
        Close(0);
        return;
    }
    // The reputation is cut to a whole number before pricing: level 3 with 45.7 costs 600000 +
    // 4500000 = 5100000 hundredths, shown as 51000.
    price_ = rival->GetLevel() * kPricePerLevel +
             static_cast<int32_t>(rival->GetReputation()) * kPricePerReputation;
    text_ = Unicode::GetText(kTextOffer, rival->GetName(), price_ / 100);
}

void RivalInfoBox::BuyOut(int32_t) {
    // Set first, so the box closes whether or not the cash suffices.
    closed_ = true;
    const GameServices& services = GetGameServices();
    if (!GetGame().company || GetGame().company->GetCash() < price_) {
        services.helpShowMessage(Unicode::GetText(kTextNoCash));
        return;
    }
    // Any box the purchase shows closes this panel: nothing of it is read after.
    services.helpConfirmPurchase();
    GetGame().company->BuyOutRival(siteIndex_, price_);
}

// Only marks the box: the pressed button belongs to the text panel, so freeing widgets here would
// destroy it during its own press.
void RivalInfoBox::Close(int32_t) {
    closed_ = true;
    centredText_ = false;
}

bool RivalInfoBox::Update(float dt) {
    const GameHooks& hooks = GetGameHooks();
    if (hooks.advanceHost && hooks.tutorialHost) hooks.advanceHost(hooks.tutorialHost(), dt);
    return true;
}

// Handlers run inside this call, so the panel may hold other children when it returns. The
// portrait has no buttons and gets no events.
bool RivalInfoBox::HandleMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                               int released) {
    if (textPanel_ && mouse)
        textPanel_->HandleMouse(dx, dy, wheel, pressed, released, mouse->GetX(), mouse->GetY());
    return true;
}

// Repeats Build's centring for the new size. Moving the panels is enough, as the children are
// placed from the text panel's corner.
void RivalInfoBox::Layout(int screenWidth, int screenHeight) {
    x_ = (screenWidth - textWidth_ - kPortraitSize) >> 1;
    y_ = (screenHeight - textHeight_) >> 1;
    if (portraitPanel_) {
        portraitPanel_->x = x_;
        portraitPanel_->y = y_ + ((textHeight_ - kPortraitSize) >> 1);
    }
    if (textPanel_) {
        textPanel_->x = x_ + kPortraitSize;
        textPanel_->y = y_;
    }
}

bool RivalInfoBox::Draw() {
    if (!textPanel_ || !portraitPanel_ || !camera_) return false;
    if (RwCamera_BeginUpdate(camera_.get())) {
        portraitPanel_->Draw(0.0f, 0.0f, 255);
        textPanel_->Draw(0.0f, 0.0f, 255);
        // Font and alignment are shared with other drawing code, so the previous values are put
        // back below.
        const int previous = Font_Select(textFont_);
        std::u16string wrapped;
        Text_Wrap(wrapped, text_.c_str(), textPanel_->width - 20);
        Text_SetScale(1.0f);
        Text_SetColour(255, 255, 255, 255);
        const int align = Text_SetAlign(centredText_ ? 1 : 0);
        // Measured on the wrapped text, because its width decides where the block starts: 180
        // pixels wide starts 38 from the left edge of a 256 panel. The 84 down clears the bar,
        // which ends at 79.
        const int32_t width = static_cast<int32_t>(Text_GetWidth(wrapped.c_str()));
        Text_PrintN(static_cast<float>(textPanel_->x + textPanel_->width / 2 - width / 2),
                    static_cast<float>(textPanel_->y + 84), wrapped.c_str(),
                    static_cast<int>(wrapped.size()));
        Text_SetAlign(align);
        if (previous > 0) Font_Select(previous);
        RwCamera_EndUpdate(camera_.get());
    }
    const GameHooks& hooks = GetGameHooks();
    // Comes after the panels, so the host is not covered by the portrait's background.
    if (hooks.renderHostIntoPanel) hooks.renderHostIntoPanel(portraitPanel_.get());
    if (hooks.setHostInPanel) hooks.setHostInPanel(true);
    return true;
}
