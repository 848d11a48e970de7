/*
 * Holds a copy of the table of framework/ui calls and can check a table for gaps.
 */
#include "framework/app/app_ui_hooks.h"

#include "framework/app/hook_entry.h"

namespace {

AppUiHooks gAppUiHooks{};

}  // namespace

void SetAppUiHooks(const AppUiHooks* hooks) { gAppUiHooks = hooks ? *hooks : AppUiHooks{}; }

const AppUiHooks& GetAppUiHooks() { return gAppUiHooks; }

// Pairs each name with whether its hook is set; a hook not listed here would go unchecked.
const char* AppUiHooks_FirstMissing(const AppUiHooks& h) {
    return HookEntry_FirstEmpty({
        {"setTextScale", h.setTextScale != nullptr},
        {"createUiContext", h.createUiContext != nullptr},
        {"destroyUiContext", h.destroyUiContext != nullptr},
        {"drawTexturedRect", h.drawTexturedRect != nullptr},
        {"clearPopupQueue", h.clearPopupQueue != nullptr},
        {"popupBoxOpen", h.popupBoxOpen != nullptr},
    });
}
