#include "framework/app/game_hooks.h"

#include "framework/app/hook_entry.h"

namespace {

GameHooks gGameHooks{};

}  // namespace

void SetGameHooks(const GameHooks* hooks) { gGameHooks = hooks ? *hooks : GameHooks{}; }

const GameHooks& GetGameHooks() { return gGameHooks; }

const char* GameHooks_FirstMissing(const GameHooks& h) {
    return HookEntry_FirstEmpty({
        {"createScreen", h.createScreen != nullptr},
        {"createCompanyAndTables", h.createCompanyAndTables != nullptr},
        {"companyFailure", h.companyFailure != nullptr},
        {"destroyCompany", h.destroyCompany != nullptr},
        {"cityShopViewIds", h.cityShopViewIds != nullptr},
        {"currentShopViewId", h.currentShopViewId != nullptr},
        {"setCurrentShopByView", h.setCurrentShopByView != nullptr},
        {"gameType", h.gameType != nullptr},
        {"createGameSession", h.createGameSession != nullptr},
        {"destroyGameSession", h.destroyGameSession != nullptr},
        {"updateGameSession", h.updateGameSession != nullptr},
        {"sessionHalted", h.sessionHalted != nullptr},
        {"sessionSpeed", h.sessionSpeed != nullptr},
        {"setSessionSpeed", h.setSessionSpeed != nullptr},
        {"shopMiniGameActive", h.shopMiniGameActive != nullptr},
        {"tipsOn", h.tipsOn != nullptr},
    });
}

bool IsTutorialRunning() { return gGameHooks.tutorialRunning && gGameHooks.tutorialRunning(); }

bool IsTutorialGame() { return gGameHooks.gameType && gGameHooks.gameType() == kTutorialGameType; }

bool AreTipsOn() { return !gGameHooks.tipsOn || gGameHooks.tipsOn(); }

bool IsOrganiserLocked() { return gGameHooks.organiserLocked && gGameHooks.organiserLocked(); }
