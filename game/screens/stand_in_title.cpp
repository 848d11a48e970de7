/*
 * Starts a campaign with fixed settings on the first update and switches to the country map; later
 * updates do nothing.
 */
#include "game/screens/stand_in_title.h"

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace {

constexpr int32_t kShortCampaign = 1;
constexpr int32_t kNormalDifficulty = 1;
constexpr int32_t kFirstPersonality = 0;

}  // namespace

bool StandInTitle::Update(float) {
    if (started) return true;
    started = true;
    Game& game = GetGame();
    // The reset comes before the settings are written, so nothing it does to them can undo the
    // choices below.
    if (game.session) game.session->ResetForNewGame(true);
    if (game.company) {
        GameSettings& settings = game.company->settings;
        settings.gameType = GameType::Campaign;
        settings.campaignLength = kShortCampaign;
        settings.difficulty = kNormalDifficulty;
        settings.personality = kFirstPersonality;
    }
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->SetMode(GameMode::CountryMap);
    return true;
}
