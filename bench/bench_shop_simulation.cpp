// Customers' whole visits in generated level-3 shops (two counters and a
// kitchen), one to four of them, each with two to six staff placed by its
// view from their records: a franchise staff girl at the first counter and
// general staff at the second, then members on upkeep and chefs on the
// grill in turn. At game speed settings 0 and 2:
// batches of 25 customers per shop requested by the scene as the counters'
// queues have room, served by the staff (order, fetch, hand-over, till),
// eating at the chairs or taking away, each batch followed by the next once
// the last of it has gone. Simulated seconds per CPU second of the session's
// clock (meals end by the game time) and every view's update, against the
// bare SceneModel::Update of as many customer figures as were in the shops on
// each of the same frames. Also printed: path searches and RunUpdate re-runs
// per frame, the batches done and the sales made.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/pair.h"
#include "bench/shop_session.h"
#include "framework/app/game_hooks.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/product_def.h"
#include "game/model/table_records.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_view.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/shop_scene.h"

namespace bench {
namespace {

constexpr int kLevel = 3;
constexpr int kBatch = 25;
constexpr int kCounters = 2;
constexpr int kCustomerTypes = 16;
constexpr int kFramesPerIteration = 30;
constexpr int kIterations = 300;  // five minutes of frames
constexpr float kFrame = 1.0f / 30.0f;
constexpr int32_t kStock = 1000000;
constexpr int32_t kShopValue = 250;
constexpr int32_t kUpkeepDuty = 2;
constexpr int32_t kGrillDuty = 3;

// A row: game speed setting, shops, staff in each (one of them a girl).
struct Setting {
    int speed;
    int shops;
    int staff;
};
constexpr Setting kSettings[] = {{0, 1, 2}, {2, 1, 2}, {0, 4, 6}, {2, 4, 6}};

// Every product of the shop's level can be made, batch after batch.
void StockShop(Shop& shop) {
    for (int32_t id = 0; id < GameTables::kShopProductCount; ++id) {
        const ProductDef* product = GetProductDef(id);
        if (!product || product->level > kLevel) continue;
        for (int i = 0; i < ProductDef::kFacilitySlots; ++i)
            if (const int32_t type = product->GetRequiredFacility(i); type >= 0)
                shop.InstallSlot(type);
        for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
            if (const int32_t stock = product->GetIngredient(i); stock >= 0)
                shop.AddStock(stock, kStock);
    }
}

bool IsChefRecord(const StaffDef& record) {
    return record.rwsFileName.find("chef") != std::string::npos;
}

// The next record of the kind not working in a shop yet. The sample table's
// sixteen run out before four shops of six: copies of the kind's first
// record are hired beyond them, under new ids.
StaffDef* Hire(bool chef) {
    auto& table = GetGameTables().staff;
    const StaffDef* first = nullptr;
    int32_t lastId = 0;
    for (const auto& record : table) {
        lastId = std::max(lastId, record->id);
        if (IsChefRecord(*record) != chef) continue;
        if (!record->shop) return record.get();
        if (!first) first = record.get();
    }
    if (!first) return nullptr;
    auto copy = std::make_unique<StaffDef>(*first);
    copy->id = lastId + 1;
    copy->shop = nullptr;
    copy->duty = -1;
    table.push_back(std::move(copy));
    return table.back().get();
}

// Member n of a shop: the counters first, then upkeep and grill in turn.
int32_t DutyOf(int n) {
    if (n < kCounters) return n;
    return (n - kCounters) % 2 == 0 ? kUpkeepDuty : kGrillDuty;
}

// The girl whose id is the shop's site index, at the first counter.
bool PlaceGirl(ShopView& view) {
    GirlDef* record = GetGirlDef(view.GetShop()->GetSiteIndex());
    if (!record) return false;
    record->duty = 0;
    record->SetShop(view.GetShop());
    return view.AddFranchiseStaff(record->id);
}

bool StaffShop(ShopView& view, int members) {
    if (!PlaceGirl(view)) return false;
    for (int n = 1; n < members; ++n) {
        const int32_t duty = DutyOf(n);
        StaffDef* record = Hire(duty == kGrillDuty);
        if (!record) return false;
        record->duty = duty;
        record->shop = view.GetShop();
        if (!view.AddGeneralStaff(record->id)) return false;
    }
    return true;
}

// The baseline's figures: one patron of each type in turn, bound to its
// type's model and idling, outside any shop.
std::vector<std::unique_ptr<Patron>> BareFigures(int count) {
    std::vector<std::unique_ptr<Patron>> figures;
    const CustomerModels& models = GetShopProcess().customerModels;
    for (int i = 0; i < count; ++i) {
        const int type = i % kCustomerTypes;
        const CustomerProfile* record = FindCustomerProfile(type);
        const auto group = models.modelGroupByType.find(int16_t(type));
        if (!record || group == models.modelGroupByType.end()) return {};
        auto figure = std::make_unique<Patron>();
        if (!figure->Setup(models.customersFile, std::make_unique<CustomerProfile>(*record),
                           nullptr, group->second))
            return {};
        figure->UpdateIdle(0.0f, nullptr);
        figures.push_back(std::move(figure));
    }
    return figures;
}

// A shop's batch of arrivals: one request a frame while the batch has
// customers left and a counter's queue has room.
struct Arrivals {
    int requested = 0;
    int batches = 0;

    void Next(ShopView& view) {
        if (requested == kBatch) {
            if (!view.Customers().All().empty()) return;
            requested = 0;
            ++batches;
        }
        ServePoint* point = view.FindLeastBusyServePoint();
        Patron* customer = nullptr;
        if (point && view.RequestCustomer(0, point, &customer, nullptr) && customer) ++requested;
    }
};

// A shop of its own, its view loaded at the level, its staff placed and
// its stock full; its arrivals.
struct BenchShop {
    std::unique_ptr<Shop> shop;
    std::unique_ptr<ShopView> view;
    Arrivals arrivals;
};

std::vector<BenchShop> OpenShops(const Setting& setting) {
    std::vector<BenchShop> shops(size_t(setting.shops));
    for (int i = 0; i < setting.shops; ++i) {
        BenchShop& open = shops[size_t(i)];
        open.shop = std::make_unique<Shop>(i, u"Bench shop", kShopValue);
        open.shop->SetLevel(kLevel);
        open.shop->SetClosed(false);
        StockShop(*open.shop);
        open.view = LoadedShopView(*open.shop, kLevel);
        if (!open.view || !StaffShop(*open.view, setting.staff)) return {};
        open.shop->SetView(open.view.get());
    }
    return shops;
}

std::vector<PathFinder*> Finders(std::vector<BenchShop>& shops) {
    std::vector<PathFinder*> finders;
    for (BenchShop& open : shops) {
        finders.push_back(&open.view->Grids().FloorPaths());
        finders.push_back(&open.view->Grids().KitchenPaths());
    }
    return finders;
}

int32_t TakeReruns(ShopView& view) {
    int32_t reruns = 0;
    const auto take = [&reruns](MessageReceiver* receiver) {
        reruns += receiver->TakeRerunsMade();
    };
    for (Patron* customer : view.Customers().All()) take(customer);
    for (GeneralStaff* member : view.Staff().General()) take(member);
    for (Zinnet* girl : view.Staff().Girls()) take(girl);
    return reruns;
}

void ShopSimulation(benchmark::State& state, int64_t row) {
    const Setting& setting = kSettings[row];
    ShopSession session{mkdata::ShopDescriptionForLevel(kLevel), kMkdataShopType};
    InstalledShopGame game;
    std::vector<BenchShop> shops;
    if (session.Started() && session.LoadGameTables()) shops = OpenShops(setting);
    std::vector<std::unique_ptr<Patron>> figures;
    if (!shops.empty()) figures = BareFigures(kBatch * setting.shops);
    if (figures.empty()) {
        state.SkipWithError("the shops, their staff, tables or customers did not load");
        return;
    }
    CreateGameSession();
    GetGame().session->Resume();
    GetGame().session->SetSpeed(setting.speed);
    GameHooks hooks{};
    Session_FillGameHooks(hooks);
    SetGameHooks(&hooks);
    const float step = kFrame * GetGame().session->GetSpeedFactor();
    PathSearchCount searches(Finders(shops));
    std::vector<size_t> present(kFramesPerIteration);
    int64_t frames = 0;
    int64_t reruns = 0;
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            for (size_t& count : present) {
                for (BenchShop& open : shops) open.arrivals.Next(*open.view);
                searches.Keep();
                GetGame().session->Update(kFrame);
                count = 0;
                for (BenchShop& open : shops) {
                    open.view->Update(kFrame);
                    count += open.view->Customers().All().size();
                }
                count = std::min(count, figures.size());
            }
        }));
        for (BenchShop& open : shops) reruns += TakeReruns(*open.view);
        clock.Baseline([&] {
            for (const size_t count : present)
                for (size_t i = 0; i < count; ++i) figures[i]->SceneModel::Update(step);
        });
        frames += kFramesPerIteration;
    }
    ReportRates(state, clock, kFramesPerIteration * double(step), "simulated s/s");
    int32_t batches = 0;
    int32_t sales = 0;
    for (const BenchShop& open : shops) {
        batches += open.arrivals.batches;
        for (const auto& [product, made] : open.shop->GetSales()) sales += made;
    }
    state.counters["searchesPerFrame"] = double(searches.Searches()) / double(frames);
    state.counters["rerunsPerFrame"] = double(reruns) / double(frames);
    state.counters["batchesDone"] = batches;
    state.counters["sales"] = sales;
    shops.clear();
    DestroyGameSession();
}

}  // namespace

void RegisterShopSimulationBenchmarks() {
    // The engine's generator starts the same way in every run, so its
    // visits and counts repeat exactly.
    for (int64_t row = 0; row < int64_t(std::size(kSettings)); ++row) {
        const Setting& setting = kSettings[row];
        benchmark::internal::Benchmark* registered =
            Register("shop_simulation/" + std::to_string(setting.speed) + "/" +
                         std::to_string(setting.shops) + "x" + std::to_string(setting.staff),
                     ShopSimulation, row);
        if (!Smoke()) registered->Iterations(kIterations);
    }
}

}  // namespace bench
