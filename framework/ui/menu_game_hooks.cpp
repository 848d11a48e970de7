/*
 * Keeps one copy of the game's callbacks and answers each question through it, testing the pointer
 * first so that an empty hook yields the default.
 */
#include "framework/ui/menu_game_hooks.h"

namespace {

MenuGameHooks gHooks{};

}  // namespace

void SetMenuGameHooks(const MenuGameHooks* hooks) { gHooks = hooks ? *hooks : MenuGameHooks{}; }

const MenuGameHooks& GetMenuGameHooks() { return gHooks; }

bool IsTutorialGame() { return gHooks.gameType && gHooks.gameType() == kTutorialGameType; }

bool AreTipsOn() { return !gHooks.tipsOn || gHooks.tipsOn(); }

bool IsOrganiserLocked() { return gHooks.organiserLocked && gHooks.organiserLocked(); }
