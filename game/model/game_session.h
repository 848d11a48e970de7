#pragma once

// The clock and referee of a running game: turns real time into game time,
// pays the staff, ends the working day at 17:00, runs the weekly and monthly
// steps, the per-site simulation every 96 game seconds and the win and lose
// rules on every update. One object, held by the Game (game/model/game.h).

#include "framework/app/text_key.h"
#include "game/model/session_messages.h"

#include <cstdint>
#include <string>
#include <vector>

class Shop;
struct GameHooks;
class RivalShop;
class ShopSite;

namespace GameClock {
inline constexpr float kDay = 86400.0f;
inline constexpr float kMorning = 32400.0f;  // 09:00
inline constexpr float kEvening = 61200.0f;  // 17:00
inline constexpr float kNight = 57600.0f;    // 17:00 to 09:00
inline constexpr float kSiteStep = 96.0f;
inline constexpr float kTimeScale = 16.0f;
}  // namespace GameClock

// Announced results, handed to the story screen after the player's tick.
namespace GameResult {
inline constexpr int32_t CampaignWon = 1;
inline constexpr int32_t ScenarioWon = 2;
inline constexpr int32_t Bankrupt = 3;
inline constexpr int32_t ReputationGone = 4;
inline constexpr int32_t DonAngry = 5;
}  // namespace GameResult

class GameSession {
public:
    GameSession();
    virtual ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // 0 normal, 1 ten times, 2 twenty times; other settings keep the factor.
    void SetSpeed(int setting);
    float GetTime() const { return gameTime; }
    float GetTimeOfDay() const { return timeOfDay; }
    int GetDay() const { return static_cast<int>(gameTime / GameClock::kDay); }
    void SetTime(float t);
    void ShowEventText(const std::string& key, bool show);
    // The clock stops (a newspaper read, the day ended) or goes on.
    void Halt() { halted = 1; }
    void Resume() { halted = 0; }
    // The in-game menu's pause sign shown or put away.
    void ShowPauseSign(bool shown) { menuPaused = shown ? 1 : 0; }
    void ToggleTips() { tipsOn = tipsOn ? 0 : 1; }
    // dt: the real frame time in seconds. Always true.
    bool Update(float dt);

    // Site steps.
    void CustomerArrivalStep(ShopSite& site);
    void SiteDayStep(ShopSite& site);
    void RivalAction(Shop& shop, int kind);
    void MercenaryOutcome(const std::u16string& intro, RivalShop& rival, int kind);

    // Weekly and monthly steps and resets.
    void WeeklyStep();
    void MonthlyStep();
    void ResetForNewGame(bool keepScreens);
    // The game reset, its setup kept, the campaign from its first city.
    void RestartCampaign();
    void ResetStaffForNextCity();
    void ReturnToShopAfterDayEnd();

    int32_t resultCode = 0;
    uint8_t ended = 0;
    float timeScale = GameClock::kTimeScale;
    int32_t speedSetting = 0;
    float speedFactor = 1.0f;
    uint8_t tipsOn = 1;
    // Set while the in-game menu shows its pause sign.
    uint8_t menuPaused = 0;
    float gameTime = GameClock::kMorning;
    int32_t dayOfWeek = 0;
    int32_t dayOfMonth = 0;
    int32_t month = 0;
    float siteStepCountdown = GameClock::kSiteStep;
    float timeOfDay = GameClock::kMorning;
    uint8_t halted = 1;
    float wages = 0.0f;
    int32_t endOfDayPageValues[2] = {};  // read by an end-of-day page, never changed here
    int32_t savedPageId = 0;
    std::vector<int> savedPageHistory;
    // Results, objectives, scenario messages, mercenary outcomes of kinds 1
    // to 3 and the Don's report; outcomes of kinds 4 to 6 and 7 to 9; the
    // Don's strike.
    SessionMessage announcementBox;
    SessionMessage mercenaryBox4to6;
    SessionMessage mercenaryBox7to9;
    SessionMessage donStrikeBox;
    uint8_t scenario2Waiting = 0;
    uint8_t rivalsPlaced = 0;
    uint8_t scenario1IntroShown = 0;
    uint8_t scenario2IntroShown = 0;

private:
    // Rules: each answers true when the update ends there.
    void RunScenarioTimer(float dt);
    bool RunLoseRules();
    bool RunWinRules();
    bool RunCampaignRule();
    bool RunScenario2Rule();
    void RunAllRivalsGoneRule();
    void RunScenarioWeeklyEvents();
    void PlaceScenario3Rival(int site, const std::u16string& name, float factor, int32_t id,
                             const char* icon, int iconKind, int chain);
    void Announce(TextKey textId, int32_t result);

    void PayMinuteShares();
    void EndDay(float& gdt);
    void PaySiteStaff();
    void RunSitePass(float gdt, bool dayEnded, bool siteStep);
    void RunDonStrike(ShopSite& site, int index);
    void ShowDonReport();
    void ResetClock();
    void ClearShopsOfCity();
};

// Deletes the site's shop and its view (taken out of the screens first).
void DeleteSiteShop(ShopSite& site);
// Gives the shop its view (screen 0x2000 + viewIndex), adds it to the
// screens and loads its scene behind the loading screen, which stays open.
// False when no view can be made or its scene does not load (a view made
// stays with the shop).
bool OpenShopView(Shop& shop, int32_t viewIndex);

void CreateGameSession();
void DestroyGameSession();

// Boot step 22, the frame loop's update, the hotkeys' speed and halt, the
// menu pages' tips flag and shutdown step 7 reach the session through these.
void Session_FillGameHooks(GameHooks& hooks);
