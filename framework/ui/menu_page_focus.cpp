// The keyboard focus every page inherits: Tab walks the page's focus
// buttons, Return fires the focused button's label as a click would, and
// the focused figure's image is drawn over the button.

#include "engine/2d/player.h"
#include "framework/app/key_codes.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_page.h"

void MenuPage::SetFocusButtons(const FocusButton* buttons, int count) {
    focusButtons = buttons;
    // The array is kept by pointer, so it must outlive its use here. A null array counts as zero
    // buttons, which makes MoveFocus, FocusOn and OnKey do nothing.
    focusButtonCount = buttons ? count : 0;
    ClearFocus();
}

void MenuPage::ClearFocus() {
    focusIndex = -1;
    focusImage = nullptr;
}

void MenuPage::MoveFocus() {
    if (focusButtonCount <= 0) return;
    // From no focus (-1) the first step lands on button 0; with three buttons, 2 wraps to (2 + 1)
    // % 3 = 0.
    FocusOn((focusIndex + 1) % focusButtonCount);
}

void MenuPage::FocusOn(int index) {
    if (index < 0 || index >= focusButtonCount) return;
    focusIndex = index;
    const FocusButton& button = focusButtons[focusIndex];
    // Cleared first so that a failed lookup cannot leave the previous button's image for
    // DrawFocus.
    focusImage = nullptr;
    if (!GetButtonRect(button.name, button.figureIndex, &focusImage, &focusRect,
                       button.skipFirstTwoTriangles, false))
        focusRect = {};
}

bool MenuPage::FireLabel(const char* label) {
    int32_t index = -1;
    if (!player || !Rt2dPlayer_FindTag(player, RT2D_TAG_MESSAGE, label, &index)) return false;
    PostMessage(RT2D_MSG_USER, -1, index, 0);
    // A step of zero time dispatches the posted message at once without moving the animation.
    Advance(0.0f);
    return true;
}

bool MenuPage::OnKey(KeyboardDevice*, int key, bool down) {
    if (!down || focusButtonCount <= 0) return false;
    if (key == KeyCode::Tab) {
        MoveFocus();
        return true;
    }
    if (key != KeyCode::Enter || focusIndex < 0) return false;
    // The key counts as used even when the label is not found.
    FireLabel(focusButtons[focusIndex].label);
    return true;
}

void MenuPage::DrawFocus() {
    if (!focusImage) return;
    DrawTexturedRect(pageRect.left + focusRect.x, pageRect.top + focusRect.y, focusRect.width,
                     focusRect.height, focusImage, 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}
