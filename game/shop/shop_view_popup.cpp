// The popup a click on the UFO opens: send it away with the chopper, pay it
// away, or close.

#include <new>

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
#include "game/shop/shop_view.h"

namespace {

constexpr int32_t kPopupWidth = 500;
constexpr int32_t kPopupHeight = 250;
constexpr int32_t kPopupAlpha = 230;
constexpr int32_t kButtonX = 30;
// Rows are 35 apart and 20 high, leaving gaps of 15. The last one ends at 235, inside the panel's
// 250.
constexpr int32_t kButtonY[ShopView::kUfoButtons] = {145, 180, 215};
constexpr int32_t kButtonHeight = 20;
constexpr int kUfoButtonTexts[ShopView::kUfoButtons] = {8704, 8705, 8706};
constexpr int kPopupText = 8707;
constexpr char kPopupFont[] = "Misc/Textures/tx8_font_verdana10b1";
constexpr RwColour32 kPopupRed{255, 0, 0, 255};
constexpr RwColour32 kPopupYellow{255, 255, 0, 255};

}  // namespace

// The popup starts hidden. False means the panel could not be made; if a button cannot be, the
// loop stops and the popup keeps those built so far.
bool ShopView::BuildUfoPopup() {
    ufoPopup.reset(MessageBoxPanel((Ui_ScreenWidth() - kPopupWidth) / 2,
                                   (Ui_ScreenHeight() - kPopupHeight) / 2, kPopupWidth,
                                   kPopupHeight));
    if (!ufoPopup) return false;
    ufoPopup->SetAlpha(kPopupAlpha);
    ufoPopup->SetVisible(false);
    if (!popupFont) popupFont = Font_Load(kPopupFont);
    // Selected before any measuring, because both the button widths and the text wrapping depend
    // on the current font. The earlier font is put back at the end.
    const int previous = Font_Select(popupFont);
    for (int i = 0; i < kUfoButtons; ++i) {
        const std::u16string caption = Unicode::GetText(kUfoButtonTexts[i]);
        const int32_t width = static_cast<int32_t>(Text_GetWidth(caption.c_str())) + 20;
        auto* button =
            new (std::nothrow) TextButton(kButtonX, kButtonY[i], width, kButtonHeight, nullptr);
        if (!button) break;
        button->SetText(&caption, popupFont, 1.0f, &kPopupRed, &kPopupYellow);
        // Callbacks carry 1 to 3, not the array index, so the handlers subtract 1 to find the
        // button.
        button->onPress = MakeCallback(this, &ShopView::OnUfoButton, i + 1);
        button->onRollOver = MakeCallback(this, &ShopView::OnUfoRollOver, i + 1);
        button->onRollOut = MakeCallback(this, &ShopView::OnUfoRollOut, i + 1);
        ufoPopup->AddChild(button);
        ufoButtons[i] = button;
    }
    const std::u16string text = Unicode::GetText(kPopupText);
    // A width of 460 leaves 20 on each side, which matches the x offset used for printing.
    Text_Wrap(ufoPopupText, text.c_str(), kPopupWidth - 40);
    if (previous > 0) Font_Select(previous);
    return true;
}

// Button 1 hides the popup and sends the UFO off, 2 pays and leaves the popup up, 3 only hides it.
void ShopView::OnUfoButton(int32_t button) {
    if (button != 2) ufoPopup->SetVisible(false);
    if (button == 1) SendUfoAwayWithChopper();
    if (button == 2) PayUfoAway();
}

void ShopView::OnUfoRollOver(int32_t button) {
    ufoButtons[button - 1]->currentColour = kPopupYellow;
}

void ShopView::OnUfoRollOut(int32_t button) { ufoButtons[button - 1]->currentColour = kPopupRed; }

// Entries can be null if building stopped early.
void ShopView::ResetUfoButtonColours() {
    for (TextButton* button : ufoButtons)
        if (button) button->currentColour = kPopupRed;
}

void ShopView::RenderUfoPopup() {
    if (!ufoPopup) return;
    // Centred anew at each call, so a changed screen size is followed: 1024 by 768 gives 262 and
    // 259.
    ufoPopup->x = (Ui_ScreenWidth() - kPopupWidth) / 2;
    ufoPopup->y = (Ui_ScreenHeight() - kPopupHeight) / 2;
    if (ufoPopup->visible) {
        ufoPopup->Draw(0.0f, 0.0f, kPopupAlpha);
        const int previous = Font_Select(popupFont);
        Text_SetColour(255, 255, 255, 255);
        Text_PrintN(static_cast<float>(ufoPopup->x + 20), static_cast<float>(ufoPopup->y + 25),
                    ufoPopupText.c_str(), static_cast<int>(ufoPopupText.size()));
        if (previous > 0) Font_Select(previous);
    }
    // Checked after drawing and even while hidden, so a close request shows from the next call on.
    // Resetting the colours keeps a button that was lit at closing from being yellow at the next
    // opening.
    if (Ufo().TakePopupClose()) {
        ResetUfoButtonColours();
        ufoPopup->SetVisible(false);
    }
}
