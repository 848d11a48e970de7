/*
 * Keeps the fonts, title and wrapped body that an advertising dialog prints over a panel owned by
 * its caller, with helpers for captions, message boxes, the payment notice and the host's
 * portrait. Load comes before AddButton and Draw, which use the fonts it stores, and WrapBody
 * fills the body that Draw prints. The selected font and scale are shared text state, so they are
 * set before text is measured or printed.
 */
#include "game/city/advert_dialog.h"

#include <new>

#include "framework/app/game_hooks.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/model/company.h"
#include "game/model/game_services.h"

namespace {

constexpr char kButtonFont[] = "Misc/Textures/tx8_font_verdana10b1";
constexpr char kTitleFont[] = "Misc/Textures/tx8_font_verdana12b1";
constexpr char kBoughtSound[] = "Bleeps/earn_money_delay2notes";
constexpr int kBodyWidth = 450;
constexpr int32_t kTitleTop = 10;

}  // namespace

AdvertDialog::AdvertDialog(float titleShift, int32_t bodyTop)
    : titleShift_(titleShift), bodyTop_(bodyTop) {}

AdvertDialog::~AdvertDialog() { Release(); }

void AdvertDialog::Load(TextKey titleText) {
    buttonFont_ = Font_Load(kButtonFont);
    titleFont_ = Font_Load(kTitleFont);
    title_ = Unicode::GetText(titleText);
}

void AdvertDialog::WrapBody(TextKey bodyText) {
    const std::u16string body = Unicode::GetText(bodyText);
    // Line breaks depend on the selected font, so this must stay the font that Draw prints the
    // body with.
    Font_Select(GetMenuFont());
    Text_Wrap(body_, body.c_str(), kBodyWidth);
}

void AdvertDialog::Release() {
    Font_Release(buttonFont_);
    Font_Release(titleFont_);
}

TextButton* AdvertDialog::AddButton(NinePanel& dialog, TextKey text, int32_t y, int32_t height,
                                    CaptionPadding padding) const {
    const std::u16string caption = Unicode::GetText(text);
    Font_Select(buttonFont_);
    Text_SetScale(1.0f);
    const int32_t w = static_cast<int32_t>(Text_GetWidth(caption.c_str()));
    // The caption is centred, not the button. With a dialog 400 wide, a caption of 80 and a left
    // padding of 10, x is 200 - 40 - 10 = 150, so the caption spans 160 to 240 even if the right
    // padding differs.
    auto* button = new (std::nothrow) TextButton(dialog.width / 2 - w / 2 - padding.left, y,
                                                 padding.left + w + padding.right, height, nullptr);
    if (!button) return nullptr;
    button->SetText(&caption, buttonFont_, 1.0f, &kAdvertRed, &kAdvertRed);
    // The dialog owns the button from here on; the returned pointer is borrowed.
    dialog.AddChild(button);
    return button;
}

void AdvertDialog::Draw(NinePanel& dialog, NinePanel* portrait) const {
    const int32_t portraitWidth = portrait ? portrait->width : 0;
    // Dialog and portrait are centred as a pair. On a screen 800 wide, a dialog of 400 and a
    // portrait of 100 go to x 250 and 150, leaving 150 free on both sides. The position is
    // rewritten at each draw, so it follows the screen size and overrides what the caller set.
    dialog.x = Ui_ScreenWidth() / 2 - dialog.width / 2 + portraitWidth / 2;
    dialog.y = Ui_ScreenHeight() / 2 - dialog.height / 2;
    dialog.Draw(0.0f, 0.0f, 255);
    if (portrait) {
        portrait->x = dialog.x - portraitWidth;
        portrait->y = dialog.y + dialog.height / 2 - portrait->height / 2;
        portrait->Draw(0.0f, 0.0f, 255);
    }
    const float centre = static_cast<float>(dialog.x + dialog.width / 2);
    Text_SetScale(1.0f);
    Font_Select(titleFont_);
    Text_SetColour(255, 255, 0, 255);
    Text_PrintN(centre - Text_GetWidth(title_.c_str()) / 2.0f - titleShift_,
                static_cast<float>(dialog.y + kTitleTop), title_.c_str(),
                static_cast<int>(title_.size()));
    Font_Select(GetMenuFont());
    Text_SetColour(255, 255, 255, 255);
    // The former alignment is kept and put back below, so text printed later is not affected.
    const int align = Text_SetAlign(1);
    Text_PrintN(centre - Text_GetWidth(body_.c_str()) / 2.0f,
                static_cast<float>(dialog.y + bodyTop_), body_.c_str(),
                static_cast<int>(body_.size()));
    Text_SetAlign(align);
}

void PaintCaption(TextButton* button, const RwColour32& colour) {
    // Ignoring null lets callers pass on the result of an AddButton that failed.
    if (button) button->SetText(nullptr, 0, 1.0f, &colour, &colour);
}

void ShowAdvertBox(PopupBox& box, TextKey text, int buttonSet) {
    box.Show(Unicode::GetText(text).c_str(), buttonSet, true, nullptr, nullptr);
}

void ShowCampaignPaid(int32_t cost) {
    // The pop-up takes a change in money, so a cost of 5000 goes in as -5000.
    GetGameServices().timeMenuAddMoneyPopup(-cost, nullptr);
    Ui_PlaySound(kBoughtSound);
}

void DrawAdvertHost(const NinePanel* dialog, NinePanel* portrait) {
    const GameHooks& hooks = GetGameHooks();
    if (dialog && dialog->visible && portrait && hooks.renderHostIntoPanel)
        hooks.renderHostIntoPanel(portrait);
}
