#include "framework/ui/ui_context.h"

#include "framework/services/critical_section.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/ui_context_internal.h"

namespace {

// Never freed at exit: whatever runs after the shutdown (boxes deleted late)
// still finds a context.
UiContext* gContext = nullptr;

}  // namespace

UiContext& GetUiContext() {
    if (!gContext) gContext = new UiContext();
    return *gContext;
}

TextState& TheTextState() { return GetUiContext().text; }

bool UiContext_Create() {
    UiContext& ui = GetUiContext();
    if (!ui.pages.lock) ui.pages.lock = CriticalSection::Create();
    MenuPage::InitButtonTips();
    return ui.pages.lock != nullptr;
}

void UiContext_Destroy() {
    if (!gContext) return;
    gContext->hoverTip.ReleaseFont();
    Font_ReleaseAll();
    delete gContext->pages.lock;
    delete gContext;
    gContext = nullptr;
}

void UiContext_Reset() {
    UiContext_Destroy();
    GetUiContext();
}
