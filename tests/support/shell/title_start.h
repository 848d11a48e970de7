#pragma once

// For boot-based tests that need a game running: what a player's clicks
// through the title's pages choose (a campaign of that length on normal with
// the first personality), started the way the title starts it, then OK on
// the country map. Nothing while neither is the active screen.

#include "framework/app/main_framework.h"
#include "game/city/country_map_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/screens/title_screen.h"

namespace test {

// Length 0 is the full campaign, 1 the quick one.
inline void StartCampaignFromTitle(int length) {
    auto* title = dynamic_cast<TitleScreen*>(GetScreenById(ScreenId::Title));
    Company* company = GetGame().company.get();
    if (!title || !title->active || !company) return;
    company->ChooseForNewGame(NewGameChoice::GameType, GameType::Campaign);
    company->ChooseForNewGame(NewGameChoice::CampaignLength, length);
    company->ChooseForNewGame(NewGameChoice::Personality, 0);
    company->ChooseForNewGame(NewGameChoice::Difficulty, 1);
    title->StartNewGame();
}

// A frame's step toward a quick campaign's first city: the title starts the
// campaign, and OK on the country map enters the city it offers.
inline void StepIntoQuickCampaignCity() {
    StartCampaignFromTitle(1);
    CountryMapScreen* map = FindCountryMap();
    if (map && map->active && map->ConfirmCityChoice()) map->EnterChosenCity();
}

}  // namespace test
