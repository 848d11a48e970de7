// Ticks of the generated level-1 shop with 30 characters (the stand-ins
// bound to the customers' figure) walking between random free cells, a new
// target each time one arrives, at game speed settings 0 and 2. Until the
// shop view's update runs the shop, a tick is the characters' updates and
// the baseline the same characters standing (animations and bones only), so
// the ratio is what walking costs. Also printed: path searches per tick, the
// share of characters in a blocked wait and the RunUpdate cap hits.

#include <memory>
#include <random>
#include <vector>

#include "bench/pair.h"
#include "bench/shop_session.h"
#include "engine/world/world_membership.h"
#include "framework/app/game_hooks.h"
#include "framework/scene/path_finder.h"
#include "game/fakes/fake_characters.h"
#include "tests/support/shop/test_shop_scene.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/shop_files.h"

namespace bench {
namespace {

constexpr int kWalkers = 30;
constexpr int kTargets = 400;
constexpr float kTick = 1.0f / 30.0f;
constexpr unsigned kSeed = 51;

int gSpeed = 0;

// Every search expands its start node first, the only node without a parent.
struct SearchCount {
    PathValidFn valid = nullptr;
    int64_t searches = 0;
    bool inStart = false;
};
SearchCount gCount;

int32_t CountingValid(const PathNode* from, const PathNode* candidate, void* data) {
    const bool start = from->parent == nullptr;
    if (start && !gCount.inStart) ++gCount.searches;
    gCount.inStart = start;
    return gCount.valid(from, candidate, data);
}

struct Crowd {
    std::vector<std::unique_ptr<FakePatron>> walkers;

    bool Fill(shop_test::TestShopScene& scene) {
        std::vector<RwVec3> free;
        WalkGrid& grid = scene.floorGrid;
        for (int r = 0; r < grid.rowCount; ++r)
            for (int c = 0; c < grid.columnCount; ++c)
                if (scene.IsCellFree(c, r, nullptr, false, &grid)) {
                    RwVec3 centre{};
                    grid.CellToWorld(c, r, &centre);
                    free.push_back(centre);
                }
        if (free.empty()) return false;
        std::mt19937 random(kSeed);
        std::uniform_int_distribution<size_t> pick(0, free.size() - 1);
        for (int i = 0; i < kWalkers; ++i) {
            auto walker = std::make_unique<FakePatron>();
            if (!walker->BindModelFromFile(kMkdataCustomersFile)) return false;
            scene.AttachActor(walker.get(), false);
            RpWorld_AddClump(scene.world, walker->clump);
            walker->TeleportTo(&free[pick(random)], nullptr);
            for (int t = 0; t < kTargets; ++t) walker->script.push_back(free[pick(random)]);
            walker->settled = 1;
            walkers.push_back(std::move(walker));
        }
        return true;
    }

    // One tick; the characters in a blocked wait are counted.
    int Tick() {
        int blocked = 0;
        for (const auto& walker : walkers) {
            float dt = kTick;
            walker->RunUpdate(&dt);
            blocked += walker->blockedTimer > 0.0f ? 1 : 0;
        }
        return blocked;
    }

    // The same figures standing: their animations and bones alone.
    void Stand() {
        for (const auto& walker : walkers) {
            walker->SceneModel::Update(kTick);
            walker->UpdateBones();
        }
    }

    int CapHits() const {
        int hits = 0;
        for (const auto& walker : walkers) hits += walker->droppedReruns;
        return hits;
    }
};

void ShopTick(benchmark::State& state, int64_t speed) {
    ShopSession session{mkdata::ShopDescriptionForLevel(1), kMkdataShopType};
    shop_test::TestShopScene scene;
    scene.shop = &session.shop;
    Crowd crowd;
    if (!session.Started() || !scene.Load(1, false) || !crowd.Fill(scene)) {
        state.SkipWithError("the shop or its characters did not load");
        return;
    }
    GameHooks hooks{};
    gSpeed = int(speed);
    hooks.sessionSpeed = [] { return gSpeed; };
    SetGameHooks(&hooks);
    gCount = SearchCount{scene.floorPathFinder.validFn};
    scene.floorPathFinder.validFn = CountingValid;
    int64_t ticks = 0;
    int64_t blocked = 0;
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            for (int i = 0; i < 30; ++i) blocked += crowd.Tick();
        }));
        clock.Baseline([&] {
            for (int i = 0; i < 30; ++i) crowd.Stand();
        });
        ticks += 30;
    }
    ReportRates(state, clock, 30.0, "ticks/s");
    state.counters["searchesPerTick"] = double(gCount.searches) / double(ticks);
    state.counters["blockedShare"] = double(blocked) / double(ticks * kWalkers);
    state.counters["capHits"] = crowd.CapHits();
    scene.floorPathFinder.validFn = gCount.valid;
    SetGameHooks(nullptr);
    crowd.walkers.clear();
    scene.Unload(true);
}

}  // namespace

void RegisterShopTickBenchmarks() {
    Register("shop_tick/0", ShopTick, 0);
    Register("shop_tick/2", ShopTick, 2);
}

}  // namespace bench
