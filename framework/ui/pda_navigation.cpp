/*
 * Plays the selection beep first, then hands the page change or the step back to the organiser
 * through the game's hooks; an unset hook leaves just the beep.
 */
#include "framework/ui/pda_navigation.h"

#include "framework/app/game_hooks.h"
#include "framework/app/sound_interfaces.h"

void PdaPlaySelectedBeep() {
    if (gSoundInterface) gSoundInterface->PlayOnce("MenuSounds/SelectedBeep");
}

bool PdaGoToPage(int pageId, bool deactivateCurrent) {
    PdaPlaySelectedBeep();
    const GameHooks& hooks = GetGameHooks();
    return hooks.organiserGoToPage && hooks.organiserGoToPage(pageId, deactivateCurrent);
}

void PdaGoBack(int pageId) {
    PdaPlaySelectedBeep();
    if (const auto goBack = GetGameHooks().organiserGoBack) goBack(pageId);
}
