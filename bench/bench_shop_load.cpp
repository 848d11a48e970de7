// A shop scene of the generated large shop (100 x 100 walk cells, about
// 20 000 floor triangles) loaded and unloaded on the recording device, per
// second, beside loading and releasing the same scene file alone.

#include <filesystem>
#include <memory>
#include <string>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "engine/core/file_system.h"
#include "engine/core/win32_file_system.h"
#include "framework/scene/rws_file.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/shop/shop_process.h"
#include "platform/win32/directory.h"
#include "tests/support/shop/test_shop_scene.h"
#include "tools/mkdata/scene_writers.h"
#include "tools/mkdata/shop_files.h"
#include "tools/mkdata/shop_scene.h"

namespace bench {
namespace {

constexpr char kShopType[] = "wld_shop_large0";
constexpr char kShopFile[] = "Shops/Models/wld_shop_large1.rws";

// The engine with the scene plug-ins, its files and the current folder at a
// temporary folder holding the shop's files; a company whose city names the
// large shop.
class ShopSession {
public:
    explicit ShopSession(int32_t cells)
        : folder_(std::filesystem::temp_directory_path() / "velloran-bench-shop") {
        std::filesystem::create_directories(folder_);
        kept_ = std::filesystem::current_path();
        RwFileSys* files = engine_.Started() && RwFileSys_OpenManager(-1)
                               ? RwFileSys_CreateWin32(8, (folder_.string() + "/").c_str(), "c")
                               : nullptr;
        if (!files || !RwFileSys_Register(files)) return;
        RwFileSys_SetDefault(files);
        win32::SetCurrentDirectoryA(folder_.c_str());
        mkdata::ShopDescription shop = mkdata::LargeShopDescription();
        shop.columns = shop.rows = cells;
        if (!mkdata::WriteShopScene(folder_.string(), shop) ||
            !Mkdata_WriteShopFiles(folder_.string()))
            return;
        GetGame().company = std::make_unique<Company>(CompanyState{});
        GetGame().company->city = std::make_unique<CityDef>();
        GetGame().company->city->shoptype = kShopType;
        started_ = true;
    }
    ~ShopSession() {
        ShopProcess_Reset();
        GetGame().company.reset();
        RWSfile::ShutdownCache();
        RwFileSys_CloseManager();
        win32::SetCurrentDirectoryA(kept_.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ShopSession(const ShopSession&) = delete;
    ShopSession& operator=(const ShopSession&) = delete;

    bool Started() const { return started_; }

    Shop shop;

private:
    EngineSession engine_{Device::recording, 64, 64, mkdata::AttachScenePlugins};
    std::filesystem::path folder_;
    std::filesystem::path kept_;
    bool started_ = false;
};

void ShopLoad(benchmark::State& state, int64_t cells) {
    ShopSession session{static_cast<int32_t>(cells)};
    shop_test::TestShopScene scene;
    scene.shop = &session.shop;
    const bool loaded = session.Started() && scene.Load(1, false) &&
                        scene.floorGrid.columnCount == int32_t(cells) && scene.Unload(true);
    if (!loaded) {
        state.SkipWithError("the shop did not load");
        return;
    }
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            benchmark::DoNotOptimize(scene.Load(1, false));
            scene.Unload(true);
        }));
        clock.Baseline([&] {
            RWSfile* file = RWSfile::Load(kShopFile, 1);
            benchmark::DoNotOptimize(file);
            file->Release();
        });
    }
    ReportRates(state, clock, 1.0, "loads/s");
}

}  // namespace

void RegisterShopLoadBenchmarks() { Register("shop_load", ShopLoad, Smoke() ? 40 : 100); }

}  // namespace bench
