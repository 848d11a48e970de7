// Updates of the city's ambient life (SKCar::Update at a fixed 1/60 s) on
// the generated Seattle the benchmark writes: 100 cars on the figure-eight
// road, 600 walkers, 36 train cars, 3 airliners, a boat and the sun, at game
// speeds 1 and 20. The baseline is the same update of the same city written
// without its traffic file and people paths (movers, boat and sun only), so
// the ratio is what the traffic and the pedestrians cost a frame.

#include <memory>
#include <string>

#include "bench/data_folder.h"
#include "bench/engine_session.h"
#include "bench/pair.h"
#include "bench/toolkit_2d.h"
#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "framework/scene/rws_file.h"
#include "game/city/ambient_life.h"
#include "game/city/city_view.h"
#include "game/model/game.h"
#include "game/shop/shop_process.h"
#include "tools/mkdata/city_scene.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/scene_writers.h"

namespace bench {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kUpdatesPerIteration = 60;
constexpr int kIterations = 60;
constexpr int kWarmUpdates = 600;

// The scene's plug-ins and the particles of the districts' stars.
bool AttachCityPlugins() {
    return mkdata::AttachScenePlugins() && RpParticleBatch_Attach() && RpParticleSys_Attach() &&
           RpEmitterExt_Attach();
}

// The engine, its files and the current folder at a temporary folder holding
// the sample data directory, a game session at the speed setting, and the
// city view with Seattle loaded; its life is the full one. The baseline life
// is made on the same city once the traffic file is gone and the people
// paths are out of its spline table.
class CitySession {
public:
    explicit CitySession(int speedSetting)
        : engine_(Device::recording, 64, 64, AttachCityPlugins), folder_("velloran-bench-city-") {
        // The city's contacts book plays its page through the 2D toolkit.
        if (!engine_.Started() || !kit_.Open(64, 64) || !folder_.Enter()) return;
        if (!Mkdata_WriteDataDirectory(folder_.Path())) return;
        GetGame().session = std::make_unique<GameSession>();
        GetGame().session->SetSpeed(speedSetting);
        city_ = std::make_unique<SKCity>();
        if (!city_->Load(0) || !MakeBaseline()) return;
        started_ = true;
    }
    ~CitySession() {
        baseline_.Release();
        city_.reset();
        GetGame().session.reset();
        ShopProcess_Reset();
        RWSfile::ShutdownCache();
    }
    CitySession(const CitySession&) = delete;
    CitySession& operator=(const CitySession&) = delete;

    bool Started() const { return started_; }
    SKCar& Life() { return city_->AmbientLife(); }
    SKCar& Baseline() { return baseline_; }

private:
    bool MakeBaseline() {
        if (!Mkdata_WriteCityScene(folder_.Path(), 0, {false, false})) return false;
        auto& splines = city_->File()->curveMap;
        auto people = splines.extract("peoplespline1");
        baseline_.InitCar(city_.get(), city_->File(), city_->Camera());
        if (!people.empty()) splines.insert(std::move(people));
        return true;
    }

    EngineSession engine_;
    Toolkit2D kit_;
    DataFolder folder_;
    std::unique_ptr<SKCity> city_;
    SKCar baseline_;
    bool started_ = false;
};

int Walkers(const SKCar& life) {
    int walkers = 0;
    for (int crowd = 0; crowd < CityPedestrians::kCrowds; ++crowd)
        walkers += int(life.Pedestrians().Records(crowd).size());
    return walkers;
}

void CityAmbientUpdate(benchmark::State& state, int64_t speedSetting) {
    CitySession session(static_cast<int>(speedSetting));
    if (!session.Started()) {
        state.SkipWithError("the city did not load");
        return;
    }
    SKCar& life = session.Life();
    SKCar& baseline = session.Baseline();
    if (life.Traffic().Cars().size() != size_t(kCarCount) || Walkers(life) != 600 ||
        life.TrainCars().size() != 36 || life.Airliners().size() != 3 || life.Boats().size() != 1 ||
        !baseline.Traffic().Cars().empty() || Walkers(baseline) != 0) {
        state.SkipWithError("the city's life is not the one measured");
        return;
    }
    // Past the start, when every car and walker has met a junction.
    for (int i = 0; i < (Smoke() ? 1 : kWarmUpdates); ++i) {
        life.Update(kFrame);
        baseline.Update(kFrame);
    }
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            for (int i = 0; i < kUpdatesPerIteration; ++i) life.Update(kFrame);
        }));
        clock.Baseline([&] {
            for (int i = 0; i < kUpdatesPerIteration; ++i) baseline.Update(kFrame);
        });
    }
    ReportRates(state, clock, kUpdatesPerIteration, "updates/s");
}

}  // namespace

void RegisterCityAmbientBenchmarks() {
    // Speed settings 0 and 2: game speeds 1 and 20.
    for (const int speed : {0, 2}) {
        benchmark::internal::Benchmark* row = Register(
            "city_ambient_update/" + std::to_string(speed == 0 ? 1 : 20), CityAmbientUpdate, speed);
        if (!Smoke()) row->Iterations(kIterations);
    }
}

}  // namespace bench
