/*
 * Runs a message box with three buttons over the shop. Build makes the hidden panel, its buttons
 * and the wrapped text; Show reveals it, HandleMouse passes pointer events to the panel, and the
 * buttons' callbacks come back here to act on the scene. Render places and draws it each frame and
 * then hides it when the UFO asks for that. The panel owns the buttons, so the pointers kept here
 * are good just as long as it lives.
 */
#include "game/shop/ufo_popup.h"

#include <new>

#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/member_callback.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr int32_t kPopupWidth = 500;
constexpr int32_t kPopupHeight = 250;
constexpr int32_t kPopupAlpha = 230;
constexpr int32_t kButtonX = 30;
constexpr int32_t kButtonY[UfoPopup::kButtons] = {145, 180, 215};
constexpr int32_t kButtonHeight = 20;
constexpr TextKey kUfoButtonTexts[UfoPopup::kButtons] = {TextKey{8704}, TextKey{8705},
                                                         TextKey{8706}};
constexpr TextKey kPopupText{8707};
constexpr char kPopupFont[] = "Misc/Textures/tx8_font_verdana10b1";
constexpr RwColour32 kPopupRed{255, 0, 0, 255};
constexpr RwColour32 kPopupYellow{255, 255, 0, 255};

}  // namespace

UfoPopup::UfoPopup(ShopScene& scene) : scene_(scene) {}

UfoPopup::~UfoPopup() = default;

bool UfoPopup::Build() {
    panel_.reset(MessageBoxPanel((Ui_ScreenWidth() - kPopupWidth) / 2,
                                 (Ui_ScreenHeight() - kPopupHeight) / 2, kPopupWidth,
                                 kPopupHeight));
    if (!panel_) return false;
    panel_->SetAlpha(kPopupAlpha);
    panel_->SetVisible(false);
    if (!font_) font_ = Font_Load(kPopupFont);
    // Selected before measuring, since the button widths and the line breaks depend on the font;
    // the earlier selection is put back at the end.
    const int previous = Font_Select(font_);
    for (int i = 0; i < kButtons; ++i) {
        const std::u16string caption = Unicode::GetText(kUfoButtonTexts[i]);
        const int32_t width = static_cast<int32_t>(Text_GetWidth(caption.c_str())) + 20;
        auto* button =
            new (std::nothrow) TextButton(kButtonX, kButtonY[i], width, kButtonHeight, nullptr);
        // A failed allocation leaves this and the later pointers null and still builds the popup,
        // which is why ResetColours tests each one.
        if (!button) break;
        button->SetText(&caption, font_, 1.0f, &kPopupRed, &kPopupYellow);
        // The callbacks carry 1 to 3, so the rollover handlers subtract 1 to index buttons_.
        button->onPress = MakeCallback(this, &UfoPopup::OnButton, i + 1);
        button->onRollOver = MakeCallback(this, &UfoPopup::OnRollOver, i + 1);
        button->onRollOut = MakeCallback(this, &UfoPopup::OnRollOut, i + 1);
        panel_->AddChild(button);
        buttons_[i] = button;
    }
    const std::u16string text = Unicode::GetText(kPopupText);
    Text_Wrap(text_, text.c_str(), kPopupWidth - 40);
    if (previous > 0) Font_Select(previous);
    return true;
}

void UfoPopup::Show() {
    if (panel_) panel_->SetVisible(true);
}

bool UfoPopup::Shown() const { return panel_ && panel_->visible; }

bool UfoPopup::HandleMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                           int released) {
    return Shown() && mouse &&
           panel_->HandleMouse(dx, dy, wheel, pressed, released, mouse->GetX(), mouse->GetY());
}

void UfoPopup::OnButton(int32_t button) {
    // Paying leaves the box open; the UFO's close request, read in Render, can hide it later. The
    // other two close it at once, and 3 does nothing more.
    if (button != 2) panel_->SetVisible(false);
    if (button == 1) scene_.SendUfoAwayWithChopper();
    if (button == 2) scene_.PayUfoAway();
}

void UfoPopup::OnRollOver(int32_t button) { buttons_[button - 1]->currentColour = kPopupYellow; }

void UfoPopup::OnRollOut(int32_t button) { buttons_[button - 1]->currentColour = kPopupRed; }

void UfoPopup::ResetColours() {
    for (TextButton* button : buttons_)
        if (button) button->currentColour = kPopupRed;
}

void UfoPopup::Render() {
    if (!panel_) return;
    // Centred even while hidden, so a changed screen size is already met when the box is shown.
    panel_->x = (Ui_ScreenWidth() - kPopupWidth) / 2;
    panel_->y = (Ui_ScreenHeight() - kPopupHeight) / 2;
    if (panel_->visible) {
        panel_->Draw(0.0f, 0.0f, kPopupAlpha);
        const int previous = Font_Select(font_);
        Text_SetColour(255, 255, 255, 255);
        Text_PrintN(static_cast<float>(panel_->x + 20), static_cast<float>(panel_->y + 25),
                    text_.c_str(), static_cast<int>(text_.size()));
        if (previous > 0) Font_Select(previous);
    }
    // Read after drawing and also while hidden. The colours are reset so that no choice is still
    // yellow at the next opening.
    if (scene_.Ufo().TakePopupClose()) {
        ResetColours();
        panel_->SetVisible(false);
    }
}

void UfoPopup::ReleaseFont() { Font_Release(font_); }

void UfoPopup::Destroy() {
    panel_.reset();
    // Deleting the panel took the buttons with it, so these pointers must go too.
    for (TextButton*& button : buttons_) button = nullptr;
}
