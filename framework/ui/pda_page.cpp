/*
 * Keeps a page's anchor and the shared UI origin in step while the organiser is opened, centred
 * and dragged. Opening takes the anchor from the origin, and each drag step writes it back, so the
 * next page opens at the same spot. OnMouse runs the drag before MenuPage sees the event and then
 * has the popup queue follow the anchor. The grab offset and the dragging flag live outside the
 * page, and Update clears the flag once the left button is up.
 */
#include "framework/ui/pda_page.h"

#include "engine/2d/player.h"
#include "engine/core/float_convert.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/ui_application.h"
#include "framework/ui/ui_context_internal.h"

namespace {

constexpr int32_t kFrameBand = 55;
constexpr int32_t kRightBandOuter = 58;
constexpr int32_t kRightBandInner = 3;
constexpr int32_t kBottomBand = 25;
constexpr int32_t kCreep = 10;

// Tests the four grab bands with strict comparisons, so the edges themselves miss. With l = 100
// and r = 500 the left band takes px 101 to 154 and the right band 443 to 496.
bool OnFrame(int32_t px, int32_t py, int32_t l, int32_t t, int32_t r, int32_t b) {
    const bool across = l < px && px < r;
    const bool down = t < py && py < b;
    return (across && t < py && py < t + kFrameBand) || (l < px && px < l + kFrameBand && down) ||
           (r - kRightBandOuter < px && px < r - kRightBandInner && down) ||
           (across && b - kBottomBand < py && py < b);
}

}  // namespace

bool PdaPage::OnActivate(bool on) {
    if (on) {
        anchorMode = AnchorMode::Explicit;
        OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
        // Comes after OnResize so that the shared origin replaces the centred anchor.
        anchorX = GetUiOriginX();
        anchorY = GetUiOriginY();
    }
    return MenuPage::OnActivate(on);
}

bool PdaPage::OnResize(int width, int height) {
    if (active && player) {
        const float* bounds = Rt2dPlayer_GetBounds(player);
        anchorX = (static_cast<float>(width) - bounds[2]) / 2.0f;
        anchorY = (static_cast<float>(height) - bounds[3]) / 2.0f;
    }
    return true;
}

bool PdaPage::Update(float dt) {
    if (IsPopupBoxOpen()) return true;
    MouseDevice* mouse = Ui_GetMouse();
    if (!mouse || !mouse->IsLeftDown()) SetPdaDragging(false);
    return MenuPage::Update(dt);
}

bool PdaPage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (IsPopupBoxOpen()) return true;
    if (!IsOrganiserLocked() && !IsTutorialGame()) {
        // A locked page still gets its mouse events below; it just reports no movement.
        if (!dragLocked) {
            moved = DragOrganiser(mouse, pressed);
            if (PopupQueue* queue = PopupQueue::Current()) queue->MoveAll(anchorX, anchorY);
        } else {
            moved = false;
        }
    }
    MenuPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
    return true;
}

bool PdaPage::DragOrganiser(MouseDevice* mouse, int pressed) {
    if (!mouse || !player) return false;
    const float* bounds = Rt2dPlayer_GetBounds(player);
    const int32_t l = RwFloat_ToInt<int32_t>(anchorX);
    const int32_t t = RwFloat_ToInt<int32_t>(anchorY);
    const int32_t r = l + RwFloat_ToInt<int32_t>(bounds[2]);
    const int32_t b = t + RwFloat_ToInt<int32_t>(bounds[3]);
    const int32_t px = mouse->GetX();
    const int32_t py = mouse->GetY();
    const float oldX = anchorX, oldY = anchorY;
    bool movedNow = false;
    MenuGlobals& grab = GetUiContext().menu;
    if (pressed == 1 && !IsPdaDragging() && OnFrame(px, py, l, t, r, b)) {
        SetPdaDragging(true);
        // Keeps the grabbed point under the cursor: with anchorX 100 and a press at 120 the offset
        // is 20, so a cursor at 150 puts the anchor at 130.
        grab.grabX = static_cast<float>(px) - anchorX;
        grab.grabY = static_cast<float>(py) - anchorY;
    }
    if (IsPdaDragging()) {
        anchorX = static_cast<float>(px) - grab.grabX;
        anchorY = static_cast<float>(py) - grab.grabY;
        movedNow = true;
    } else {
        const int32_t w = Ui_ScreenWidth(), h = Ui_ScreenHeight();
        const float creep = static_cast<float>(kCreep);
        // Without a drag, an organiser almost off screen comes back 10 pixels a call. On a screen
        // 800 wide, a left edge at 795 exceeds 790 and moves to 785, where it stays.
        if (r <= kCreep) anchorX += creep;
        if (l > w - kCreep) anchorX -= creep;
        if (b < kCreep) anchorY += creep;
        if (t > h - kCreep) anchorY -= creep;
        movedNow = anchorX != oldX || anchorY != oldY;
    }
    SetUiOrigin(anchorX, anchorY);
    TutorialHighlight& marker = GetTutorialHighlight();
    if (marker.active && (anchorX != oldX || anchorY != oldY)) {
        marker.dragX += static_cast<float>(RwFloat_ToInt<int32_t>(anchorX - oldX));
        marker.dragY += static_cast<float>(RwFloat_ToInt<int32_t>(anchorY - oldY));
    }
    return movedNow;
}

void MarkAbsentShops(ShopButton* buttons, int count) {
    for (int i = 0; i < count; ++i)
        buttons[i].overlay = GetScreenById(buttons[i].area.id) ? nullptr : GetGreyOverlayTexture();
}
