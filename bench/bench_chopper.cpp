// Frames of the chopper game's play (ChopperGame::Update and Render at a
// fixed 1/60 s) on the generated Seattle the benchmark writes, on the
// recording backend: 20 UFOs cruising the car spline, a missile steering
// round a building towards a UFO behind it, five cash bubbles, the HUD and
// the helicopter's shadow. The baseline is the city view's own update and
// render of the same frames, so the ratio is what the game adds to a city
// frame. Every iteration starts from the same place: the helicopter
// hovering before the building, a fresh missile off its rail.

#include <memory>

#include "bench/data_folder.h"
#include "bench/engine_session.h"
#include "bench/pair.h"
#include "bench/toolkit_2d.h"
#include "engine/core/camera.h"
#include "engine/core/image/bmp_reader.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/png_reader.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "engine/plugins/emitter_ext.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/world/clump.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/app/texture_hooks.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/ui_context.h"
#include "game/city/city_view.h"
#include "game/minigames/chopper_game.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/shop/shop_process.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/support/chopper_game_test_seam.h"
#include "tests/support/chopper_missiles_test_seam.h"
#include "tests/support/heli_flight_test_seam.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/scene_writers.h"

namespace bench {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr float kFrame = 1.0f / 60.0f;
// Half a second: the missile, off its rail ten units before the wall, feels
// its way round the building's corner all through it.
constexpr int kFramesPerIteration = 30;
constexpr int kIterations = 40;
constexpr int kBubbles = 5;
// Building 0 of the generated city stands 16 wide round (-285, -260) and 40
// high; the helicopter hovers before its face at z -252, facing it, and the
// missile's UFO waits behind it.
constexpr RwVec3 kHover{-285.0f, 21.0f, -243.0f};
constexpr RwVec3 kBehind{-285.0f, 0.0f, -330.0f};
constexpr float kBehindHeight = 20.0f;
constexpr float kFacingBuilding = 180.0f;

bool AttachCityPlugins() {
    return mkdata::AttachScenePlugins() && RpParticleBatch_Attach() && RpParticleSys_Attach() &&
           RpEmitterExt_Attach();
}

// The window's size and the rasters the city camera draws into.
class BenchVideo : public VideoSubsystem {
public:
    BenchVideo()
        : frame_(RwSurface_Create(kWidth, kHeight, 0, RW_SURFACE_CAMERA)),
          depth_(RwSurface_Create(kWidth, kHeight, 0, RW_SURFACE_DEPTH)) {}
    ~BenchVideo() override {
        if (frame_) RwSurface_Destroy(frame_);
        if (depth_) RwSurface_Destroy(depth_);
    }
    bool Made() const { return frame_ && depth_; }
    RwSurface* GetFrameRaster() override { return frame_; }
    RwSurface* GetDepthRaster() override { return depth_; }
    int GetWidth() override { return kWidth; }
    int GetHeight() override { return kHeight; }
    float GetAspect() override { return float(kWidth) / float(kHeight); }

private:
    RwSurface* frame_;
    RwSurface* depth_;
};

// The engine, the sample data directory, the layers, the texts and the 2D
// toolkit; an application whose screens hold the city view with Seattle
// loaded; a company in city 0; the chopper game set up and in play.
class ChopperSession {
public:
    ChopperSession()
        : engine_(Device::recording, kWidth, kHeight, AttachCityPlugins),
          folder_("velloran-bench-chopper-") {
        if (!engine_.Started() || !kit_.Open(kWidth, kHeight) || !folder_.Enter()) return;
        if (!Mkdata_WriteDataDirectory(folder_.Path()) || !LayerManager::Init()) return;
        layers_ = true;
        RwBitmap_RegisterFormat("png", RwBitmap_ReadPng, nullptr);
        RwBitmap_RegisterFormat("bmp", RwBitmap_ReadBmp, nullptr);
        // Pictures by their folder and name, as the program reads them.
        InstallTextureHooks();
        if (!Unicode::Init("Misc/language.dat") || !UiContext_Create()) return;
        video_ = std::make_unique<BenchVideo>();
        app_.reset(CreateMainFramework(""));
        if (!video_->Made() || !app_) return;
        app_->video = video_.get();
        app_->screens = new ScreenManager();
        // The city frame asks the screens above it whether the paper or a
        // context menu is up: neither is.
        services_ = GameServices_Absent();
        services_.newspaperShown = [] { return false; };
        services_.contextMenuRender = [] {};
        SetGameServices(&services_);
        GetGame().session = std::make_unique<GameSession>();
        GetGame().company = std::make_unique<Company>(CompanyState{});
        GetGame().company->SetCity(std::make_unique<CityDef>());
        city_ = new SKCity();
        app_->screens->AddChild(city_);
        if (!city_->Load(0)) return;
        game_ = std::make_unique<ChopperGame>();
        if (!game_->SetUp(true)) return;
        ChopperGameTestSeam::FlyAtOnce(*game_);
        started_ = PlaceScene();
    }
    ~ChopperSession() {
        game_.reset();
        if (app_) {
            delete app_->screens;
            app_->screens = nullptr;
            app_->video = nullptr;
        }
        app_.reset();
        GetGame().company.reset();
        GetGame().session.reset();
        SetGameServices(nullptr);
        ShopProcess_Reset();
        UiContext_Reset();
        Font_ReleaseAll();
        if (layers_) LayerManager::Shutdown();
        RWSfile::ShutdownCache();
    }
    ChopperSession(const ChopperSession&) = delete;
    ChopperSession& operator=(const ChopperSession&) = delete;

    bool Started() const { return started_; }
    ChopperGame& Game() { return *game_; }
    SKCity& City() { return *city_; }

    // The helicopter back before the building at full health with the
    // clock full, and a fresh missile off its rail at the UFO behind it.
    bool Restart() {
        ChopperGame& game = *game_;
        ChopperMissilesTestSeam::EndEveryMissile(game.Missiles());
        game.Missiles().Update(0.0f, city_->World(), game);
        ChopperGameTestSeam::LeaveSeconds(game, ChopperGame::kPlaySeconds);
        ChopperGameTestSeam::LeaveHealth(game, 1.0f);
        game.Flight() = HeliFlight{};
        HeliFlightTestSeam::HeadedAt(game.Flight(), kFacingBuilding);
        RwXform* frame = game.Heli().clump->xform;
        frame->modelling = game.Flight().HeadingMatrix(kHover);
        RwXform_MarkDirty(frame);
        // Always off the same rail, so every iteration is the same.
        ChopperMissilesTestSeam::NextOffTheFirstRail(game.Missiles());
        Missile* missile = game.FireMissile();
        if (!missile) return false;
        ChopperMissilesTestSeam::AimAt(*missile, game.Targets().front().get());
        return true;
    }

private:
    // The first UFO held behind the building, the bubbles away from the
    // helicopter.
    bool PlaceScene() {
        ChopperGame& game = *game_;
        if (game.Targets().size() != size_t(ChopperGame::kTargetCount)) return false;
        TargetUfo& behind = *game.Targets().front();
        CubicSpline still;
        still.BuildSmooth(&kBehind, 1, true);
        behind.FlyPathFrom(still, behind.Parameter(), kBehindHeight, 0.0f);  // nor does it bob
        behind.Fly(0.0f);
        for (int k = 0; k < kBubbles; ++k) {
            RwXformMatrix at = RwXformMatrix_Identity();
            at.pos = RwVec3{-100.0f + 40.0f * float(k), 40.0f, 150.0f};
            RwXformMatrix_MarkChanged(&at);
            game.SpawnCashBubble(at);
        }
        return game.Bubbles().size() == size_t(kBubbles) && Restart();
    }

    EngineSession engine_;
    Toolkit2D kit_;
    DataFolder folder_;
    bool layers_ = false;
    std::unique_ptr<BenchVideo> video_;
    std::unique_ptr<MainFramework> app_;
    GameServices services_{};
    SKCity* city_ = nullptr;  // the screens'
    std::unique_ptr<ChopperGame> game_;
    bool started_ = false;
};

void ChopperFrame(benchmark::State& state, int64_t) {
    ChopperSession session;
    if (!session.Started()) return state.SkipWithError("the chopper game did not set up");
    ChopperGame& game = session.Game();
    SKCity& city = session.City();
    d3d9::RecordingLog& log = d3d9::Recording().log;
    int64_t steered = 0;
    PairClock clock;
    for (auto _ : state) {
        if (!session.Restart()) return state.SkipWithError("no missile was fired");
        log.Clear();
        state.SetIterationTime(clock.Engine([&] {
            for (int i = 0; i < kFramesPerIteration; ++i) {
                game.Update(kFrame);
                game.Render();
            }
        }));
        // Still under way and turned off its launch line: it went round.
        const Missile* missile = game.Missiles().InFlight();
        steered += missile && !missile->IsExploding() &&
                   RwXform_GetWorldMatrix(missile->Clump()->xform)->at.z > -0.99f;
        log.Clear();
        clock.Baseline([&] {
            for (int i = 0; i < kFramesPerIteration; ++i) {
                city.Update(kFrame);
                city.Render();
            }
        });
    }
    if (game.Targets().size() != size_t(ChopperGame::kTargetCount) ||
        game.Bubbles().size() != size_t(kBubbles) || steered != int64_t(state.iterations()))
        return state.SkipWithError("the frames were not the ones measured");
    ReportRates(state, clock, kFramesPerIteration, "frames/s");
}

}  // namespace

void RegisterChopperBenchmarks() {
    benchmark::internal::Benchmark* row = Register("chopper_frame", ChopperFrame, 0);
    if (!Smoke()) row->Iterations(kIterations);
}

}  // namespace bench
