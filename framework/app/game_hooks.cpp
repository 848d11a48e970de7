#include "framework/app/game_hooks.h"

#include <cstddef>

namespace {

GameHooks gGameHooks{};

// Each entry with its name, once; a new entry gets its line in one of the
// two (the count below checks it).
template <class Visit>
constexpr void ForEachRequired(Visit&& visit) {
    visit("createScreen", &GameHooks::createScreen);
    visit("createCompanyAndTables", &GameHooks::createCompanyAndTables);
    visit("companyFailure", &GameHooks::companyFailure);
    visit("destroyCompany", &GameHooks::destroyCompany);
    visit("cityShopViewIds", &GameHooks::cityShopViewIds);
    visit("currentShopViewId", &GameHooks::currentShopViewId);
    visit("setCurrentShopByView", &GameHooks::setCurrentShopByView);
    visit("gameType", &GameHooks::gameType);
    visit("createGameSession", &GameHooks::createGameSession);
    visit("destroyGameSession", &GameHooks::destroyGameSession);
    visit("updateGameSession", &GameHooks::updateGameSession);
    visit("sessionHalted", &GameHooks::sessionHalted);
    visit("sessionSpeed", &GameHooks::sessionSpeed);
    visit("setSessionSpeed", &GameHooks::setSessionSpeed);
    visit("shopMiniGameActive", &GameHooks::shopMiniGameActive);
    visit("tipsOn", &GameHooks::tipsOn);
}

template <class Visit>
constexpr void ForEachOptional(Visit&& visit) {
    visit("releaseShopSceneResources", &GameHooks::releaseShopSceneResources);
    visit("tutorialRunning", &GameHooks::tutorialRunning);
    visit("tutorialHost", &GameHooks::tutorialHost);
    visit("advanceHost", &GameHooks::advanceHost);
    visit("renderHostIntoPanel", &GameHooks::renderHostIntoPanel);
    visit("setHostInPanel", &GameHooks::setHostInPanel);
    visit("organiserLocked", &GameHooks::organiserLocked);
    visit("organiserTopPageId", &GameHooks::organiserTopPageId);
    visit("organiserGoToPage", &GameHooks::organiserGoToPage);
    visit("organiserGoBack", &GameHooks::organiserGoBack);
    visit("loansPageTyping", &GameHooks::loansPageTyping);
    visit("closeContextMenu", &GameHooks::closeContextMenu);
    visit("closePageHelp", &GameHooks::closePageHelp);
}

constexpr size_t CountEntries() {
    size_t count = 0;
    const auto counted = [&count](const char*, auto) { ++count; };
    ForEachRequired(counted);
    ForEachOptional(counted);
    return count;
}
static_assert(CountEntries() * sizeof(void (*)()) == sizeof(GameHooks),
              "every entry of GameHooks is listed as required or optional");

// The name of the first entry the visit walks that is empty, or null.
template <class ForEach>
const char* FirstEmpty(const GameHooks& h, ForEach forEach) {
    const char* empty = nullptr;
    forEach([&](const char* name, auto entry) {
        if (!empty && !(h.*entry)) empty = name;
    });
    return empty;
}

}  // namespace

void SetGameHooks(const GameHooks* hooks) { gGameHooks = hooks ? *hooks : GameHooks{}; }

const GameHooks& GetGameHooks() { return gGameHooks; }

const char* GameHooks_FirstMissing(const GameHooks& h) {
    return FirstEmpty(h, [](auto visit) { ForEachRequired(visit); });
}

const char* GameHooks_FirstEmpty(const GameHooks& h) {
    if (const char* missing = GameHooks_FirstMissing(h)) return missing;
    return FirstEmpty(h, [](auto visit) { ForEachOptional(visit); });
}

bool IsTutorialRunning() { return gGameHooks.tutorialRunning && gGameHooks.tutorialRunning(); }

bool IsTutorialGame() { return gGameHooks.gameType && gGameHooks.gameType() == kTutorialGameType; }

bool AreTipsOn() { return !gGameHooks.tipsOn || gGameHooks.tipsOn(); }

bool IsOrganiserLocked() { return gGameHooks.organiserLocked && gGameHooks.organiserLocked(); }
