// The program: the device driver drawing with OpenGL, the game's calls in the
// hook table, then the entry. It takes no options.

#include "engine/d3d9/driver_entry.h"
#include "framework/app/app_hooks.h"
#include "framework/app/win_main.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_game_hooks.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_context.h"
#include "framework/ui/ui_game_hooks.h"
#include "game/fakes/fake_game.h"
#include "game/model/company.h"
#include "game/model/company_hooks.h"
#include "game/model/game_session.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl/gl_direct3d.h"
#include "platform/win32/window.h"

int main() {
    RwDxDriver_Install();
    d3d9::Direct3DSetFactory(d3d9::Gl_CreateDirect3D);
    AppHooks hooks = FakeGame_Hooks();
    hooks.setTextScale = Text_SetUiScale;
    hooks.drawTexturedRect = DrawTexturedRect;
    // The fakes' screen table makes the real popup queue first; these reach it.
    hooks.clearPopupQueue = ClearPopupQueue;
    hooks.popupBoxOpen = IsPopupBoxOpen;
    hooks.createUiContext = [] { UiContext_Create(); };
    hooks.destroyUiContext = UiContext_Destroy;
    Company_FillAppHooks(hooks);
    Session_FillAppHooks(hooks);
    SetAppHooks(&hooks);
    const UiGameHooks uiHooks = FakeGame_UiHooks();
    SetUiGameHooks(&uiHooks);
    // The tutorial's organiser lock keeps its default until the tutorial
    // screen exists.
    MenuGameHooks menuHooks{};
    menuHooks.gameType = [] { return gCompany ? gCompany->settings.gameType : 0; };
    menuHooks.tipsOn = [] { return !gSession || gSession->tipsOn != 0; };
    SetMenuGameHooks(&menuHooks);
    return WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL);
}
