#include "game/screens/game_hooks_filling.h"

#include "framework/app/game_hooks.h"
#include "game/model/company_hooks.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/screens/help_screen.h"
#include "game/screens/tutorial_screen.h"

namespace {

// The framework's calls that the game answers through the classes above the
// model: whatever the installed game services say (the absent set answers
// failure until the class lands).
void FillFromGameServices(GameHooks& hooks) {
    hooks.releaseShopSceneResources = [] { GetGameServices().releaseShopSceneResources(); };
    hooks.closeContextMenu = [] { GetGameServices().contextMenuClose(); };
    hooks.organiserTopPageId = [] { return GetGameServices().organiserTopPageId(); };
    hooks.organiserGoToPage = [](int pageId, bool deactivateCurrent) {
        return GetGameServices().organiserGoToPage(pageId, deactivateCurrent);
    };
    hooks.organiserGoBack = [](int pageId) { GetGameServices().organiserGoBack(pageId); };
    hooks.loansPageTyping = [] { return GetGameServices().organiserLoansTyping(); };
}

}  // namespace

// Every entry is filled: the tutorial's and the help screen's by their
// screens, the rest through the game services.
void Game_FillHooks(GameHooks& hooks) {
    Company_FillGameHooks(hooks);
    Session_FillGameHooks(hooks);
    FillFromGameServices(hooks);
    Tutorial_FillGameHooks(hooks);
    Help_FillGameHooks(hooks);
}
