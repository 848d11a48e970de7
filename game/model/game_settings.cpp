/*
 * Puts a game's setup back to its unchosen values or takes over another setup, with the scenario
 * timer stopped after either.
 */
#include "game/model/game_settings.h"

void GameSettings::Clear() {
    gameType = -1;
    campaignLength = -1;
    scenarioNumber = -1;
    variant = -1;
    personality = -1;
    difficulty = -1;
    campaignCity = 0;
    flag = 0;
    scenarioTimer = 0.0f;
    scenarioTimerOn = 0;
    extraStartingCash = 0;
    playedCities.clear();
    objectives.clear();
}

void GameSettings::Reset() {
    Clear();
    texts.clear();
}

void GameSettings::AddObjective(const std::u16string& text, int32_t kind) {
    objectives.push_back({text, 0, kind});
}

void GameSettings::Assign(const GameSettings& other) {
    *this = other;
    // The copy above brought the other's timer along, so it is zeroed only afterwards.
    scenarioTimer = 0.0f;
    scenarioTimerOn = 0;
}
