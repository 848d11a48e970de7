// Frames of the whole program in the road's shop during its day, on the
// recording backend. The program boots in-process by its own boot function
// over the sample data at 800 x 600 windowed, a frame stepping 1/30 s, with
// no audio thread; a full campaign starts from the title and enters Seattle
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

#include "app/boot/program_install.h"
#include "bench/data_folder.h"
#include "bench/pair.h"
#include "engine/core/kernel.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/win_main.h"
#include "game/city/city_game.h"
#include "game/city/city_view.h"
#include "game/city/country_map_screen.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop_view.h"
#include "game/screens/title_screen.h"
#include "platform/d3d9/recording/recording.h"
#include "platform/win32/messages.h"
#include "platform/win32/timer.h"
#include "tests/support/script_player.h"
#include "tests/support/shell/program_seams.h"
#include "tests/support/shell/scripted_run.h"
#include "tests/support/shell/title_start.h"
#include "tools/mkdata/data_directory.h"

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

int Mode() {
    const MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

bool Shown(int id) {
    const Screen* screen = GetScreenById(id);
    return screen && screen->active && screen->visible;
}

bool OnTheTitle() {
    const auto* title = dynamic_cast<const TitleScreen*>(GetScreenById(ScreenId::Title));
    return Mode() == GameMode::Title && title && title->active &&
           title->currentPage == TitleScreen::kMainPage;
}

// Seattle from the country map, as its OK button enters it.
void EnterSeattle() {
    CountryMapScreen* map = FindCountryMap();
    if (!map) return;
    map->chosenCity = CountryMapScreen::kSeattle;
    if (map->ConfirmCityChoice()) map->EnterChosenCity();
}

// The first site standing for sale (its store shown as the player's, with
// no shop yet); -1 when none.
int FirstFreeSite() {
    const SKCity* city = FindCityView();
    if (!city) return -1;
    for (const auto& [site, entry] : city->districts.ownStores) {
        const ShopSite* s = SiteAt(site);
        if (s && !s->shop && entry.model) return site;
    }
    return -1;
}

// The purchase confirmed and the city's prompt open, as the tutorial buys.
void BuySite(int site) {
    SKCity* city = FindCityView();
    if (!city || site < 0) return;
    GetGameServices().helpConfirmPurchase();
    city->purchasePending = true;
    GetGameServices().cityPurchaseStore(site, false);
    city->purchasePending = false;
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
    Shop* shop = company ? company->currentShop : nullptr;
    if (!shop || !shop->view || !company->Hire(girl.id)) return false;
    const int viewId = shop->view->GetID();
    girl.duty = kFirstCounter;
    girl.SetShop(shop);
    girl.viewId = viewId;
    GetGameServices().organiserAssignDuty(kFirstCounter, girl.id, viewId);
    if (!shop->view->GetScene()->AddFranchiseStaff(girl.id)) return false;
    shop->closed = 0;
    return true;
}

void StockShelves(Shop& shop) {
    for (const auto& [id, item] : GetGameTables().stock)
        if (item && item->level <= shop.level) shop.AddStock(id, kStockEach);
}

class GameFrameRun {
public:
    explicit GameFrameRun(benchmark::State& state)
        : state_(state),
          folder_("velloran-bench-game-"),
          seams_(folder_.Path(), Backend()),
          runSeams_(FrameTicks, kFramesPerSecond) {
        prepared_ = seams_.Installed() &&
                    Mkdata_WriteDataDirectory(folder_.Path() + "/bin/GameData") &&
                    Mkdata_WriteFile(folder_.Path() + "/bin/skorrel.ini", test::kScriptedRunIni);
        gFrames = 0;
    }
    ~GameFrameRun() { gRun = nullptr; }
    GameFrameRun(const GameFrameRun&) = delete;
    GameFrameRun& operator=(const GameFrameRun&) = delete;

    // Boots the program and plays the set-up and the measured frames from
    // the frame pump; empty, or what went wrong.
    std::string Play() {
        if (!prepared_) return "the program's folder could not be made";
        Script();
        Program_Install(test::ShellDeviceFactory(Backend()));
        gRun = this;
        win32::SetFramePumpCallback(Pump);
        const int code = WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL);
        if (!player_.Failure().empty()) return "stuck at: " + player_.Failure();
        if (!measured_.empty()) return measured_;
        if (!test::Shell().boxes.empty()) return "a message box: " + test::Shell().boxes.front();
        if (code != 0) return "the program ended with " + std::to_string(code);
        return {};
    }

    const PairClock& Clock() const { return clock_; }
    double Takings() const { return takings_; }
    // Frames a second of each iteration, drawn and with the drawing skipped.
    const std::vector<double>& DrawnRates() const { return drawnRates_; }
    const std::vector<double>& UndrawnRates() const { return undrawnRates_; }

private:
    static constexpr int64_t kFramesPerSecond = 30;
    static test::ShellBackend Backend() { return test::ShellBackend::Recording; }

    static int64_t FrameTicks() { return gFrames; }
    static void Pump() {
        ++gFrames;
        gRun->player_.Frame();
        if (gRun->player_.Done()) win32::PostQuitMessage(0);
    }

    void Script() {
        player_.Step("the title", OnTheTitle, kLoad)
            .Then([] { test::StartCampaignFromTitle(0); })
            .Step(
                "the country map", [] { return Mode() == GameMode::CountryMap; }, kLoad)
            .Then(EnterSeattle)
            .Step(
                "Seattle", [] { return Mode() == GameMode::City; }, kLoad)
            .Then([] { BuySite(FirstFreeSite()); })
            .Step(
                "the bought shop", [] { return Mode() == GameMode::Shop; }, kLoad)
            .Then([this] {
                GirlDef* girl = FirstOfferedGirl();
                placed_ = girl && HireAtCounter(*girl);
                if (placed_) StockShelves(*TheCompany()->currentShop);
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
                "the fastest speed", [] { return GetGame().session->speedSetting == kFastest; },
                kSoon)
            .Step(
                "a customer pays", [] { return TheCompany()->GetTodayTakings() > 0; }, kWorkingDay)
            .Then([this] { Measure(); });
    }

    // One frame as the loop runs the game, drawn or not.
    static void Frame(MainFramework& app, bool drawn) {
        ++gFrames;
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

    // The frame pump has no argument: the run playing and its frame count.
    static inline GameFrameRun* gRun = nullptr;
    static inline int64_t gFrames = 0;

    benchmark::State& state_;
    DataFolder folder_;
    test::ProgramSeams seams_;
    test::ScriptedRunSeams runSeams_;
    test::ScriptPlayer player_{[] { return test::ScriptPoint{}; }};
    bool prepared_ = false;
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
