/*
 * Plays the whole program inside the benchmark process: the constructor writes a data folder and
 * settings file, Play enters WinMain, and the frame callback advances a script until it is done
 * and then posts the quit message that lets WinMain return. The callback receives no object, so it
 * reaches the run through the shared gRun, which allows one run at a time. The free functions are
 * conditions and actions for such scripts, taking the game to Seattle and buying a site there.
 */
#include "bench/program_run.h"

#include <time.h>

#include "app/boot/program_install.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/win_main.h"
#include "game/city/city_game.h"
#include "game/city/city_view.h"
#include "game/city/country_map_screen.h"
#include "game/model/game_services.h"
#include "game/screens/title_screen.h"
#include "platform/win32/messages.h"
#include "tests/support/shell/title_start.h"
#include "tools/mkdata/data_directory.h"

namespace bench {
namespace {

constexpr int64_t kFramesPerSecond = 30;

// Seattle from the country map, as its OK button enters it.
void EnterSeattle() {
    CountryMapScreen* map = FindCountryMap();
    if (!map) return;
    map->ChooseCity(CountryMapScreen::kSeattle);
    if (map->ConfirmCityChoice()) map->EnterChosenCity();
}

test::ShellClock SeamsClock(ProgramClock clock) {
    return clock == ProgramClock::real ? test::ShellClock::Real : test::ShellClock::Manual;
}

}  // namespace

ProgramRun::ProgramRun(const std::string& prefix, test::ShellBackend backend, ProgramClock clock)
    : backend_(backend), folder_(prefix), seams_(folder_.Path(), backend, SeamsClock(clock)) {
    if (clock == ProgramClock::frames)
        runSeams_.emplace(FrameTicks, kFramesPerSecond);
    else
        runSeams_.emplace();
    prepared_ = seams_.Installed() && Mkdata_WriteDataDirectory(folder_.Path() + "/bin/GameData") &&
                Mkdata_WriteFile(folder_.Path() + "/bin/skorrel.ini", test::kScriptedRunIni);
    gFrames = 0;
}

ProgramRun::~ProgramRun() { gRun = nullptr; }

std::string ProgramRun::Play() {
    if (!prepared_) return "the program's folder could not be made";
    Program_Install(test::ShellDeviceFactory(backend_));
    gRun = this;
    win32::SetFramePumpCallback(Pump);
    const int code = WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL);
    // The checks go from most to least specific: a stuck step by name, then the first message box,
    // then the exit code.
    if (!player_.Failure().empty()) return "stuck at: " + player_.Failure();
    if (!test::Shell().boxes.empty()) return "a message box: " + test::Shell().boxes.front();
    if (code != 0) return "the program ended with " + std::to_string(code);
    return {};
}

void ProgramRun::Pump() {
    ++gFrames;
    gRun->player_.Frame();
    if (gRun->player_.Done()) win32::PostQuitMessage(0);
}

// Answers 0 while the application or its screen manager does not exist yet, so a script can poll
// it from the first frame.
int Mode() {
    const MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

bool OnTheTitle() {
    const auto* title = dynamic_cast<const TitleScreen*>(GetScreenById(ScreenId::Title));
    return Mode() == GameMode::Title && title && title->active &&
           title->CurrentPageId() == TitleScreen::Page::Main;
}

// Counts all threads of the process, unlike PairClock's threadCpu, which counts the calling thread
// alone.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void IntoSeattle(test::ScriptPlayer& player, int32_t wait) {
    // Each action follows the condition it depends on: the campaign starts from the title, and the
    // city is chosen once the map is up.
    player.Step("the title", OnTheTitle, wait)
        .Then([] { test::StartCampaignFromTitle(0); })
        .Step(
            "the country map", [] { return Mode() == GameMode::CountryMap; }, wait)
        .Then(EnterSeattle)
        .Step(
            "Seattle", [] { return Mode() == GameMode::City; }, wait);
}

// Buys only the first own-store site that exists, has no shop yet and has a model; false means
// there was no city view or no such site.
bool BuyFirstFreeSite() {
    SKCity* city = FindCityView();
    if (!city) return false;
    for (const auto& [site, entry] : city->Districts().OwnStores()) {
        const ShopSite* s = SiteAt(site);
        if (!s || s->GetShop() || !entry.model) continue;
        GetGameServices().helpConfirmPurchase();
        city->HoldPurchasePromptOpen(true);
        GetGameServices().cityPurchaseStore(site, false);
        city->HoldPurchasePromptOpen(false);
        return true;
    }
    return false;
}

}  // namespace bench
