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

class Company;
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
enum class GameResult : int32_t {
    None = 0,
    CampaignWon = 1,
    ScenarioWon = 2,
    Bankrupt = 3,
    ReputationGone = 4,
    DonAngry = 5,
};

class GameSession {
public:
    GameSession();
    virtual ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // 0 normal, 1 ten times, 2 twenty times; other settings keep the factor.
    void SetSpeed(int setting);
    int32_t GetSpeedSetting() const { return speedSetting; }
    float GetSpeedFactor() const { return speedFactor; }
    float GetTime() const { return gameTime; }
    float GetTimeOfDay() const { return timeOfDay; }
    int GetDay() const { return static_cast<int>(gameTime / GameClock::kDay); }
    // The clock and the calendar stop at what a save holds.
    void SetTime(float t);
    // The calendar: day of the week (0 to 6), of the month and the month.
    int32_t GetDayOfWeek() const { return dayOfWeek; }
    int32_t GetDayOfMonth() const { return dayOfMonth; }
    int32_t GetMonth() const { return month; }
    // A saved game's calendar taken up.
    void RestoreCalendar(int32_t weekday, int32_t monthDay, int32_t monthOfYear);
    // What the rules hold of a loaded game, from what its save keeps: scenario
    // 3's rivals are on the map once the week that places them has passed.
    void RestoreRuleState(const Company& company);
    void ShowEventText(const std::string& key, bool show);
    // The clock stops (a newspaper read, the day ended) or goes on.
    bool IsHalted() const { return halted; }
    void Halt() { halted = true; }
    void Resume() { halted = false; }
    // The in-game menu's pause sign shown or put away.
    bool IsMenuPaused() const { return menuPaused; }
    void ShowPauseSign(bool shown) { menuPaused = shown; }
    bool AreTipsOn() const { return tipsOn; }
    void ToggleTips() { tipsOn = !tipsOn; }
    // The staff's pay counted since the month began.
    float GetWages() const { return wages; }
    // The organiser's page and its history when the day ended over it, to
    // return to after the end-of-day pages.
    int32_t GetSavedPageId() const { return savedPageId; }
    const std::vector<int>& GetSavedPageHistory() const { return savedPageHistory; }
    void KeepPageForReturn(int32_t pageId, std::vector<int> history);

    // The game announced won or lost, until the player ticks its box.
    GameResult GetResult() const { return resultCode; }
    bool HasEnded() const { return ended; }
    bool IsScenario2Waiting() const { return scenario2Waiting; }
    bool AreRivalsPlaced() const { return rivalsPlaced; }
    // Results, objectives, scenario messages, mercenary outcomes of kinds 1
    // to 3 and the Don's report; outcomes of kinds 4 to 6 and 7 to 9; the
    // Don's strike.
    const SessionMessage& GetAnnouncementBox() const { return announcementBox; }
    const SessionMessage& GetMercenaryBox4to6() const { return mercenaryBox4to6; }
    const SessionMessage& GetMercenaryBox7to9() const { return mercenaryBox7to9; }
    const SessionMessage& GetDonStrikeBox() const { return donStrikeBox; }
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

private:
    // The tests reach a site step's and a day's timing through their seam.
    friend class SessionTestSeam;

    GameResult resultCode = GameResult::None;
    bool ended = false;
    float timeScale = GameClock::kTimeScale;
    int32_t speedSetting = 0;
    float speedFactor = 1.0f;
    bool tipsOn = true;
    // Set while the in-game menu shows its pause sign.
    bool menuPaused = false;
    float gameTime = GameClock::kMorning;
    int32_t dayOfWeek = 0;
    int32_t dayOfMonth = 0;
    int32_t month = 0;
    float siteStepCountdown = GameClock::kSiteStep;
    float timeOfDay = GameClock::kMorning;
    bool halted = true;
    float wages = 0.0f;
    int32_t savedPageId = 0;
    std::vector<int> savedPageHistory;
    SessionMessage announcementBox;
    SessionMessage mercenaryBox4to6;
    SessionMessage mercenaryBox7to9;
    SessionMessage donStrikeBox;
    bool scenario2Waiting = false;
    bool rivalsPlaced = false;
    bool scenario1IntroShown = false;
    bool scenario2IntroShown = false;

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
    void Announce(TextKey textId, GameResult result);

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
