#pragma once

// The kind of game the player chose (campaign, scenario, tutorial), its
// options and the scenario's objectives: part of the company.

#include <cstdint>
#include <string>
#include <vector>

struct ScenarioObjective {
    std::u16string text;
    uint8_t done = 0;
    int32_t kind = 0;
};

namespace GameType {
inline constexpr int32_t Campaign = 0;
inline constexpr int32_t Scenario = 1;
inline constexpr int32_t Tutorial = 2;
}  // namespace GameType

inline constexpr int32_t kCampaignCities = 3;

// The title's pages, each a choice of a new game's setup.
enum class NewGameChoice { GameType, Scenario, CampaignLength, Personality, Difficulty };

struct GameSettings {
    GameSettings() { Reset(); }

    // Every choice -1, the city 0, the rest 0, all three lists emptied.
    void Reset();
    // As Reset, but the list of wide strings is kept.
    void Clear();
    void AddObjective(const std::u16string& text, int32_t kind);
    // Every setting and list of other, but the scenario timer and its flag
    // start again.
    void Assign(const GameSettings& other);

    int32_t gameType;
    int32_t campaignLength;
    int32_t scenarioNumber;
    int32_t variant;
    int32_t personality;
    int32_t difficulty;
    int32_t campaignCity;
    uint8_t flag;
    float scenarioTimer;
    uint8_t scenarioTimerOn;
    // Hundredths added to a campaign's starting cash.
    int32_t extraStartingCash;
    std::vector<std::u16string> texts;
    // The cities of this campaign or scenario chosen so far.
    std::vector<int32_t> playedCities;
    std::vector<ScenarioObjective> objectives;
};
