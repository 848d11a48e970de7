// Ticks of the generated level-1 shop through its view's update, with 30
// characters (patrons bound to the customers' figure) walking between
// random free cells of the open floor, a new target each time one arrives,
// at game speed settings 0 and 2, against the same update of the same shop
// empty: the ratio is what the characters cost the tick. Also printed: path
// searches per tick, the share of characters in a blocked wait, the
// RunUpdate cap hits and how often a walker waiting on a goal another holds
// gave it up.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/pair.h"
#include "bench/shop_session.h"
#include "engine/world/world_membership.h"
#include "framework/app/game_hooks.h"
#include "game/shop/patron.h"
#include "game/shop/shop_view.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/shop_files.h"
#include "tools/mkdata/shop_scene.h"

namespace bench {
namespace {

constexpr int kWalkers = 30;
constexpr size_t kTargets = 1000;
constexpr int kTicksPerIteration = 30;
constexpr int kIterations = 120;  // two minutes of shop time
// Plans a waiting walker fails (one each quarter second) before it gives up.
constexpr int32_t kGiveUpAfter = 8;
constexpr float kTick = 1.0f / 30.0f;
constexpr unsigned kSeed = 51;

int gSpeed = 0;

// A patron that walks a list of targets, the next each time it stands: the
// customers' own visit is not built yet. Its feet are the figure's bones.
class Walker : public Patron {
public:
    Walker() { ResetWalk(); }
    bool OnMessage(const ActorMessage*) override { return true; }
    bool Update(float dt) override {
        if (!Actor::Update(dt)) return false;
        while (Movement() == MoveMode::Standing && IsSettled() && next < script.size()) {
            const RwVec3 target = script[next++];
            if (WalkTo(&target, nullptr, nullptr)) break;
        }
        return true;
    }
    RwXformMatrix* GetFootMatrixA() override { return GetBoneMatrix(kFootA); }
    RwXformMatrix* GetFootMatrixB() override { return GetBoneMatrix(kFootB); }
    bool LeavesNoDirt() override { return false; }
    std::u16string GetName() override { return u"Walker"; }
    int GetRosterNumber() override { return 0; }

    static constexpr int32_t kFootA = 46;
    static constexpr int32_t kFootB = 26;
    std::vector<RwVec3> script;  // walk targets, taken in order
    size_t next = 0;
};

// The centres of the free cells joined to the first one found (the open
// floor): the walled-in cells under the platform and its steps cannot be
// walked to, and a walker bound there would retry for ever.
std::vector<RwVec3> ReachableCells(ShopView& view) {
    WalkGrid& grid = view.Grids().Floor();
    std::vector<uint8_t> seen(size_t(grid.columnCount) * size_t(grid.rowCount), 0);
    std::vector<WalkCell> open;
    const auto visit = [&](int32_t c, int32_t r) {
        if (!grid.Contains(c, r)) return;
        uint8_t& mark = seen[size_t(r) * size_t(grid.columnCount) + size_t(c)];
        if (mark) return;
        mark = 1;
        if (view.IsCellFree(c, r, nullptr, false, &grid)) open.push_back(WalkCell{c, r});
    };
    for (int32_t r = 0; r < grid.rowCount && open.empty(); ++r)
        for (int32_t c = 0; c < grid.columnCount && open.empty(); ++c) visit(c, r);
    std::vector<RwVec3> centres;
    for (size_t i = 0; i < open.size(); ++i) {
        const WalkCell cell = open[i];
        visit(cell.column + 1, cell.row);
        visit(cell.column - 1, cell.row);
        visit(cell.column, cell.row + 1);
        visit(cell.column, cell.row - 1);
        RwVec3 centre{};
        grid.CellToWorld(cell.column, cell.row, &centre);
        centres.push_back(centre);
    }
    return centres;
}

// Puts the walkers into the view's customer list, which owns them.
bool AddWalkers(ShopView& view) {
    const std::vector<RwVec3> free = ReachableCells(view);
    if (free.empty()) return false;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<size_t> pick(0, free.size() - 1);
    for (int i = 0; i < kWalkers; ++i) {
        auto* walker = new Walker();
        view.Customers().Add(walker);
        if (!walker->LoadModel(kMkdataCustomersFile)) return false;
        view.AttachActor(walker, false);
        RpWorld_AddClump(view.World(), walker->clump);
        walker->TeleportTo(&free[pick(random)], nullptr);
        for (size_t t = 0; t < kTargets; ++t) walker->script.push_back(free[pick(random)]);
    }
    return true;
}

int Blocked(const ShopView& view) {
    int blocked = 0;
    for (const Patron* walker : view.Customers().All())
        blocked += walker->IsInBlockedWait() ? 1 : 0;
    return blocked;
}

// A walker gives way only while its goal is free, so one whose goal another
// waiting walker holds waits as long as that one does, for ever when they
// wait on each other. Such a walker takes its next target, as a caller
// would; answers how many did.
int GiveUp(const ShopView& view) {
    int given = 0;
    for (Patron* customer : view.Customers().All()) {
        auto* walker = static_cast<Walker*>(customer);
        if (walker->FailedPlans() < kGiveUpAfter || walker->next == walker->script.size()) continue;
        walker->WalkTo(&walker->script[walker->next++], nullptr, nullptr);
        ++given;
    }
    return given;
}

int CapHits(const ShopView& view) {
    int hits = 0;
    for (const Patron* walker : view.Customers().All()) hits += walker->DroppedReruns();
    return hits;
}

void ShopTick(benchmark::State& state, int64_t speed) {
    ShopSession session{mkdata::ShopDescriptionForLevel(1), kMkdataShopType};
    InstalledShopGame game;
    std::unique_ptr<ShopView> busy = session.Started() ? LoadedShopView(session.shop, 1) : nullptr;
    std::unique_ptr<ShopView> empty = busy ? LoadedShopView(session.shop, 1) : nullptr;
    if (!empty || !AddWalkers(*busy)) {
        state.SkipWithError("the shop or its characters did not load");
        return;
    }
    GameHooks hooks{};
    gSpeed = int(speed);
    hooks.sessionSpeed = [] { return gSpeed; };
    SetGameHooks(&hooks);
    const PathSearchCount searches({&busy->Grids().FloorPaths()});
    int64_t ticks = 0;
    int64_t blocked = 0;
    int64_t givenUp = 0;
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            for (int i = 0; i < kTicksPerIteration; ++i) {
                busy->Update(kTick);
                blocked += Blocked(*busy);
            }
        }));
        givenUp += GiveUp(*busy);
        clock.Baseline([&] {
            for (int i = 0; i < kTicksPerIteration; ++i) empty->Update(kTick);
        });
        ticks += kTicksPerIteration;
    }
    ReportRates(state, clock, kTicksPerIteration, "ticks/s");
    state.counters["searchesPerTick"] = double(searches.Searches()) / double(ticks);
    state.counters["blockedShare"] = double(blocked) / double(ticks * kWalkers);
    state.counters["capHits"] = CapHits(*busy);
    state.counters["givenUpPerMinute"] = double(givenUp) * 60.0 / (double(ticks) * kTick);
}

}  // namespace

void RegisterShopTickBenchmarks() {
    // Every run walks the same minutes, so its counts repeat exactly.
    for (const int speed : {0, 2}) {
        benchmark::internal::Benchmark* row =
            Register("shop_tick/" + std::to_string(speed), ShopTick, speed);
        if (!Smoke()) row->Iterations(kIterations);
    }
}

}  // namespace bench
