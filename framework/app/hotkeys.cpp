/*
 * Turns key presses into a session speed change or a jump to a shop view. The checks run from
 * broad to narrow: a popup, story mode, the tutorial or a mini game blocks everything, while
 * typing on the loans page and an active end-of-day screen block only the view keys.
 */
#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"

namespace {

constexpr int kSpace = 57;
constexpr int kFirstViewKey = 2;  // keys 1 to 4
constexpr int kViewKeys = 4;
constexpr int kFirstShopView = 0x2000;

bool Asks(bool (*hook)()) { return hook && hook(); }

// The shop view the first pressed view key selects, or 0.
int PressedShopView(KeyboardDevice& keyboard) {
    for (int i = 0; i < kViewKeys; ++i) {
        // Key 3 has code 4, so i is 2 and the view is 0x2002. A key whose view has no screen is
        // skipped, and the lowest pressed key wins.
        if (keyboard.WasPressed(kFirstViewKey + i) && GetScreenById(kFirstShopView + i))
            return kFirstShopView + i;
    }
    return 0;
}

}  // namespace

void MainFramework::HandleHotkeys() {
    KeyboardDevice* keyboard = input ? input->GetKeyboard() : nullptr;
    if (!keyboard || !screens) return;
    const GameHooks& hooks = GetGameHooks();
    if (Asks(GetAppUiHooks().popupBoxOpen) || screens->GetMode() == GameMode::Story) return;
    if (Asks(hooks.tutorialRunning) || Asks(hooks.shopMiniGameActive)) return;
    // The speed cycles 0, 1, 2 and back to 0; without a getter it counts from 0 and sets 1.
    if (keyboard->WasPressed(kSpace) && !Asks(hooks.sessionHalted) && hooks.setSessionSpeed)
        hooks.setSessionSpeed(((hooks.sessionSpeed ? hooks.sessionSpeed() : 0) + 1) % 3);
    if (Asks(hooks.loansPageTyping)) return;
    const int view = PressedShopView(*keyboard);
    if (!view) return;
    const Screen* endOfDay = GetScreenById(ScreenId::EndOfDay);
    if (endOfDay && endOfDay->active) return;
    // The shop is made current before the mode changes, so entering Shop mode already finds it.
    if (hooks.setCurrentShopByView) hooks.setCurrentShopByView(view);
    screens->SetMode(GameMode::City);
    screens->SetMode(GameMode::Shop);
    if (hooks.closeContextMenu) hooks.closeContextMenu();
}
