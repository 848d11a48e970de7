// influence_build: one district's influence raster rebuilt (a 256 x 256
// district map, the shop's and the rival's circles painted, four blurs, the
// block-compressed upload), against copying the same image into the same
// raster alone.

#include <memory>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/texture_utilities.h"
#include "game/city/district.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/scene_writers.h"

namespace bench {
namespace {

constexpr int kSide = 256;
constexpr uint8_t kColour = 16;

// A locator clump with the district's store and rival frames, a third of
// the map apart.
RpClump* Locators() {
    RpClump* clump = RpClump_Create();
    RwXform* root = RwXform_Create();
    clump->xform = root;
    const struct {
        const char* name;
        RwVec3 at;
    } places[] = {{"locator-goodstore-bench", {-60.0f, 0.0f, 0.0f}},
                  {"locator-badstore-bench", {60.0f, 0.0f, 0.0f}}};
    for (const auto& place : places) {
        RwXform* frame = RwXform_Create();
        RwXform_Translate(frame, &place.at, RW_COMBINE_REPLACE);
        SetXformName(frame, place.name);
        RwXform_AddChild(root, frame);
    }
    return clump;
}

// A district of the middle half of the map.
RwBitmap* DistrictMap() {
    RwBitmap* map = RwBitmap_AllocPixels(RwBitmap_Create(kSide, kSide, 8));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            map->pixels[y * map->stride + x] =
                x >= kSide / 4 && x < 3 * kSide / 4 && y >= kSide / 4 && y < 3 * kSide / 4 ? kColour
                                                                                           : 0;
    return map;
}

void InfluenceBuild(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording, 64, 64, mkdata::AttachScenePlugins);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    GetGame().company = std::make_unique<Company>(CompanyState{});
    auto city = std::make_unique<CityDef>();
    auto made = std::make_unique<ShopSite>(0, "bench", u"Bench", "", 0, kColour, 0, 0, 0, 1, 1, 0,
                                           0, "", "");
    ShopSite& site = *made;
    city->AddSite(std::move(made));
    site.PlaceShop(std::make_unique<Shop>(0, u"Bench", 0));
    site.PlaceRival(std::make_unique<RivalShop>(0, u"Rival", "", 1, 200.0f, 0, 0));
    GetGame().company->SetCity(std::move(city));
    PairClock clock;
    const char* failure = nullptr;
    {
        SKDistrict district;
        SKDistrictTestSeam::LayOutWithoutCity(district, Locators(), DistrictMap(), -300, -300, 600,
                                              {"bench", kColour, 0});
        district.Render(nullptr);  // makes the lock and the records, and builds
        const std::vector<DistrictInfluence>& influence = SKDistrictTestSeam::Influence(district);
        RwSurface* raster = influence.empty() ? nullptr : influence[0].raster;
        // The built image as its raster holds it, for the copy alone.
        RwBitmap* image = raster ? CopyRasterToNewImage(raster) : nullptr;
        float reputation = 300.0f;
        for (auto _ : state) {
            if (!image) {
                failure = "no raster was built";
                break;
            }
            // A changed reputation, or nothing would be rebuilt.
            reputation = reputation == 300.0f ? 299.0f : 300.0f;
            site.GetShop()->SetReputation(reputation);
            state.SetIterationTime(clock.Engine([&] { district.BuildInfluenceTexture(0); }));
            clock.Baseline([&] { CopyImageToRaster(raster, image); });
        }
        if (image) RwBitmap_Destroy(image);
        RpClump* locators = SKDistrictTestSeam::Locators(district);
        district.Unload();
        RpClump_Destroy(locators);
    }
    GetGame().company.reset();
    if (failure) return state.SkipWithError(failure);
    ReportRates(state, clock, 1.0, "builds/s");
}

}  // namespace

void RegisterInfluenceBenchmarks() { Register("influence_build", InfluenceBuild, 0); }

}  // namespace bench
