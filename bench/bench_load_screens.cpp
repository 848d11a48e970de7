// Loads under the loading screen, as the game shows them, on the OpenGL
// device beside the same loads on the recording device, in processor
// seconds of the whole process (the software renderer's threads too) per
// load. The program boots in-process by its own boot function over the
// sample data at 800 x 600 windowed, the counter on the steady clock so the
// loading screen paces its frames as it would; every iteration boots it once
// on each device and times the run's first load of its kind, which reads
// every file (later loads find some cached). city_load: from the title,
// Seattle entered as the country map enters it (the company's city read
// under the loading screen of its picture, the city view's scene, the
// screen closed). shop_load_gl: a campaign entered in Seattle, then its
// first free site bought (the shop's view made and its scene loaded under
// the shop picture's loading screen, the shop shown).

#include <time.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "app/boot/program_install.h"
#include "bench/data_folder.h"
#include "bench/pair.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/win_main.h"
#include "game/city/city_game.h"
#include "game/city/city_view.h"
#include "game/city/country_map_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/title_screen.h"
#include "platform/win32/messages.h"
#include "tests/support/script_player.h"
#include "tests/support/shell/program_seams.h"
#include "tests/support/shell/scripted_run.h"
#include "tests/support/shell/title_start.h"
#include "tools/mkdata/data_directory.h"

namespace bench {
namespace {

constexpr int32_t kSeattle = 0;
// A new game loads its city in a few frames.
constexpr int32_t kLoad = 300;
constexpr int64_t kNanoseconds = 1000000000;
constexpr int kIterations = 3;

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

int64_t SteadyTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int Mode() {
    const MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

bool OnTheTitle() {
    const auto* title = dynamic_cast<const TitleScreen*>(GetScreenById(ScreenId::Title));
    return Mode() == GameMode::Title && title && title->active &&
           title->currentPage == TitleScreen::kMainPage;
}

void EnterSeattle() {
    CountryMapScreen* map = FindCountryMap();
    if (!map) return;
    map->chosenCity = CountryMapScreen::kSeattle;
    if (map->ConfirmCityChoice()) map->EnterChosenCity();
}

// Seattle's city under its loading screen, as the country map enters it.
bool LoadSeattle() {
    MainFramework* app = GetApplication();
    SKCity* city = FindCityView();
    if (!app || !city || !GetGame().company->LoadCity(kSeattle) || !city->Load(kSeattle))
        return false;
    app->ShowLoadingScreen(1.0f, 0);
    return true;
}

// The first site for sale bought, as the tutorial buys it.
bool BuyFirstFreeSite() {
    SKCity* city = FindCityView();
    if (!city) return false;
    for (const auto& [site, entry] : city->districts.ownStores) {
        const ShopSite* s = SiteAt(site);
        if (!s || s->shop || !entry.model) continue;
        GetGameServices().helpConfirmPurchase();
        city->purchasePending = true;
        GetGameServices().cityPurchaseStore(site, false);
        city->purchasePending = false;
        return Mode() == GameMode::Shop;
    }
    return false;
}

void FromTheTitle(test::ScriptPlayer& player) { player.Step("the title", OnTheTitle, kLoad); }

void InSeattle(test::ScriptPlayer& player) {
    player.Step("the title", OnTheTitle, kLoad)
        .Then([] { test::StartCampaignFromTitle(0); })
        .Step(
            "the country map", [] { return Mode() == GameMode::CountryMap; }, kLoad)
        .Then(EnterSeattle)
        .Step(
            "Seattle", [] { return Mode() == GameMode::City; }, kLoad);
}

using Scene = void (*)(test::ScriptPlayer&);
using Load = bool (*)();

// One boot of the program on a device: the script reaches the state the
// load starts from, then times it.
class LoadRun {
public:
    LoadRun(const std::string& folder, test::ShellBackend backend)
        : seams_(folder, backend), runSeams_(SteadyTicks, kNanoseconds), backend_(backend) {}
    ~LoadRun() { gRun = nullptr; }
    LoadRun(const LoadRun&) = delete;
    LoadRun& operator=(const LoadRun&) = delete;

    // Empty, or what went wrong.
    std::string Play(Scene scene, Load load) {
        if (!seams_.Installed()) return "the device did not start";
        scene(player_);
        player_.Then([this, load] {
            const double start = ProcessCpuSeconds();
            loaded_ = load();
            cpuSeconds_ = ProcessCpuSeconds() - start;
        });
        Program_Install(test::ShellDeviceFactory(backend_));
        gRun = this;
        win32::SetFramePumpCallback(Pump);
        const int code = WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL);
        if (!player_.Failure().empty()) return "stuck at: " + player_.Failure();
        if (!loaded_) return "the load failed";
        if (!test::Shell().boxes.empty()) return "a message box: " + test::Shell().boxes.front();
        if (code != 0) return "the program ended with " + std::to_string(code);
        return {};
    }
    double CpuSeconds() const { return cpuSeconds_; }

private:
    static void Pump() {
        gRun->player_.Frame();
        if (gRun->player_.Done()) win32::PostQuitMessage(0);
    }

    static inline LoadRun* gRun = nullptr;

    test::ProgramSeams seams_;
    test::ScriptedRunSeams runSeams_;
    test::ShellBackend backend_;
    test::ScriptPlayer player_{[] { return test::ScriptPoint{}; }};
    bool loaded_ = false;
    double cpuSeconds_ = 0.0;
};

// Every iteration boots the program on OpenGL, then on the recording device.
void PairedLoads(benchmark::State& state, Scene scene, Load load) {
    DataFolder folder("velloran-bench-load-");
    if (!Mkdata_WriteDataDirectory(folder.Path() + "/bin/GameData") ||
        !Mkdata_WriteFile(folder.Path() + "/bin/skorrel.ini", test::kScriptedRunIni))
        return state.SkipWithError("the program's folder could not be made");
    double gl = 0.0, recording = 0.0;
    for (auto _ : state) {
        double seconds[2] = {};
        for (const test::ShellBackend backend :
             {test::ShellBackend::OpenGl, test::ShellBackend::Recording}) {
            LoadRun run(folder.Path(), backend);
            if (const std::string failure = run.Play(scene, load); !failure.empty())
                return state.SkipWithError(failure.c_str());
            seconds[backend == test::ShellBackend::OpenGl ? 0 : 1] = run.CpuSeconds();
        }
        gl += seconds[0];
        recording += seconds[1];
        state.SetIterationTime(seconds[0]);
    }
    const auto loads = double(state.iterations());
    Report(state, gl / loads, recording / loads, "cpu s", Better::lower);
}

void CityLoad(benchmark::State& state, int64_t) { PairedLoads(state, FromTheTitle, LoadSeattle); }

void ShopLoadGl(benchmark::State& state, int64_t) {
    PairedLoads(state, InSeattle, BuyFirstFreeSite);
}

}  // namespace

void RegisterLoadScreenBenchmarks() {
    for (auto* row : {Register("city_load", CityLoad, 0), Register("shop_load_gl", ShopLoadGl, 0)})
        if (!Smoke()) row->Iterations(kIterations);
}

}  // namespace bench
