// Loads under the loading screen, as the game shows them, on the OpenGL
// device beside the same loads on the recording device, in processor
// seconds of the whole process (the software renderer's threads too) per
// load. The program boots in-process by its own boot function over the
// sample data at 800 x 600 windowed (program_run.h), on the real clock so
// the loading screen paces its frames as it would; every iteration boots it once
// on each device and times the run's first load of its kind, which reads
// every file (later loads find some cached). city_load: from the title,
// Seattle entered as the country map enters it (the company's city read
// under the loading screen of its picture, the city view's scene, the
// screen closed). shop_load_gl: a campaign entered in Seattle, then its
// first free site bought (the shop's view made and its scene loaded under
// the shop picture's loading screen, the shop shown).

#include <string>

#include "bench/pair.h"
#include "bench/program_run.h"
#include "framework/app/main_framework.h"
#include "game/city/city_view.h"
#include "game/model/company.h"
#include "game/model/game.h"

namespace bench {
namespace {

constexpr int32_t kSeattle = 0;
// A new game loads its city in a few frames.
constexpr int32_t kLoad = 300;
constexpr int kIterations = 3;

// Seattle's city under its loading screen, as the country map enters it.
bool LoadSeattle() {
    MainFramework* app = GetApplication();
    SKCity* city = FindCityView();
    if (!app || !city || !GetGame().company->LoadCity(kSeattle) || !city->Load(kSeattle))
        return false;
    app->ShowLoadingScreen(1.0f, 0);
    return true;
}

// The first free site bought: its shop's view made and scene loaded.
bool LoadFirstShop() { return BuyFirstFreeSite() && Mode() == GameMode::Shop; }

void FromTheTitle(test::ScriptPlayer& player) { player.Step("the title", OnTheTitle, kLoad); }

void InSeattle(test::ScriptPlayer& player) { IntoSeattle(player, kLoad); }

using Scene = void (*)(test::ScriptPlayer&);
using Load = bool (*)();

// One boot of the program on a device, on the real clock so that the
// loading screen paces its frames as it would: the script reaches the state
// the load starts from, then times the load. Negative: what went wrong is
// in `failure`.
double LoadSeconds(test::ShellBackend backend, Scene scene, Load load, std::string* failure) {
    ProgramRun run("velloran-bench-load-", backend, ProgramClock::real);
    scene(run.Player());
    bool loaded = false;
    double seconds = 0.0;
    run.Player().Then([&] {
        const double start = ProcessCpuSeconds();
        loaded = load();
        seconds = ProcessCpuSeconds() - start;
    });
    *failure = run.Play();
    if (failure->empty() && !loaded) *failure = "the load failed";
    return failure->empty() ? seconds : -1.0;
}

// Every iteration boots the program on OpenGL, then on the recording device.
void PairedLoads(benchmark::State& state, Scene scene, Load load) {
    double gl = 0.0, recording = 0.0;
    for (auto _ : state) {
        std::string failure;
        const double onGl = LoadSeconds(test::ShellBackend::OpenGl, scene, load, &failure);
        const double onRecording =
            failure.empty() ? LoadSeconds(test::ShellBackend::Recording, scene, load, &failure)
                            : 0.0;
        if (!failure.empty()) return state.SkipWithError(failure.c_str());
        gl += onGl;
        recording += onRecording;
        state.SetIterationTime(onGl);
    }
    const auto loads = double(state.iterations());
    Report(state, gl / loads, recording / loads, "cpu s", Better::lower);
}

void CityLoad(benchmark::State& state, int64_t) { PairedLoads(state, FromTheTitle, LoadSeattle); }

void ShopLoadGl(benchmark::State& state, int64_t) { PairedLoads(state, InSeattle, LoadFirstShop); }

}  // namespace

void RegisterLoadScreenBenchmarks() {
    for (auto* row : {Register("city_load", CityLoad, 0), Register("shop_load_gl", ShopLoadGl, 0)})
        if (!Smoke()) row->Iterations(kIterations);
}

}  // namespace bench
