#include "framework/app/game_hooks.h"

#include "framework/app/hook_entry.h"

namespace {

GameHooks gHooks{};

}  // namespace

void SetGameHooks(const GameHooks* hooks) { gHooks = hooks ? *hooks : GameHooks{}; }

const GameHooks& GetGameHooks() { return gHooks; }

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

bool IsTutorialRunning() { return gHooks.tutorialRunning && gHooks.tutorialRunning(); }

bool IsTutorialGame() { return gHooks.gameType && gHooks.gameType() == kTutorialGameType; }

bool AreTipsOn() { return !gHooks.tipsOn || gHooks.tipsOn(); }

bool IsOrganiserLocked() { return gHooks.organiserLocked && gHooks.organiserLocked(); }
