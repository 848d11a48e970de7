// The program: the device driver drawing with OpenGL, the game's calls in the
// hook table, then the entry. It takes no options.

#include "engine/d3d9/driver_entry.h"
#include "framework/app/app_hooks.h"
#include "framework/app/win_main.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_game_hooks.h"
#include "game/fakes/fake_game.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl/gl_direct3d.h"
#include "platform/win32/window.h"

int main() {
    RwDxDriver_Install();
    d3d9::Direct3DSetFactory(d3d9::Gl_CreateDirect3D);
    AppHooks hooks = FakeGame_Hooks();
    hooks.setTextScale = Text_SetUiScale;
    hooks.releaseFonts = Font_ReleaseAll;
    hooks.drawTexturedRect = DrawTexturedRect;
    // The fakes' screen table makes the real popup queue first; these reach it.
    hooks.clearPopupQueue = ClearPopupQueue;
    hooks.popupBoxOpen = IsPopupBoxOpen;
    SetAppHooks(&hooks);
    const UiGameHooks uiHooks = FakeGame_UiHooks();
    SetUiGameHooks(&uiHooks);
    return WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL);
}
