#include "framework/ui/pda_navigation.h"

#include "framework/app/game_hooks.h"
#include "framework/app/sound_interfaces.h"

namespace {

void PlaySelectedBeep() {
    if (gSoundInterface) gSoundInterface->PlayOnce("MenuSounds/SelectedBeep");
}

}  // namespace

bool PdaGoToPage(int pageId, bool deactivateCurrent) {
    PlaySelectedBeep();
    const GameHooks& hooks = GetGameHooks();
    return hooks.organiserGoToPage && hooks.organiserGoToPage(pageId, deactivateCurrent);
}

void PdaGoBack(int pageId) {
    PlaySelectedBeep();
    if (const auto goBack = GetGameHooks().organiserGoBack) goBack(pageId);
}
