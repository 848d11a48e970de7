/*
 * Runs the game clock and what hangs on it: minute pay shares, the day's end, the calendar and the
 * city's site pass. Update drives it all, scaling real time by the speed settings, and EndDay adds
 * the night to that same step so later work in the call covers it. The session reaches the
 * company, tables and services through globals, and the framework reaches the session through the
 * hooks filled at the end.
 */
#include "game/model/game_session.h"
#include "game/model/game.h"

#include "framework/app/app_cursor.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/services/system_services.h"
#include "framework/ui/popup_queue.h"
#include "game/model/company.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/page_ids.h"
#include "game/model/stored_bounds.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr int kEndOfDayFirstPage = EndOfDayPageId::DailyAccounts;

int CurrentMode() {
    MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

// The day's end waits while a shop mini-game is marked, the henchman visits or a popup is queued;
// the clock runs on past evening meanwhile.
bool DayMayEnd() {
    const PopupQueue* queue = PopupQueue::Current();
    const GameServices& services = GetGameServices();
    return services.shopMiniGameMarker() == 0 && !services.henchman() &&
           !(queue && queue->Count() > 0);
}

}  // namespace

GameSession::GameSession() = default;

GameSession::~GameSession() = default;

// A setting other than 0, 1 or 2 is stored but leaves the factor as it was.
void GameSession::SetSpeed(int setting) {
    speedSetting = setting;
    if (setting == 0) speedFactor = 1.0f;
    if (setting == 1) speedFactor = 10.0f;
    if (setting == 2) speedFactor = 20.0f;
}

void GameSession::SetTime(float t) {
    gameTime = StoredBounds::kGameTime.ClampFloat(t);
    // Taken from the clamped time, so the two clocks agree.
    timeOfDay = std::fmod(gameTime, GameClock::kDay);
}

void GameSession::RestoreCalendar(int32_t weekday, int32_t monthDay, int32_t monthOfYear) {
    using StoredBounds::kDayOfWeek, StoredBounds::kMonth, StoredBounds::DayOfMonth;
    dayOfWeek = kDayOfWeek.ClampInt(weekday);
    month = kMonth.ClampInt(monthOfYear);
    // The month is settled first because the range of days depends on it.
    dayOfMonth = DayOfMonth(month).ClampInt(monthDay);
}

void GameSession::KeepPageForReturn(int32_t pageId, std::vector<int> history) {
    savedPageId = pageId;
    savedPageHistory = std::move(history);
}

void GameSession::ShowEventText(const std::string& key, bool show) {
    if (GetGameServices().shopMiniGameMarker() != 0) return;
    GetGameServices().tutorialShow(show);
    if (show) GetGameServices().tutorialShowEventMessage(key);
}

// Needs an installed company, which the update hook checks before calling.
bool GameSession::Update(float dt) {
    // The scenario timer runs even while the session is halted or the story is shown.
    RunScenarioTimer(dt);
    if (halted || CurrentMode() == GameMode::Story) return true;
    if (RunLoseRules() || RunWinRules()) return true;
    Company& company = *GetGame().company;
    const int mode = CurrentMode();
    if (company.GetNewspaperEvent() != 0 && (mode == GameMode::Shop || mode == GameMode::City)) {
        // The halt takes hold at the next call; the rest of this one still runs.
        halted = true;
        AppCursor_SetVisible(true);
        GetGameServices().newspaperShowPaper(company.GetNewspaperEvent());
        company.SetNewspaperEvent(0);
    }
    float gdt = dt * speedFactor * timeScale;
    const int m0 = QuickFloatToInt(timeOfDay / 60.0f);
    timeOfDay += gdt;
    // One share at most is added per call, however many minutes passed. The pay is an average, so
    // skipped minutes do not lower it.
    if (QuickFloatToInt(timeOfDay / 60.0f) > m0) PayMinuteShares();
    bool dayEnded = false;
    if (DayMayEnd() && timeOfDay > GameClock::kEvening) {
        // EndDay lengthens gdt by the night, so the site countdown, the site pass and the game
        // time below all include it.
        EndDay(gdt);
        dayEnded = true;
    }
    siteStepCountdown -= gdt;
    bool siteStep = false;
    if (siteStepCountdown <= 0.0f) {
        siteStepCountdown = GameClock::kSiteStep;
        siteStep = true;
    }
    if (company.GetCity()) {
        RunSitePass(gdt, dayEnded, siteStep);
        if (dayEnded) {
            company.GetCity()->CountLandmarkDay();
            if (company.HasDonContract()) ShowDonReport();
        }
    }
    // The clock stops at the last day a save holds.
    gameTime = std::min(gameTime + gdt, static_cast<float>(StoredBounds::kGameTime.most));
    return true;
}

// Sums a seventh of the weekly salary per counted minute, with the number of minutes beside it.
// Ten minutes at 700 and ten at 1400 give 3000 over 20, a day's pay of 150, so a salary changed
// during the day counts in proportion.
void GameSession::PayMinuteShares() {
    for (const auto& girl : GetGameTables().girls) {
        if (!girl->hired) continue;
        // A day that waits for a box keeps counting minutes.
        girl->counter1 = StoredBounds::kPaySum.Add(girl->counter1, girl->salary / 7);
        girl->counter2 = StoredBounds::kPayMinutes.Add(girl->counter2, 1);
    }
}

void GameSession::PaySiteStaff() {
    Company& company = *GetGame().company;
    for (const int32_t id : company.GetHiredGirlIds()) {
        GirlDef* girl = GetGirlDef(id);
        if (!girl) continue;
        // A girl with no counted minutes is paid 0, which also avoids dividing by zero. One hired
        // late in the day still earns the full daily average.
        const int32_t pay = girl->counter2 ? girl->counter1 / girl->counter2 : 0;
        wages += static_cast<float>(pay);
        company.AddCash(-pay);
        girl->counter1 = 0;
        girl->counter2 = 0;
        // Passes just the amount missing to 150: morale 120 asks for a change of 30.
        if (girl->morale < 150.0f)
            girl->ChangeMorale(150.0f - girl->morale, company.GetSettings().personality);
    }
    for (const int32_t id : company.GetHiredStaffIds()) {
        const StaffDef* member = FindStaffDef(id);
        if (!member) continue;
        wages += static_cast<float>(member->salary) * (1.0f / 7.0f);
        // The cast drops the fraction: a salary of 100 takes 14 from the cash, while wages grows
        // by about 14.29.
        company.AddCash(static_cast<int32_t>(static_cast<float>(member->salary) * (-1.0f / 7.0f)));
    }
}

// Wages are paid before the day-end pages open. With no open player shop the pages are skipped,
// but the calendar still moves on.
void GameSession::EndDay(float& gdt) {
    Company& company = *GetGame().company;
    PaySiteStaff();
    if (company.GetCity() && company.GetCity()->CountOpenPlayerShops() != 0) {
        MainFramework* app = GetApplication();
        if (app) app->menuOpen = true;
        AppCursor_SetVisible(true);
        // The organiser's page and history are read before the mode changes, so the page to return
        // to is known when the day end opens.
        if (CurrentMode() == GameMode::Organiser) {
            const int32_t top = GetGameServices().organiserTopPageId();
            KeepPageForReturn(top, GetGameServices().organiserPageHistory());
        }
        GetGameServices().endOfDayOpen(kEndOfDayFirstPage, savedPageId);
        if (app && app->screens) app->screens->SetMode(GameMode::EndOfDay);
    }
    dayOfWeek += 1;
    gdt += GameClock::kNight;
    dayOfMonth += 1;
    company.CountDay();
    timeOfDay = GameClock::kMorning;
    if (dayOfWeek > StoredBounds::kDayOfWeek.most) {
        WeeklyStep();
        dayOfWeek = 0;
    }
    const auto& lengths = GetMonthLengths();
    const auto length = lengths.find(month);
    // The stored length is the last day number allowed: with 30 stored, day 30 stays and the next
    // becomes day 0 of the following month. A month without an entry counts as 0.
    if (dayOfMonth > (length == lengths.end() ? 0 : length->second)) {
        month = month < StoredBounds::kMonth.most ? month + 1 : 0;
        dayOfMonth = 0;
        // Runs with the new month and day already set, unlike the weekly step, which runs before
        // the weekday returns to 0.
        MonthlyStep();
    }
    company.ResumeDeliveries();
}

void CreateGameSession() {
    GetGame().session.reset(new (std::nothrow) GameSession());
    if (GetGame().session) GetGame().session->SetSpeed(0);
}

void DestroyGameSession() { GetGame().session.reset(); }

// The hooks may be called with no session, so each one that uses it tests for it and otherwise
// answers a default: not halted, speed 0, tips on.
void Session_FillGameHooks(GameHooks& hooks) {
    hooks.createGameSession = CreateGameSession;
    hooks.destroyGameSession = DestroyGameSession;
    hooks.updateGameSession = [](float dt) {
        if (GetGame().session && GetGame().company) GetGame().session->Update(dt);
    };
    hooks.sessionHalted = [] { return GetGame().session && GetGame().session->IsHalted(); };
    hooks.sessionSpeed = [] {
        return GetGame().session ? GetGame().session->GetSpeedSetting() : 0;
    };
    hooks.setSessionSpeed = [](int speed) {
        if (GetGame().session) GetGame().session->SetSpeed(speed);
    };
    hooks.shopMiniGameActive = [] { return GetGameServices().shopMiniGameMarker() != 0; };
    hooks.tipsOn = [] { return !GetGame().session || GetGame().session->AreTipsOn(); };
}
