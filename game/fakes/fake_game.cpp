/*
 * Builds the two hook records that the shell and the toolkit call into. The entries write lines to
 * the fake log, answer from one shared set-up, or do nothing but return a fixed value. Because the
 * lambdas read the set-up when they are called, a test may change it after the hooks are handed
 * out. A few calls go on to real code: the popup queue and the shared resources of the shop
 * simulation.
 */
#include "game/fakes/fake_game.h"

#include "framework/ui/popup_queue.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/shop_view.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

FakeGameSetup gSetup;

// Allocation does not throw, so a null return is how the caller learns of a failure.
Screen* CreateScreen(int id) {
    // The popup queue is the toolkit's own.
    if (id == ScreenId::PopupQueue) return new (std::nothrow) PopupQueue();
    FakeScreen* screen = new (std::nothrow) FakeScreen(id);
    if (!screen) return nullptr;
    // The set-up is copied into the screen here, so failInitId and quitAtFrame must be set before
    // the screen is created; later changes do not reach it.
    screen->initResult = id != gSetup.failInitId;
    if (id == ScreenId::Title) screen->quitAtUpdate = gSetup.quitAtFrame;
    return screen;
}

// Writes at most capacity ids and returns the number written, not the number available: five views
// with a capacity of 3 give 3.
int CityShopViewIds(int* ids, int capacity) {
    const int count = std::min(capacity, static_cast<int>(gSetup.cityShopViews.size()));
    std::copy_n(gSetup.cityShopViews.begin(), count, ids);
    return count;
}

}  // namespace

FakeGameSetup& FakeGame_Setup() { return gSetup; }

GameHooks FakeGame_Hooks() {
    GameHooks hooks{};
    hooks.createScreen = CreateScreen;
    hooks.createCompanyAndTables = [] {
        FakeLog_Add("CreateCompanyAndTables");
        return true;
    };
    hooks.companyFailure = [] { return ""; };
    hooks.gameType = [] { return gSetup.gameType; };
    hooks.tipsOn = [] { return gSetup.tipsOn; };
    hooks.destroyCompany = [] { FakeLog_Add("DestroyCompany"); };
    hooks.createGameSession = [] { FakeLog_Add("CreateGameSession"); };
    hooks.destroyGameSession = [] { FakeLog_Add("DestroyGameSession"); };
    hooks.updateGameSession = [](float) {};
    hooks.releaseShopSceneResources = FakeShopSimulation::ReleaseSharedResources;
    hooks.cityShopViewIds = CityShopViewIds;
    hooks.currentShopViewId = [] { return gSetup.currentShopView; };
    hooks.tutorialRunning = [] { return gSetup.tutorialRunning; };
    hooks.shopMiniGameActive = [] { return gSetup.shopMiniGameActive; };
    hooks.sessionHalted = [] { return gSetup.sessionHalted; };
    hooks.sessionSpeed = [] { return gSetup.sessionSpeed; };
    // Writes back to the set-up, so sessionSpeed answers the new speed from then on.
    hooks.setSessionSpeed = [](int speed) { gSetup.sessionSpeed = speed; };
    hooks.loansPageTyping = [] { return gSetup.loansPageTyping; };
    // Moves the set-up's current view too, so currentShopViewId agrees with the last shop chosen.
    hooks.setCurrentShopByView = [](int viewId) {
        gSetup.currentShopView = viewId;
        FakeLog_Add("SetCurrentShop " + std::to_string(viewId));
    };
    hooks.closeContextMenu = [] { FakeLog_Add("CloseContextMenu"); };
    hooks.organiserGoToPage = [](int pageId, bool deactivateCurrent) {
        FakeLog_Add("OrganiserGoToPage " + std::to_string(pageId) +
                    (deactivateCurrent ? " deactivate" : ""));
        return true;
    };
    hooks.organiserGoBack = [](int pageId) {
        FakeLog_Add("OrganiserGoBack " + std::to_string(pageId));
    };
    hooks.organiserTopPageId = [] { return 0; };
    hooks.organiserLocked = [] { return false; };
    hooks.closePageHelp = [] { FakeLog_Add("ClosePageHelp"); };
    hooks.tutorialHost = [] { return gSetup.tutorialHost; };
    hooks.advanceHost = [](void*, float dt) { FakeLog_Add("AdvanceHost " + std::to_string(dt)); };
    hooks.renderHostIntoPanel = [](NinePanel*) {
        FakeLog_Add("RenderHostIntoPanel");
        return true;
    };
    hooks.setHostInPanel = [](bool on) { FakeLog_Add(on ? "HostInPanel 1" : "HostInPanel 0"); };
    return hooks;
}

AppUiHooks FakeGame_AppUiHooks() {
    AppUiHooks hooks{};
    hooks.setTextScale = [](float) {};
    hooks.createUiContext = [] { FakeLog_Add("CreateUiContext"); };
    hooks.destroyUiContext = [] { FakeLog_Add("DestroyUiContext"); };
    hooks.drawTexturedRect = [](float, float, float, float, RwTex*, uint8_t, RwCamera*, float,
                                float, float, float, const uint8_t*) { return true; };
    hooks.clearPopupQueue = [] {
        FakeLog_Add("ClearPopupQueue");
        ClearPopupQueue();
    };
    // The flag can force the answer to true but never to false, since a box really open in the
    // toolkit still counts.
    hooks.popupBoxOpen = [] { return gSetup.popupBoxOpen || IsPopupBoxOpen(); };
    return hooks;
}
