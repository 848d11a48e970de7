// Fuzz target: a save file loaded over a running game through the load menu's
// path (slot 0 under the files' folder, beside the sample tables and cities),
// then played as the session plays it: a site step, a day end, a week's end
// and a month end; the game's own save of what was played must then load
// again, and the file loaded once more over the game just played must play
// to the same result and cash. Each input starts from the game the boot
// leaves and ends with the shutdown's steps.

#include "engine/core/kernel.h"
#include "engine/world/random.h"
#include "game/fakes/fake_services.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/save_game.h"
#include "harness.h"
#include "platform/win32/fake_window.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/game_table_files.h"

#include <cstdio>
#include <new>

namespace {

// Frame times, in real seconds: one that passes a site step, one that just
// passes the evening.
constexpr float kSiteStepSeconds = GameClock::kSiteStep / GameClock::kTimeScale;
constexpr float kSessionFrameSeconds = 1.0f / 30.0f;

// The harness's engine reopened with the random numbers the session draws.
void StartSessionEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    fuzz::StartEngine();
    static win32::FakeWindow window{64, 64};
    static win32::HWND handle = &window;
    if (!RwKernel_Stop() || !RwKernel_Close() || !RpRandGen_AttachPlugin() ||
        !RwKernel_Open(&handle) || !RwKernel_Start())
        fuzz::Fail("session engine not started");
    // The classes above the model as the tests' stand-ins: every loaded shop
    // gets its view, as in the game.
    FakeGame_InstallGameServices();
}

void WriteSampleData() {
    static const bool written =
        Mkdata_WriteGameTables(fuzz::HostPath(".")) && Mkdata_WriteCities(fuzz::HostPath("."));
    if (!written) fuzz::Fail("the sample data was not written");
}

// The boot's company (without its table read, which the load does again)
// and session.
void StartGame() {
    GetGame().company.reset(new (std::nothrow) Company(u"New company", false));
    if (!GetGame().company) fuzz::Fail("no company");
    CreateGameSession();
    if (!GetGame().session) fuzz::Fail("no session");
}

void StopGame() {
    // A shop's view goes with it while the engine runs.
    if (GetGame().company && GetGame().company->GetCity())
        for (const auto& site : GetGame().company->GetCity()->GetSites()) DeleteSiteShop(*site);
    DestroyCompany();
    DestroyGameSession();
}

void EndDay(GameSession& session) {
    session.SetTime(float(session.GetDay()) * GameClock::kDay + GameClock::kEvening);
    session.Update(kSessionFrameSeconds);
}

// How a played game stood: what it announced and its cash.
struct PlayedEnd {
    GameResult result;
    bool ended;
    int32_t cash;
    bool operator==(const PlayedEnd&) const = default;
};

// Every play draws what a started engine draws.
PlayedEnd Play() {
    RpRandGen_Reseed();
    GameSession& session = *GetGame().session;
    session.Update(kSiteStepSeconds);
    EndDay(session);
    session.RestoreCalendar(6, session.GetDayOfMonth(), session.GetMonth());
    EndDay(session);
    session.RestoreCalendar(session.GetDayOfWeek(), MonthLength(session.GetMonth()),
                            session.GetMonth());
    EndDay(session);
    return {session.GetResult(), session.HasEnded(), GetGame().company->GetCash()};
}

// A game the player saves after that day must be one he can load.
void SaveAndReadBack() {
    if (!GetGame().company->GetCity()) return;
    if (SaveGame(1) != SaveResult::Ok) fuzz::Fail("the played game was not saved");
    SaveImage image;
    if (ReadSaveGame(1, image) != SaveResult::Ok) {
        std::fprintf(stderr, "refused: %s\n", image.refused.c_str());
        fuzz::Fail("the game's own save is refused");
    }
}

void readSaveSession(const uint8_t* data, size_t size) {
    WriteSampleData();
    fuzz::WriteFile(SaveSlotPath(0), data, size);
    StartGame();
    if (LoadGame(0) == SaveResult::Ok) {
        const PlayedEnd fresh = Play();
        SaveAndReadBack();
        // Nothing of the game left reaches the one loaded over it.
        if (LoadGame(0) != SaveResult::Ok) fuzz::Fail("the file is refused over a played game");
        const PlayedEnd again = Play();
        if (!(again == fresh)) {
            std::fprintf(stderr, "result %d ended %d cash %d, in a new session %d %d %d\n",
                         int(again.result), int(again.ended), again.cash, int(fresh.result),
                         int(fresh.ended), fresh.cash);
            fuzz::Fail("a save loaded over a played game plays otherwise");
        }
    }
    StopGame();
}

}  // namespace

VELLORAN_FUZZ_TARGET(save_session) {
    StartSessionEngine();
    return fuzz::Run(data, size, readSaveSession);
}
