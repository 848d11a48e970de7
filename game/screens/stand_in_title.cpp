#include "game/screens/stand_in_title.h"

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "game/model/game.h"
#include "game/model/game_services.h"

namespace {

constexpr int kSeattle = 0;

}  // namespace

bool StandInTitle::Update(float) {
    if (started) return true;
    started = true;
    Game& game = GetGame();
    if (game.session) game.session->ResetForNewGame(true);
    if (game.company) game.company->LoadCity(kSeattle);
    GetGameServices().cityLoad(kSeattle);
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->SetMode(GameMode::City);
    return true;
}
