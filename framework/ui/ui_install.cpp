/*
 * Hands the toolkit's functions to the application as a table of hooks, so the application can
 * call them through pointers.
 */
#include "framework/ui/ui_install.h"

#include "framework/app/app_ui_hooks.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_context.h"

void Ui_Install() {
    AppUiHooks hooks{};
    hooks.setTextScale = Text_SetUiScale;
    // The lambda drops the bool that UiContext_Create returns.
    hooks.createUiContext = [] { UiContext_Create(); };
    hooks.destroyUiContext = UiContext_Destroy;
    hooks.drawTexturedRect = DrawTexturedRect;
    hooks.clearPopupQueue = ClearPopupQueue;
    hooks.popupBoxOpen = IsPopupBoxOpen;
    SetAppUiHooks(&hooks);
}
