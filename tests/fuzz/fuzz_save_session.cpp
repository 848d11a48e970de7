// Fuzz target: a save file loaded over a running game through the load menu's
// path (slot 0 under the files' folder, beside the sample tables and cities),
// then played as the session plays it: a site step, a day end and a month
// end. Each input starts from the game the boot leaves and ends with the
// shutdown's steps.

#include "engine/core/kernel.h"
#include "engine/world/random.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/save_game.h"
#include "harness.h"
#include "platform/win32/fake_window.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/game_table_files.h"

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
    DestroyCompany();
    DestroyGameSession();
}

void EndDay(GameSession& session) {
    session.timeOfDay = GameClock::kEvening;
    session.Update(kSessionFrameSeconds);
}

void Play() {
    GameSession& session = *GetGame().session;
    session.Update(kSiteStepSeconds);
    EndDay(session);
    const auto& lengths = GetMonthLengths();
    const auto length = lengths.find(session.month);
    session.dayOfMonth = length == lengths.end() ? 0 : length->second;
    EndDay(session);
}

void readSaveSession(const uint8_t* data, size_t size) {
    WriteSampleData();
    fuzz::WriteFile(SaveSlotPath(0), data, size);
    StartGame();
    if (LoadGame(0) == SaveResult::Ok) Play();
    StopGame();
}

}  // namespace

VELLORAN_FUZZ_TARGET(save_session) {
    StartSessionEngine();
    return fuzz::Run(data, size, readSaveSession);
}
