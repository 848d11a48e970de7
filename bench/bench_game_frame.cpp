// Frames of the whole program in the road's shop during its day, on the
// recording backend. The program boots in-process (program_run.h), a frame
// stepping 1/30 s; a full campaign starts from the title and enters Seattle
// as the title's and the country map's buttons do, the first free site is
// bought as the tutorial buys its site, the first girl on offer is hired and
// placed at the first counter as the allocation page and the organiser's
// exit place her, and every stock item of the shop's level is put on its
// shelves. The objectives are hidden and the speed raised to its fastest by
// their keys; once the first customer has paid, the measured frames run:
// the frame's clock, the session's update and the screens' Update and
// Render, against the same frames with ScreenManager::Render skipped,
// iterations alternating through the same stretch of the day: 1 - ratio is
// the drawing's share of a frame. Each side's smallest, median and largest
// iteration rate are printed beside the row.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/pair.h"
#include "bench/program_run.h"
#include "engine/core/kernel.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "game/city/city_game.h"
#include "game/city/city_view.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop_view.h"
#include "platform/d3d9/recording/recording.h"

namespace bench {
namespace {

constexpr int kFramesPerIteration = 10;
constexpr int kIterations = 40;
// A screen change loads for a few frames, a new game its city.
constexpr int32_t kSoon = 10;
constexpr int32_t kLoad = 300;
// A working day at the fastest speed is 2700 frames.
constexpr int32_t kWorkingDay = 3000;
constexpr int32_t kFirstCounter = 0;
constexpr int32_t kStockEach = 99;
constexpr int32_t kFastest = 2;

bool Shown(int id) {
    const Screen* screen = GetScreenById(id);
    return screen && screen->active && screen->visible;
}

// The first girl not hired yet among those offered (never the Don's); null
// when none.
GirlDef* FirstOfferedGirl() {
    for (int id = 0; id < GameTables::kGirlNotOffered; ++id) {
        GirlDef* girl = GetGirlDef(id);
        if (girl && !girl->hired) return girl;
    }
    return nullptr;
}

// Hired, given the duty in the current shop's view and sent into its scene,
// which opens the shop.
bool HireAtCounter(GirlDef& girl) {
    Company* company = TheCompany();
    Shop* shop = company ? company->GetCurrentShop() : nullptr;
    if (!shop || !shop->GetView() || !company->Hire(girl.id)) return false;
    const int viewId = shop->GetView()->GetID();
    girl.duty = kFirstCounter;
    girl.SetShop(shop);
    girl.viewId = viewId;
    GetGameServices().organiserAssignDuty(kFirstCounter, girl.id, viewId);
    if (!shop->GetView()->GetScene()->AddFranchiseStaff(girl.id)) return false;
    shop->SetClosed(false);
    return true;
}

void StockShelves(Shop& shop) {
    for (const auto& [id, item] : GetGameTables().stock)
        if (item && item->level <= shop.GetLevel()) shop.AddStock(id, kStockEach);
}

class GameFrameRun {
public:
    explicit GameFrameRun(benchmark::State& state)
        : state_(state),
          run_("velloran-bench-game-", test::ShellBackend::Recording, ProgramClock::frames) {}

    // Boots the program and plays the set-up and the measured frames from
    // the frame pump; empty, or what went wrong.
    std::string Play() {
        Script();
        const std::string failure = run_.Play();
        return failure.empty() ? measured_ : failure;
    }

    const PairClock& Clock() const { return clock_; }
    double Takings() const { return takings_; }
    // Frames a second of each iteration, drawn and with the drawing skipped.
    const std::vector<double>& DrawnRates() const { return drawnRates_; }
    const std::vector<double>& UndrawnRates() const { return undrawnRates_; }

private:
    void Script() {
        IntoSeattle(run_.Player(), kLoad);
        run_.Player()
            .Then([] { BuyFirstFreeSite(); })
            .Step(
                "the bought shop", [] { return Mode() == GameMode::Shop; }, kLoad)
            .Then([this] {
                GirlDef* girl = FirstOfferedGirl();
                placed_ = girl && HireAtCounter(*girl);
                if (placed_) StockShelves(*TheCompany()->GetCurrentShop());
            })
            .Step(
                "the girl at the counter", [this] { return placed_; }, kSoon)
            .Step(
                "the objectives", [] { return Shown(ScreenId::Objectives); }, kSoon)
            .Key(SDL_SCANCODE_GRAVE)
            .Step(
                "the objectives hidden", [] { return !Shown(ScreenId::Objectives); }, kSoon)
            .Key(SDL_SCANCODE_SPACE)
            .Key(SDL_SCANCODE_SPACE)
            .Step(
                "the fastest speed",
                [] { return GetGame().session->GetSpeedSetting() == kFastest; }, kSoon)
            .Step(
                "a customer pays", [] { return TheCompany()->GetTodayTakings() > 0; }, kWorkingDay)
            .Then([this] { Measure(); });
    }

    // One frame as the loop runs the game, drawn or not.
    static void Frame(MainFramework& app, bool drawn) {
        ProgramRun::CountFrame();
        app.UpdateTime();
        GetGameHooks().updateGameSession(app.frameTime);
        app.screens->Update(app.frameTime);
        if (drawn) app.screens->Render();
        ++app.frameNumber;
    }

    void Measure() {
        MainFramework& app = *GetApplication();
        const int day = GetGame().session->GetDay();
        const int32_t before = TheCompany()->GetTodayTakings();
        d3d9::RecordingLog& log = d3d9::Recording().log;
        for (auto _ : state_) {
            log.Clear();
            const double drawn = clock_.Engine([&] {
                for (int i = 0; i < kFramesPerIteration; ++i) Frame(app, true);
            });
            state_.SetIterationTime(drawn);
            log.Clear();
            const double undrawn = clock_.Baseline([&] {
                for (int i = 0; i < kFramesPerIteration; ++i) Frame(app, false);
            });
            drawnRates_.push_back(kFramesPerIteration / drawn);
            undrawnRates_.push_back(kFramesPerIteration / undrawn);
        }
        if (Mode() != GameMode::Shop || GetGame().session->GetDay() != day)
            measured_ = "the frames left the shop's day";
        else if (RwEngine->currentCamera)
            measured_ = "a camera update was left open";
        takings_ = (TheCompany()->GetTodayTakings() - before) / 100.0;
    }

    benchmark::State& state_;
    ProgramRun run_;
    bool placed_ = false;
    PairClock clock_;
    std::string measured_;
    double takings_ = 0.0;
    std::vector<double> drawnRates_;
    std::vector<double> undrawnRates_;
};

// The smallest, middle and largest of the rates under the side's name: how
// far single iterations wander, on either side.
void ReportSpread(benchmark::State& state, const char* side, std::vector<double> rates) {
    if (rates.empty()) return;
    std::sort(rates.begin(), rates.end());
    const std::string name = side;
    state.counters[name + "Min"] = rates.front();
    state.counters[name + "Median"] = rates[rates.size() / 2];
    state.counters[name + "Max"] = rates.back();
}

void GameFrame(benchmark::State& state, int64_t) {
    GameFrameRun run(state);
    if (const std::string failure = run.Play(); !failure.empty())
        return state.SkipWithError(failure.c_str());
    ReportRates(state, run.Clock(), kFramesPerIteration, "frames/s");
    ReportSpread(state, "figure", run.DrawnRates());
    ReportSpread(state, "baseline", run.UndrawnRates());
    state.counters["takings$"] = run.Takings();
}

}  // namespace

void RegisterGameFrameBenchmarks() {
    benchmark::internal::Benchmark* row = Register("game_frame", GameFrame, 0);
    if (!Smoke()) row->Iterations(kIterations);
}

}  // namespace bench
