// A shop scene of the generated large shop (100 x 100 walk cells, about
// 20 000 floor triangles) loaded and unloaded on the recording device, per
// second, beside loading and releasing the same scene file alone.

#include <memory>
#include <string>

#include "bench/pair.h"
#include "bench/shop_session.h"
#include "framework/scene/rws_file.h"
#include "tests/support/shop/test_shop_scene.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tools/mkdata/shop_scene.h"

namespace bench {
namespace {

constexpr char kShopType[] = "wld_shop_large0";
constexpr char kShopFile[] = "Shops/Models/wld_shop_large1.rws";

void ShopLoad(benchmark::State& state, int64_t cells) {
    mkdata::ShopDescription large = mkdata::LargeShopDescription();
    large.columns = large.rows = static_cast<int32_t>(cells);
    ShopSession session{large, kShopType};
    shop_test::TestShopScene scene;
    ShopSceneTestSeam::ShowingShop(scene, &session.shop);
    const bool loaded = session.Started() && scene.Load(1, false) &&
                        scene.Grids().Floor().columnCount == int32_t(cells) && scene.Unload(true);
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
